// One double-byte character drawn in its JIS90 or JIS2004 glyph form
// through the complex-script stand-in: the glyph drawn is the one hb-shape
// picks with the "jp90" or "jp04" feature of the same Noto CJK face.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "forms/engine/printer/tests/char_output_fixture.h"

namespace engine_testing {
namespace {

constexpr char kNotoFile[] = "/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc";
constexpr uint32_t kGlyphIndexes = 0x0010;

uint16_t hb_glyph(const char* feature) {
  const std::string command = std::string("hb-shape --face-index=0 --no-positions --no-clusters --features=") +
                              feature + " " + kNotoFile + " 葛";
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[128];
    while (fgets(buffer, sizeof buffer, p) != nullptr) out += buffer;
    pclose(p);
  }
  const size_t at = out.find("gid");
  return at == std::string::npos ? 0 : static_cast<uint16_t>(std::stoi(out.substr(at + 3)));
}

class JisGlyphs : public CharOutputTest {
 protected:
  void SetUp() override {
    CharOutputTest::SetUp();
    use_image(400, 200);
    uint32_t error = 0;
    // The page's coordinate system: 1/1440 inch, y down.
    ExApi_SetMapMode(dc_, 8, &error);
    ExApi_SetWindowExtEx(dc_, 1440, 1440, nullptr, &error);
    ExApi_SetViewportExtEx(dc_, 600, 600, nullptr, &error);
    std::snprintf(kanji_face_, sizeof kanji_face_, "%s", "Noto Serif CJK JP");
    dev_.kanji_attr.size = 200;
  }
  void TearDown() override {
    zqfwr_uspfree(&dev_);
    CharOutputTest::TearDown();
  }
  std::vector<uint32_t> pixels() {
    auto* dc = static_cast<platform::gdi::DeviceContext*>(dc_);
    std::vector<uint32_t> out;
    for (int32_t y = 0; y < 200; ++y)
      for (int32_t x = 0; x < 400; ++x) out.push_back(dc->pixel({x, y}));
    return out;
  }
  void clear() {
    uint32_t error = 0;
    ExApi_PatBlt(dc_, 0, 0, 1440, 720, 0x00FF0062, &error);  // WHITENESS
  }
  // "葛" (its Shift JIS code, or the record's own code) drawn with the
  // glyph setting at the pitch; what the image shows.
  std::vector<uint32_t> drawn(uint8_t setting, int32_t pitch = 0, const char* code = "\x8A\x8B") {
    clear();
    ditbl_->env.jis_glyph = setting;
    formengine::ZqCharRun& run = field("\x8A\x8B", pitch);
    std::memcpy(entries_[0].code, code, 2);
    run.x = 1000;
    run.y = 500;
    run.kanji_box = {pitch, 2000, 2000};
    EXPECT_EQ(zqfwr_CharWrite(&ctx_, ditbl_, &dev_, &run), 0) << std::hex << ctx_.primary.code;
    return pixels();
  }
  // The glyph drawn by number where the write drew its character.
  std::vector<uint32_t> reference(uint16_t glyph) {
    clear();
    uint32_t error = 0;
    EXPECT_EQ(ExApi_ExtTextOut(dc_, 200, 500, kGlyphIndexes, nullptr, reinterpret_cast<const char*>(&glyph), 1,
                               nullptr, &error),
              1);
    return pixels();
  }
};

TEST_F(JisGlyphs, TheGlyphsDrawnAreThoseHbShapePicks) {
  const uint16_t jp90 = hb_glyph("jp90"), jp04 = hb_glyph("jp04");
  ASSERT_NE(jp90, 0);
  ASSERT_NE(jp90, jp04);
  ditbl_->env.jis_glyph = 1;
  ASSERT_EQ(zqfwr_uspload(&ctx_, ditbl_, &dev_), 0);
  const std::vector<uint32_t> as_jp90 = drawn(1);
  EXPECT_EQ(as_jp90, reference(jp90));
  const std::vector<uint32_t> as_jp04 = drawn(2);
  EXPECT_EQ(as_jp04, reference(jp04));
  EXPECT_NE(as_jp90, as_jp04);
  // One character of a fixed pitch takes the glyph form too; a Unicode
  // record's code goes to the shaping as it is.
  EXPECT_EQ(drawn(1, 2000), as_jp90);
  session_->code_type = 16;
  EXPECT_EQ(drawn(1, 0, "\x5B\x84"), as_jp90);
  session_->code_type = 1;
  // Without the setting the character is drawn as text, its default form.
  EXPECT_NE(drawn(0), std::vector<uint32_t>(400 * 200, 0xFFFFFF));
}

TEST_F(JisGlyphs, OnlySingleCharactersOutsideThePrivateUseAreaTakeTheGlyphForms) {
  ditbl_->env.jis_glyph = 1;
  ASSERT_EQ(zqfwr_uspload(&ctx_, ditbl_, &dev_), 0);
  // Two characters, or none bound, are not for the glyph forms.
  EXPECT_EQ(zqfwr_JisGlyphTextOut(&ctx_, ditbl_, &dev_, "\x8A\x8B\x8A\x8B", 4, 0, 0, 0), 1);
  // A user-defined character (Shift JIS 0xF040, U+E000) is drawn the
  // ordinary way; in a Unicode session the code is taken as it is.
  EXPECT_EQ(zqfwr_JisGlyphTextOut(&ctx_, ditbl_, &dev_, "\xF0\x40", 2, 0, 0, 0), 1);
  session_->code_type = 16;
  EXPECT_EQ(zqfwr_JisGlyphTextOut(&ctx_, ditbl_, &dev_, "\x00\xE0", 2, 0, 0, 0), 1);
  // A fixed-pitch run of several characters never takes them: drawn as
  // text whatever the setting.
  session_->code_type = 1;
  formengine::ZqCharRun& run = field("\x8A\x8B\x8A\x8B", 2000);
  run.kanji_box = {2000, 2000, 2000};
  clear();
  ditbl_->env.jis_glyph = 1;
  ASSERT_EQ(zqfwr_CharWrite(&ctx_, ditbl_, &dev_, &run), 0);
  const std::vector<uint32_t> with = pixels();
  clear();
  ditbl_->env.jis_glyph = 0;
  ASSERT_EQ(zqfwr_CharWrite(&ctx_, ditbl_, &dev_, &run), 0);
  EXPECT_EQ(pixels(), with);
  zqfwr_uspfree(&dev_);
  ditbl_->env.jis_glyph = 1;
  EXPECT_EQ(zqfwr_JisGlyphTextOut(&ctx_, ditbl_, &dev_, "\x8A\x8B", 2, 0, 0, 0), 1);
}

}  // namespace
}  // namespace engine_testing
