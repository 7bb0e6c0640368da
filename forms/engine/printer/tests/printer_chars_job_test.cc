// Characters printed on an IPP printer that keeps its jobs' documents, read
// back with pdftotext's word boxes and pdffonts: a fixed pitch spread in
// whole units without drift, the faces each step of the font chains chose,
// and a device that opens without the complex-script library.
#include <cmath>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "forms/engine/devices/device_dispatch.h"
#include "forms/engine/layout/char_field.h"
#include "forms/engine/layout/layout_settings.h"
#include "forms/engine/printer/text/char_output.h"
#include "forms/engine/printer/jobs/page_cycle.h"
#include "forms/engine/printer/tests/font_folder.h"
#include "forms/engine/printer/tests/printer_fixture.h"
#include "forms/engine/printer/tests/web_glyph_field.h"
#include "testing/read_file.h"

namespace engine_testing {
namespace {

using formengine::WinDevtbl;

struct Word {
  double x_min, y_min, x_max, y_max;
  std::string text;
};

class PrinterCharacters : public PrinterDeviceTest {
 protected:
  // No Mincho face: single-byte fields end with the system font. (The
  // OCR face is a renamed TrueType copy: the printed document cannot take
  // the CFF outlines of the installed OCR-B.)
  PrinterCharacters() : fonts_({kDejaVuFile, kGothicFile, kMonoFile + "=OCR-B YJ 10cpi"}) {}
  void SetUp() override {
    ASSERT_TRUE(fonts_.made());
    std::filesystem::create_directories(dir_.file("spool"));
    PrinterDeviceTest::SetUp();
    if (session_ != nullptr) session_->error_context = &ctx_;
  }
  WinDevtbl* open_page() {
    settings().chosen_printer = "Gamma";
    settings().draw_mode = 1;
    WinDevtbl* dev = zqfop_open(&ctx_, ditbl_);
    if (dev == nullptr) return nullptr;
    if (zqfwr031_pgctl(&ctx_, ditbl_, dev) != 0) return nullptr;
    for (formengine::CharAttrSet* a : {&dev->ank_attr, &dev->kanji_attr}) *a = {};
    dev->ank_attr.size = dev->kanji_attr.size = 100;
    return dev;
  }
  // One run of single-byte characters of the pitch at (x, y) in 1/7200 inch.
  int32_t write(WinDevtbl* dev, const std::string& text, int32_t x, int32_t y, int32_t pitch, bool wide = false) {
    entries_.clear();
    for (size_t i = 0; i < text.size(); i += wide ? 2 : 1) {
      formengine::ZqCharEntry e{};
      e.length = wide ? 2 : 1;
      std::memcpy(e.code, text.data() + i, e.length);
      e.kind = wide ? formengine::kRunDoubleByte : formengine::kRunSingleByte;
      e.pitch = pitch;
      entries_.push_back(e);
    }
    run_ = {};
    run_.entries = entries_.data();
    run_.total = run_.count = static_cast<int32_t>(entries_.size());
    run_.x = x;
    run_.y = y;
    run_.ank_box = {pitch, 500, box_height_};
    run_.kanji_box = {pitch, 1000, box_height_};
    return zqfwr_CharWrite(&ctx_, ditbl_, dev, &run_);
  }
  // Ends the page and the job; the document the printer kept.
  std::string finish(WinDevtbl* dev) {
    EXPECT_EQ(zqfwr032_pgset(&ctx_, ditbl_, dev), 0) << std::hex << ctx_.primary.code;
    EXPECT_EQ(zqfcl_wincls(&ctx_, ditbl_, dev), 0) << std::hex << ctx_.primary.code;
    // The document once the printer has all of it (its end-of-file mark).
    for (int tries = 0; tries < 600; ++tries) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(printers_->spool("Gamma"))) {
        if (!entry.is_regular_file() || entry.path().extension() != ".pdf") continue;
        const std::string bytes = testing_support::read_file(entry.path().string());
        if (bytes.rfind("%%EOF") != std::string::npos && bytes.size() - bytes.rfind("%%EOF") < 8)
          return entry.path().string();
      }
      usleep(100000);
    }
    return "";
  }
  WinDevtbl* open_dispatched();
  int32_t layout_field(const std::string& text, uint8_t ank_font_kind);
  std::vector<Word> words(const std::string& pdf) {
    const std::string out = testing_support::command_output("pdftotext -bbox-layout '" + pdf + "' -");
    std::vector<Word> found;
    const std::regex word("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
    for (std::sregex_iterator it(out.begin(), out.end(), word), end; it != end; ++it)
      found.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4]), (*it)[5]});
    return found;
  }

  // The words of a finished dispatched job's PDF by their text: the job's
  // device work is let go before the finish and its printer family after.
  std::map<std::string, Word> words_of_dispatched_job(WinDevtbl* dev, std::string* pdf) {
    session_->device_work = nullptr;
    *pdf = finish(dev);
    ditbl_->device.printer_family = nullptr;
    std::map<std::string, Word> by_text;
    for (const Word& w : words(*pdf)) by_text[w.text] = w;
    return by_text;
  }

  FontFolder fonts_;
  // A Japanese system: the edition's Mincho face is "ＭＳ 明朝".
  testing_support::ScopedEnv country_{"COBPLAT_COUNTRY", "81"};
  testing_support::ScopedEnv jobs_{"COBPLAT_PRINT_JOBS", "CUPS"};
  testing_support::ScopedEnv spool_{"COBPLAT_SPOOL_FOLDER", dir_.file("spool").c_str()};
  std::vector<formengine::ZqCharEntry> entries_;
  formengine::ZqCharRun run_{};
  int32_t box_height_ = 1000;
};

TEST_F(PrinterCharacters, AFixedPitchAdvancesFiveCharactersByFivePitchesExactly) {
  WinDevtbl* dev = open_page();
  ASSERT_NE(dev, nullptr) << std::hex << ctx_.primary.code;
  std::snprintf(dev->ank_face, 512, "%s", "DejaVu Sans");
  // Eleven words of one letter, each 1203 engine units (240.6 twips) on.
  ASSERT_EQ(write(dev, "I I I I I I I I I I I", 7200, 7200, 1203), 0) << std::hex << ctx_.primary.code;
  const std::string pdf = finish(dev);
  ASSERT_FALSE(pdf.empty());
  const std::vector<Word> found = words(pdf);
  ASSERT_EQ(found.size(), 11u) << testing_support::command_output("pdftotext -bbox-layout '" + pdf + "' -");
  // A word is two characters on: 481 or 482 twips, each placed to the
  // printer's pixel (4.8 twips at 300 dpi) but never drifting; after ten
  // words twenty pitches (4812 twips, 240.6 points), where advances cut
  // to whole twips would come to 240 or 241 points.
  for (size_t i = 1; i < found.size(); ++i) {
    const double step = (found[i].x_min - found[i - 1].x_min) * 20;
    EXPECT_NEAR(step, 481.2, 5.0) << i;
  }
  EXPECT_NEAR(found[10].x_min - found[0].x_min, 240.6, 0.25);
}

// The origin of each page rotation with and without the top-alignment
// flag: without it the run is aligned by its bottom at the box height
// along the rotation's "down" (page rotation 1 moves it right, not down).
TEST_F(PrinterCharacters, OriginsOfThePageRotationsWithAndWithoutTopAlignment) {
  WinDevtbl* dev = open_page();
  ASSERT_NE(dev, nullptr) << std::hex << ctx_.primary.code;
  std::snprintf(dev->ank_face, 512, "%s", "IPAGothic");
  box_height_ = 2000;  // 20 points for a 10-point font
  const char letters[2][4] = {{'A', 'B', 'C', 'D'}, {'E', 'F', 'G', 'H'}};
  for (int top = 0; top < 2; ++top) {
    settings().top_align = static_cast<uint8_t>(top);
    for (uint8_t r = 0; r < 4; ++r) {
      dev->rotation = r;
      const std::string letter(1, letters[top][r]);
      ASSERT_EQ(write(dev, letter, 14400 + r * 14400, 21600 + top * 21600, 0), 0) << std::hex << ctx_.primary.code;
    }
  }
  const std::string pdf = finish(dev);
  ASSERT_FALSE(pdf.empty());
  std::map<std::string, Word> by_letter;
  for (const Word& w : words(pdf)) by_letter[w.text] = w;
  ASSERT_EQ(by_letter.size(), 8u) << testing_support::command_output("pdftotext -bbox-layout '" + pdf + "' -");
  // The flag moves each run by 3 inches down (216 points); without it the
  // run stands the box height (20 points) less its cell height on along
  // the rotation's down, the characters being turned with the page: down
  // the page on rotation 0, right on 1 (a quarter turn), up on 2, left on 3.
  double d[4][2];
  for (int r = 0; r < 4; ++r) {
    const Word& clear = by_letter[std::string(1, letters[0][r])];
    const Word& set = by_letter[std::string(1, letters[1][r])];
    d[r][0] = clear.x_min - set.x_min;
    d[r][1] = clear.y_min - (set.y_min - 216);
  }
  const double on = d[0][1];
  EXPECT_GT(on, 4.0);
  EXPECT_LT(on, 20.0);
  const double expected[4][2] = {{0, on}, {on, 0}, {0, -on}, {-on, 0}};
  for (int r = 0; r < 4; ++r) {
    EXPECT_NEAR(d[r][0], expected[r][0], 0.5) << "rotation " << r;
    EXPECT_NEAR(d[r][1], expected[r][1], 0.5) << "rotation " << r;
  }
}

// A run on a turned page is drawn turned: on page rotation 1 the
// characters climb the page one pitch (0.2 inch) apart, on rotation 2 they
// run right to left, instead of standing upright side by side.
TEST_F(PrinterCharacters, TurnedPagesTurnTheCharactersAndTheirAdvances) {
  WinDevtbl* dev = open_page();
  ASSERT_NE(dev, nullptr) << std::hex << ctx_.primary.code;
  std::snprintf(dev->ank_face, 512, "%s", "IPAGothic");
  struct Turn {
    uint8_t rotation;
    const char* text;
    double dx, dy;  // points from one character's box to the next
  } turns[] = {{0, "ABCD", 14.4, 0}, {1, "EFGH", 0, -14.4}, {2, "IJKL", -14.4, 0}};
  for (const Turn& t : turns) {
    dev->rotation = t.rotation;
    ASSERT_EQ(write(dev, t.text, 36000, 36000 + 14400 * t.rotation, 1440), 0) << std::hex << ctx_.primary.code;
  }
  const std::string pdf = finish(dev);
  ASSERT_FALSE(pdf.empty());
  const std::string out = testing_support::command_output("pdftotext -bbox '" + pdf + "' -");
  // Each character a word of its own (the pitch leaves gaps between them).
  std::map<std::string, Word> by_text;
  for (const Word& w : words(pdf)) by_text[w.text] = w;
  for (const Turn& t : turns) {
    for (int i = 1; i < 4; ++i) {
      const std::string last(1, t.text[i - 1]), next(1, t.text[i]);
      ASSERT_EQ(by_text.count(last) + by_text.count(next), 2u) << out;
      EXPECT_NEAR(by_text[next].x_min - by_text[last].x_min, t.dx, 0.1) << next << out;
      EXPECT_NEAR(by_text[next].y_min - by_text[last].y_min, t.dy, 0.1) << next << out;
    }
  }
}

// A field laid out by the character layout reaches the printer through
// the device dispatch: measured in the printer's fonts, placed and drawn
// where a run written to the device at the field's position is.
// The printer opened and its page started through the device dispatch, as
// the character layout reaches it.
WinDevtbl* PrinterCharacters::open_dispatched() {
  ditbl_->device.printer_family = &formengine::printer_family();
  settings().chosen_printer = "Gamma";
  settings().draw_mode = 1;
  void* work = nullptr;
  if (zqfop000_open(&ctx_, ditbl_, &work) != 0) return nullptr;
  auto* dev = static_cast<WinDevtbl*>(work);
  session_->device_work = dev;
  return zqfwr031_pgctl(&ctx_, ditbl_, dev) == 0 ? dev : nullptr;
}

// A field of 10-point characters at (7200, 14400) laid out and written.
int32_t PrinterCharacters::layout_field(const std::string& text, uint8_t ank_font_kind) {
  formengine::CharField f{};
  f.fld_x = 7200;
  f.fld_y = 14400;
  f.fld_width = 72000;
  f.fld_height = 1200;
  f.fld_kind = 1;
  f.kanji_size = f.ank_size = 100;
  f.kanji_pitch = 1000;
  f.ank_pitch = 500;
  f.ank_font_kind = ank_font_kind;
  formengine::CharCtlTbl* table = formengine::zqfchr001_setcharctltbl(
      &ctx_, ditbl_, &f, reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()));
  return table == nullptr ? -1 : formengine::zqfchr100_devwrtmain(&ctx_, ditbl_, &f, table);
}

TEST_F(PrinterCharacters, AFieldOfTheLayoutIsMeasuredAndPrintedThroughTheDispatch) {
  WinDevtbl* dev = open_dispatched();
  ASSERT_NE(dev, nullptr) << std::hex << ctx_.primary.code;
  std::snprintf(dev->ank_face, 512, "%s", "IPAGothic");
  std::snprintf(dev->kanji_face, 512, "%s", "IPAGothic");
  ASSERT_EQ(layout_field("ABC \x93\xFA\x96\x7B", 0), 0) << std::hex << ctx_.primary.code;
  // The same position written as a run of the device.
  for (formengine::CharAttrSet* a : {&dev->ank_attr, &dev->kanji_attr}) *a = {};
  dev->ank_attr.size = 100;
  ASSERT_EQ(write(dev, "Z", 7200, 28800, 0), 0) << std::hex << ctx_.primary.code;
  std::string pdf;
  std::map<std::string, Word> by_text = words_of_dispatched_job(dev, &pdf);
  ASSERT_FALSE(pdf.empty());
  ASSERT_EQ(by_text.count("ABC"), 1u) << testing_support::command_output("pdftotext -bbox-layout '" + pdf + "' -");
  ASSERT_EQ(by_text.count("日本"), 1u);
  EXPECT_NEAR(by_text["ABC"].x_min, by_text["Z"].x_min, 0.5);
  // Four half-width cells of 5 points each before the double-byte text.
  EXPECT_NEAR(by_text["日本"].x_min - by_text["ABC"].x_min, 20, 0.5);
  EXPECT_LT(by_text["ABC"].y_min, by_text["Z"].y_min - 100);
}

// Vertical writing in the "@" face: the full-width characters stand one
// pitch below each other in one column, upright; a half-width run in the
// same face is turned (its box taller than wide).
TEST_F(PrinterCharacters, AVerticalFaceStacksTheCharactersDownTheColumn) {
  WinDevtbl* dev = open_page();
  ASSERT_NE(dev, nullptr) << std::hex << ctx_.primary.code;
  dev->kanji_attr.vertical = dev->ank_attr.vertical = 1;
  std::snprintf(dev->kanji_face, 512, "%s", "@IPAGothic");
  std::snprintf(dev->ank_face, 512, "%s", "@IPAGothic");
  // 日本語文字 at a pitch of 1203 engine units, then "ABCD" further right.
  ASSERT_EQ(write(dev, "\x93\xFA\x96\x7B\x8C\xEA\x95\xB6\x8E\x9A", 14400, 7200, 1203, true), 0)
      << std::hex << ctx_.primary.code;
  ASSERT_EQ(write(dev, "ABCD", 28800, 7200, 600), 0) << std::hex << ctx_.primary.code;
  const std::string pdf = finish(dev);
  ASSERT_FALSE(pdf.empty());
  const std::vector<Word> found = words(pdf);
  const std::string layout = testing_support::command_output("pdftotext -bbox-layout '" + pdf + "' -");
  std::vector<Word> column;
  const Word* latin = nullptr;
  for (const Word& w : found) {
    if (w.text == "ABCD") latin = &w;
    else column.push_back(w);
  }
  ASSERT_EQ(column.size(), 5u) << layout;
  const char* expected[] = {"日", "本", "語", "文", "字"};
  for (size_t i = 0; i < column.size(); ++i) {
    EXPECT_EQ(column[i].text, expected[i]) << layout;
    EXPECT_NEAR(column[i].x_min, column[0].x_min, 0.5) << i;
    if (i > 0) {
      EXPECT_NEAR(column[i].y_min - column[i - 1].y_min, 12.03, 0.3) << i;
    }
  }
  // From the first character to the fifth four pitches (4 x 1203 units),
  // spread in whole twips without drift.
  EXPECT_NEAR(column[4].y_min - column[0].y_min, 48.12, 0.25);
  // The turned run: four advances of 6 points down, a cell wide, two
  // inches right of the column, from the same top.
  ASSERT_NE(latin, nullptr) << layout;
  EXPECT_GT(latin->y_max - latin->y_min, 1.5 * (latin->x_max - latin->x_min)) << layout;
  EXPECT_NEAR(latin->x_min - column[0].x_min, 144, 1.5) << layout;
  EXPECT_NEAR(latin->y_min, column[0].y_min, 1.5) << layout;
}

TEST_F(PrinterCharacters, TheFacesOfEachChainStepAreTheDocumentsFonts) {
  WinDevtbl* dev = open_page();
  ASSERT_NE(dev, nullptr) << std::hex << ctx_.primary.code;
  // An OCR field without a face of its own.
  dev->field_font_kind = 1;
  ASSERT_EQ(write(dev, "12345", 7200, 7200, 0), 0) << std::hex << ctx_.primary.code;
  // A Gothic double-byte field whose face is missing: the edition's Gothic
  // face.
  dev->field_font_kind = 0;
  dev->field_gothic = 1;
  std::snprintf(dev->kanji_face, 512, "%s", "NoSuchFace");
  ASSERT_EQ(write(dev, "\x93\xFA\x96\x7B", 7200, 14400, 0, true), 0) << std::hex << ctx_.primary.code;
  // A single-byte field with none of its faces: the system font.
  std::snprintf(dev->ank_face, 512, "%s", "NoSuchFace");
  ASSERT_EQ(write(dev, "System", 7200, 21600, 0), 0) << std::hex << ctx_.primary.code;
  const std::string pdf = finish(dev);
  ASSERT_FALSE(pdf.empty());
  const std::string fonts = testing_support::command_output("pdffonts '" + pdf + "'");
  EXPECT_NE(fonts.find("OCRBYJ10cpi"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("IPAGothic"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("DejaVuSans"), std::string::npos) << fonts;
  const std::string text = testing_support::command_output("pdftotext '" + pdf + "' -");
  EXPECT_NE(text.find("12345"), std::string::npos) << text;
  EXPECT_NE(text.find("日本"), std::string::npos) << text;
  EXPECT_NE(text.find("System"), std::string::npos) << text;
}

// Plane characters on the printed page: one of plane 3 without a special
// face installed prints in the field's own double-byte face; planes 2 and
// 4 have no face to fall back to and fail with "9J" 693, and the job goes
// on.
TEST_F(PrinterCharacters, PlaneCharactersFallBackOrFailOnThePage) {
  WinDevtbl* dev = open_page();
  ASSERT_NE(dev, nullptr) << std::hex << ctx_.primary.code;
  std::snprintf(dev->kanji_face, 512, "%s", "IPAGothic");
  const auto write_plane = [&](uint8_t plane) {
    formengine::ZqCharEntry e{};
    const uint8_t code[4] = {0xFF, plane, 0x88, 0x9F};  // 亜 of the plane
    std::memcpy(e.code, code, 4);
    e.length = 4;
    e.kind = formengine::kRunDoubleByte;
    entries_.assign(1, e);
    run_ = {};
    run_.entries = entries_.data();
    run_.total = run_.count = run_.jpn_count = 1;
    run_.x = 7200;
    run_.y = 7200 * plane;
    run_.kanji_box = {0, 1000, box_height_};
    Zqccm_ErrInit(&ctx_);
    return zqfwr_CharWrite(&ctx_, ditbl_, dev, &run_);
  };
  ASSERT_EQ(write_plane(3), 0) << std::hex << ctx_.primary.code;
  for (uint8_t plane : {2, 4}) {
    EXPECT_EQ(write_plane(plane), -1) << int(plane);
    EXPECT_EQ(error_status(), "9J") << int(plane);
    EXPECT_EQ(error_detail(), 693) << int(plane);
  }
  Zqccm_ErrInit(&ctx_);
  const std::string pdf = finish(dev);
  ASSERT_FALSE(pdf.empty());
  const std::string fonts = testing_support::command_output("pdffonts '" + pdf + "'");
  EXPECT_NE(fonts.find("IPAGothic"), std::string::npos) << fonts;
  const std::vector<Word> found = words(pdf);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].text, "亜");
}

// A field the layout marks for the OCR face (half-width font kind 1) and
// that names no face of its own prints in "OCR-B YJ 10cpi" at 12 points.
TEST_F(PrinterCharacters, AnOcrFieldOfTheLayoutPrintsInTheOcrFace) {
  WinDevtbl* dev = open_dispatched();
  ASSERT_NE(dev, nullptr) << std::hex << ctx_.primary.code;
  ASSERT_EQ(layout_field("0123456789", 1), 0) << std::hex << ctx_.primary.code;
  EXPECT_EQ(dev->field_font_kind, 1);
  session_->device_work = nullptr;
  const std::string pdf = finish(dev);
  ditbl_->device.printer_family = nullptr;
  ASSERT_FALSE(pdf.empty());
  const std::string fonts = testing_support::command_output("pdffonts '" + pdf + "'");
  EXPECT_NE(fonts.find("OCRBYJ10cpi"), std::string::npos) << fonts;
  EXPECT_EQ(fonts.find("DejaVuSans"), std::string::npos) << fonts;
  const std::vector<Word> found = words(pdf);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].text, "0123456789");
  // 12-point digits (taller than the field's 10 points would draw them).
  EXPECT_GT(found[0].y_max - found[0].y_min, 12.5);
}

TEST_F(PrinterCharacters, WithoutTheComplexScriptLibraryTheDeviceOpensAndPrintsOrdinaryGlyphs) {
  testing_support::ScopedEnv fault("COBPLAT_FAULT", "library_load:libusp10.so");
  ditbl_->env.jis_glyph = 1;
  WinDevtbl* dev = open_page();
  ASSERT_NE(dev, nullptr) << std::hex << ctx_.primary.code;
  EXPECT_EQ(ditbl_->env.jis_glyph, 0);
  EXPECT_EQ(dev->usp_library, nullptr);
  std::snprintf(dev->kanji_face, 512, "%s", "IPAGothic");
  ASSERT_EQ(write(dev, "\x88\x9F", 7200, 7200, 0, true), 0) << std::hex << ctx_.primary.code;
  const std::string pdf = finish(dev);
  ASSERT_FALSE(pdf.empty());
  EXPECT_NE(testing_support::command_output("pdftotext '" + pdf + "' -").find("亜"), std::string::npos);
}

// A field of web external characters on the page: each character's glyph,
// made by the glyph library in the field's colour (basic colour 2, red),
// is drawn in its cell, read back by pdftoppm as red pixels over the two
// cells; a field turned a quarter draws none of its glyphs; the glyph
// files are gone after each write.
TEST_F(PrinterCharacters, WebExternalCharactersArePrintedAsTheirGlyphImages) {
  std::snprintf(settings().glyph_library, sizeof settings().glyph_library, "%s", "glyphlib");
  std::snprintf(settings().glyph_entry, sizeof settings().glyph_entry, "%s", "GlyphCtlProc");
  WinDevtbl* dev = open_dispatched();
  ASSERT_NE(dev, nullptr) << std::hex << ctx_.primary.code;
  const std::string text("\x4E\x9C\x5B\x57", 4);   // "亜字" in big-endian UCS-2
  auto web_field = [&](int32_t y, uint8_t turns) {
    formengine::CharField f = engine_testing::web_glyph_field(y, 1);
    f.colour = 2;
    f.rotation = turns;
    const int32_t result = formengine::write_field_text(&ctx_, ditbl_, &f, reinterpret_cast<const uint8_t*>(text.data()),
                                                        static_cast<uint32_t>(text.size()));
    EXPECT_EQ(f.fld_x, 7200 + 2000) << "past both characters";
    return result;
  };
  ASSERT_EQ(web_field(14400, 0), 0) << std::hex << ctx_.primary.code;
  const std::string folder = ditbl_->layout.glyph_dir;
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(std::filesystem::is_empty(folder)) << "the field's glyph files removed";
  ASSERT_EQ(web_field(43200, 1), 0) << std::hex << ctx_.primary.code;
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  // "日" in the output font from the same x, as the device places text.
  std::snprintf(dev->kanji_face, 512, "%s", "IPAGothic");
  for (formengine::CharAttrSet* a : {&dev->ank_attr, &dev->kanji_attr}) *a = {};
  dev->kanji_attr.size = 100;
  ASSERT_EQ(write(dev, "\x93\xFA", 7200, 28800, 1000, true), 0) << std::hex << ctx_.primary.code;
  std::string pdf;
  std::map<std::string, Word> by_text = words_of_dispatched_job(dev, &pdf);
  ASSERT_FALSE(pdf.empty());
  ASSERT_EQ(by_text.count("日"), 1u);
  const double text_x = by_text["日"].x_min * 150 / 72;
  const std::string page = dir_.file("page");
  testing_support::command_output("pdftoppm -r 150 -png -singlefile '" + pdf + "' " + page);
  // The box of the red pixels (red high, green and blue low) at 150 dpi.
  const std::string red = testing_support::command_output(
      "/usr/bin/python3 -c \"from PIL import Image; i = Image.open('" + page + ".png').convert('RGB'); "
      "w, h = i.size; p = i.load(); "
      "r = [(x, y) for y in range(h) for x in range(w) if p[x, y][0] > 160 and p[x, y][1] < 100 and p[x, y][2] < 100]; "
      "print(len(r), min(x for x, y in r), max(x for x, y in r), min(y for x, y in r), max(y for x, y in r)) if r "
      "else print(0)\" 2>&1");
  int count = 0, x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  ASSERT_EQ(std::sscanf(red.c_str(), "%d %d %d %d %d", &count, &x0, &x1, &y0, &y1), 5) << red;
  EXPECT_GT(count, 100) << red;
  // Two cells of 1000 units (about 21 pixels) each, from the x of the
  // text on, inside one line: the turned field further down adds none.
  EXPECT_NEAR(x0, text_x, 4) << red << " text at " << text_x;
  EXPECT_GT(x1 - x0, 28) << red;
  EXPECT_LE(x1 - x0, 42) << red;
  EXPECT_LE(y1 - y0, 21) << red;
  EXPECT_LT(y1, 600) << red;
}

}  // namespace
}  // namespace engine_testing
