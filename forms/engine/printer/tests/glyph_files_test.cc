// The glyph files of web external characters: the session's glyph library
// (the stand-in drawing in IPA Gothic) writes a character's PNG into the
// session's glyph folder, read back with Pillow; its refusals by reason,
// the library unloaded after each; library names that are paths, missing
// or without the entry never bound; a field's glyphs made, marked and
// removed through the layout.
#include <cstring>
#include <filesystem>
#include <string>

#include "forms/engine/layout/glyph_folder.h"
#include "forms/engine/layout/web_glyphs.h"
#include "forms/engine/printer/fonts/glyph_files.h"
#include "forms/engine/printer/device/printer_steps.h"
#include "forms/engine/printer/tests/drawing_fixture.h"
#include "forms/engine/printer/tests/web_glyph_field.h"
#include "testing/local_processes.h"

namespace engine_testing {
namespace {

using formengine::GlyphCharacter;

class GlyphFiles : public DrawingDeviceTest {
 protected:
  void SetUp() override {
    DrawingDeviceTest::SetUp();
    use_library("glyphlib", "GlyphCtlProc");
  }
  void TearDown() override {
    formengine::release_glyph_library(&dev_);
    DrawingDeviceTest::TearDown();
  }
  void use_library(const char* name, const char* entry) {
    std::strcpy(settings().glyph_library, name);
    std::strcpy(settings().glyph_entry, entry);
  }
  int32_t ask(const GlyphCharacter& c) {
    Zqccm_ErrInit(&ctx_);
    ctx_.log = session_->log;
    return zqfchr_GetGlyphFile(&ctx_, ditbl_, &dev_, &c);
  }
  std::string status() const {
    const uint16_t s = formengine::status_of(ctx_.primary.code);
    return {static_cast<char>(s >> 8), static_cast<char>(s & 0xFF)};
  }
  uint16_t detail() const { return formengine::detail_of(ctx_.primary.code); }
};

// 240 twips at 600 dpi: a 100-pixel cell with the character's ink in it.
TEST_F(GlyphFiles, TheGlyphWrittenIntoTheSessionsFolder) {
  ASSERT_EQ(ask({"E001", 0x4E9C, 0, 240}), 1) << std::hex << ctx_.primary.code;
  const char* folder = formengine::zqfchr520_GetGlyphDir(&ctx_, ditbl_);
  ASSERT_NE(folder, nullptr);
  const std::string file = std::string(folder) + "/E001.PNG";
  const std::string read = testing_support::command_output(
      "/usr/bin/python3 -c \"from PIL import Image; i = Image.open('" + file +
      "').convert('L'); print(i.size, sum(1 for p in i.getdata() if p < 128) > 500)\" 2>&1");
  EXPECT_EQ(read, "(100, 100) True\n");
  // A second glyph on the same binding.
  EXPECT_EQ(ask({"E002", 0x5B57, 0, 120}), 1);
  EXPECT_NE(dev_.glyph_entry, nullptr);
}

TEST_F(GlyphFiles, RefusalsByTheirReasons) {
  struct Case {
    const char* reason;
    int32_t result;
    const char* status;
    uint16_t detail;
  };
  const Case cases[] = {
      {"1", -1, "09", 0x02B0}, {"2", -1, "9Q", 0x02B0}, {"3", -1, "9R", 0x02B0}, {"4", -1, "09", 0x02B1},
      {"5", -1, "18", 0x02B0}, {"8", -1, "21", 0x02B8}, {"9", -1, "09", 0x02B2}, {"42", -1, "09", 0x02B3},
      {"6", 0, "00", 0},       {"7", 0, "00", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    testing_support::ScopedEnv reason("GLYPHLIB_REASON", c.reason);
    EXPECT_EQ(ask({"E001", 0x4E9C, 0, 240}), c.result);
    EXPECT_EQ(status(), c.status);
    EXPECT_EQ(detail(), c.detail);
    // A refused glyph unloads the library; nothing to write keeps it.
    EXPECT_EQ(dev_.glyph_library == nullptr, c.result != 0);
  }
  // The stand-in's own refusals: no glyph for code 0, no pixel of height.
  EXPECT_EQ(ask({"E003", 0, 0, 240}), -1);
  EXPECT_EQ(status(), "9Q");
  EXPECT_EQ(ask({"E003", 0x4E9C, 0, 1}), -1);
  EXPECT_EQ(status(), "9R");
  // A warning alone changes nothing.
  testing_support::ScopedEnv warning("GLYPHLIB_WARNING", "3");
  EXPECT_EQ(ask({"E004", 0x4E9C, 0, 240}), 1);
}

// Only a bare name of the installation's libraries is loaded.
TEST_F(GlyphFiles, LibrariesThatAreNotBound) {
  // The real library beside the test, named by its path.
  const std::string beside = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
  struct Case {
    std::string library;
    const char* entry;
    uint16_t detail;
  };
  const Case cases[] = {
      {"", "GlyphCtlProc", 0x02B0},
      {"nosuchglyphs", "GlyphCtlProc", 0x02B0},
      {"../bin/glyphlib", "GlyphCtlProc", 0x02B0},
      {beside + "/libglyphlib.so", "GlyphCtlProc", 0x02B0},
      {"glyphlib", "NoSuchEntry", 0x02B1},
      {"glyphlib", "", 0x02B1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.library + " " + c.entry);
    use_library(c.library.c_str(), c.entry);
    EXPECT_EQ(ask({"E001", 0x4E9C, 0, 240}), -1);
    EXPECT_EQ(status(), "9O");
    EXPECT_EQ(detail(), c.detail);
    EXPECT_EQ(dev_.glyph_library, nullptr);
  }
}

// A field of web external characters through the layout on this device:
// every character a full-width entry marked as an image with the
// full-width metrics for both classes and no lines, its glyph file made
// and marked; the files go with the field. A glyph the library refuses
// fails the field with its code, and the glyphs made before it go too.
TEST_F(GlyphFiles, AFieldsGlyphsMadeMarkedAndRemoved) {
  ditbl_->device.printer_family = &formengine::printer_family();
  session_->device_work = &dev_;
  auto web_field = [] {
    formengine::CharField f = engine_testing::web_glyph_field(7200, 2);
    f.line_flags = formengine::kLineUnder | formengine::kLineStrike;
    return f;
  };
  auto build = [&](formengine::CharField& f, const std::string& text) {
    Zqccm_ErrInit(&ctx_);
    ctx_.log = session_->log;
    return formengine::zqfchr001_setcharctltbl(&ctx_, ditbl_, &f, reinterpret_cast<const uint8_t*>(text.data()),
                                               static_cast<uint32_t>(text.size()));
  };
  formengine::CharField f = web_field();
  // "亜", "A" and "字" in big-endian UCS-2: the "A" is a web character too.
  formengine::CharCtlTbl* table = build(f, std::string("\x4E\x9C\x00\x41\x5B\x57", 6));
  ASSERT_NE(table, nullptr) << std::hex << ctx_.primary.code;
  ASSERT_EQ(table->char_count, 3u);
  EXPECT_EQ(table->db_count, 3u);
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(table->entries[i].wide, 1) << i;
    EXPECT_EQ(table->entries[i].img & formengine::kCharWebGaiji, formengine::kCharWebGaiji) << i;
    EXPECT_EQ(table->entries[i].advance, 1000u) << i;
    EXPECT_EQ(ditbl_->layout.glyph_info[i], 1) << i;
  }
  EXPECT_EQ(table->kanji_each + table->ank_each, 2);
  EXPECT_EQ(table->ank_font_h, table->kanji_height);
  EXPECT_EQ(table->ank_font_pitch, 1000u);
  EXPECT_EQ(f.line_flags, 0) << "no underline or strike-out";
  const std::string folder = ditbl_->layout.glyph_dir;
  for (const char* name : {"4E9C.PNG", "0041.PNG", "5B57.PNG"})
    EXPECT_TRUE(std::filesystem::exists(folder + "/" + name)) << name;
  formengine::remove_field_glyphs(ditbl_, f, *table);
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  EXPECT_EQ(ditbl_->layout.glyph_info[0], 0);
  // The second character has no glyph (code 0): "9Q" from the library.
  f = web_field();
  EXPECT_EQ(build(f, std::string("\x4E\x9C\x00\x00\x5B\x57", 6)), nullptr);
  EXPECT_EQ(status(), "9Q");
  EXPECT_TRUE(std::filesystem::is_empty(folder)) << "the first glyph removed";
  ditbl_->device.printer_family = nullptr;
  session_->device_work = nullptr;
}

}  // namespace
}  // namespace engine_testing
