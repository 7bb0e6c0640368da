// Placement of single-line fields written to the PDF device: the library's
// recorded text calls and the word boxes pdftotext reads back (points
// from the page's top left; positions here are 1/7200 inch).
#include <filesystem>

#include "forms/engine/layout/tests/layout_fixture.h"

namespace {

using namespace engine_testing;
using formengine::CharField;

using LayoutPlace = LayoutSession;

const std::string kThree = kKan + kJi + kA;   // 3 full-width characters, 3150 units

struct Placed {
  const char* name;
  uint8_t align;
  int32_t width;
  std::string text;
  std::string read;                 // what pdftotext reads on the line
  std::vector<double> call_x;       // x of each text call, points
};

// Every alignment, one line each 1/4 inch apart from 1 inch down.
const std::vector<Placed>& alignments() {
  using formengine::kAlignCentre;
  using formengine::kAlignEqual;
  using formengine::kAlignJustify;
  using formengine::kAlignRight;
  static const std::vector<Placed> cases = {
      {"left", 0, 10500, kThree, "漢字あ", {72}},
      {"right", kAlignRight, 10500, kThree, "漢字あ", {145.5}},
      {"centre", kAlignCentre, 10500, kThree, "漢字あ", {108.75}},
      {"right, too long, keeps the last", kAlignRight, 2100, kThree, "字あ", {72}},
      {"left, too long, keeps the first", 0, 2100, kThree, "漢字", {72}},
      // 3500 a cell, glyphs centred in them.
      {"equal division", kAlignEqual, 10500, kThree, "漢字あ", {84.25, 119.25, 154.25}},
      // Gaps of (10500 - 3150) / 2 between glyphs standing at their cell
      // starts.
      {"justify", kAlignJustify, 10500, kThree, "漢字あ", {72, 119.25, 166.5}},
      {"justify one character", kAlignJustify, 10500, kKan, "漢", {72}},
      {"width 0 is not limited", 0, 0, kThree + kThree, "漢字あ漢字あ", {72}},
  };
  return cases;
}

TEST_F(LayoutPlace, EveryAlignmentAsGlyphBoxes) {
  ditbl()->layout.overflow_report = 1;
  const auto& cases = alignments();
  for (size_t i = 0; i < cases.size(); ++i) {
    CharField f = field(7200, 7200 + 1800 * static_cast<int32_t>(i), cases[i].width, cases[i].align);
    ASSERT_EQ(lay_out(f, cases[i].text), 0) << cases[i].name << ": " << status();
  }
  const std::vector<Call> written = calls();
  const formengine::LayoutSettings layout = ditbl()->layout;
  EXPECT_EQ(ditbl()->field_limits.overflow.pending, formengine::kOverflowWarning);
  finish();
  const std::vector<Box> words = boxes();
  size_t next = 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    std::string read;
    for (const Box& box : line_words(words, 7200 + 1800 * static_cast<int32_t>(i))) read += box.text;
    EXPECT_EQ(read, cases[i].read);
    for (double x : cases[i].call_x) {
      ASSERT_LT(next, written.size());
      EXPECT_NEAR(written[next++].x, x, 0.011);
    }
    const auto line = line_words(words, 7200 + 1800 * static_cast<int32_t>(i));
    ASSERT_FALSE(line.empty());
    EXPECT_NEAR(line.front().x_min, cases[i].call_x.front() + 14.17, 0.02);
  }
  EXPECT_EQ(next, written.size());
  EXPECT_EQ(layout.overflow_count, 2u) << "the two fields too long, never the one of width 0";
}

// The page of every alignment, for a person to look at: rendered with
// pdftoppm and kept where ALIGNMENT_PAGE names.
TEST_F(LayoutPlace, AlignmentPageRendered) {
  const auto& cases = alignments();
  for (size_t i = 0; i < cases.size(); ++i) {
    CharField f = field(7200, 7200 + 1800 * static_cast<int32_t>(i), cases[i].width, cases[i].align);
    ASSERT_EQ(lay_out(f, cases[i].text), 0);
    // The field's frame: its width marked by bars at both ends.
    CharField bar = field(5700, 7200 + 1800 * static_cast<int32_t>(i), 0);
    ASSERT_EQ(lay_out(bar, "|"), 0);
    bar = field(7200 + cases[i].width, 7200 + 1800 * static_cast<int32_t>(i), 0);
    ASSERT_EQ(lay_out(bar, "|"), 0);
  }
  finish();
  const std::string png = dir_.file("alignments");
  EXPECT_EQ(run("pdftoppm -r 100 -png -singlefile '" + output() + "' '" + png + "' && echo ok"), "ok\n");
  EXPECT_GT(std::filesystem::file_size(png + ".png"), 1000u);
  if (const char* keep = std::getenv("ALIGNMENT_PAGE")) std::filesystem::copy_file(
      png + ".png", keep, std::filesystem::copy_options::overwrite_existing);
}

TEST_F(LayoutPlace, JustifyWithGlyphsTooWideWritesTheFirstOnly) {
  // The shrink (2625 - 600) / 2 is more than the glyph of "A".
  CharField f = field(7200, 7200, 600, formengine::kAlignJustify);
  ASSERT_EQ(lay_out(f, "A" + kKan + kJi), 0);
  const auto written = calls();
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].text, "0041");
}

TEST_F(LayoutPlace, EqualDivisionPastOneUnitACharacter) {
  CharField f = field(7200, 7200, 3, formengine::kAlignEqual);
  formengine::CharCtlTbl* table = build(f, "ABCDE");
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(formengine::zqfchr100_devwrtmain(ctx(), ditbl(), &f, table), 0);
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(table->entries[i].advance, 1u);
  EXPECT_EQ(table->run_count, 0u) << "no glyph fits into 3 units";
  EXPECT_TRUE(calls().empty());
}

TEST_F(LayoutPlace, ProportionalRunPassesItsDotCorrection) {
  // 600 dpi at 9 points: d = 12. The first full-width character passes
  // its correction to the second, which adds its own.
  ditbl()->prinf->x_resolution = 600;
  ditbl()->device.dot_correction = 1;
  CharField f = field(7200, 7200, 20000);
  f.kanji_size = 90;
  f.proportional = 1;
  formengine::CharCtlTbl* table = build(f, kThree);
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(formengine::zqfchr100_devwrtmain(ctx(), ditbl(), &f, table), 0);
  EXPECT_EQ(table->entries[0].dot_corr, 0);
  EXPECT_EQ(table->entries[1].dot_corr, 24);
  EXPECT_EQ(table->entries[2].dot_corr, 12);
  EXPECT_EQ(table->dot_corrected, 1);
  const uint32_t g = table->entries[0].glyph_w;
  const auto written = calls();
  ASSERT_EQ(written.size(), 3u) << "drawn closer one by one";
  EXPECT_EQ(recorded("moji2").size(), 1u) << "in one text call, each character at its place";
  EXPECT_NEAR(written[0].x, 72, 0.001);
  EXPECT_NEAR(written[1].x, (7200 + g - 24) / 100.0, 0.001);
  EXPECT_NEAR(written[2].x, (7200 + 2 * g - 36) / 100.0, 0.001);
  // Without the correction the same run stands at its glyph widths in one
  // call.
  ditbl()->device.dot_correction = 2;
  f = field(7200, 9000, 20000);
  f.kanji_size = 90;
  f.proportional = 1;
  ASSERT_EQ(lay_out(f, kThree), 0);
  EXPECT_EQ(calls().size(), 4u);
}

TEST_F(LayoutPlace, PiecesByWidthClassAndEscapeKind) {
  CharField f = field(7200, 7200, 0);
  ASSERT_EQ(lay_out(f, "A" + kKan + "B" + kJi), 0);
  f = field(7200, 9000, 0);
  ASSERT_EQ(lay_out(f, kKan + kJi + std::string("\xFF\x02\x21\x21", 4) + kA), 0);
  std::vector<std::string> texts;
  for (const Call& c : calls()) texts.push_back(c.text);
  const std::vector<std::string> expected = {"0041", "8ABF", "0042", "8E9A", "8ABF8E9A", "FF02", "82A0"};
  EXPECT_EQ(texts, expected);
  const auto written = calls();
  EXPECT_NEAR(written[1].x - written[0].x, 5.25, 0.001) << "after one half-width pitch";
  EXPECT_NEAR(written[5].x, 93, 0.001) << "after two full-width pitches";
}

TEST_F(LayoutPlace, QuarterTurnedPieces) {
  // Turned once around (bx, by) = (7200, 8400): a piece moved 525 along
  // the text goes 525 up the page, at the same x.
  CharField f = field(7200, 7200, 0);
  f.rotation = 1;
  ASSERT_EQ(lay_out(f, "A" + kKan), 0);
  const auto written = calls();
  ASSERT_EQ(written.size(), 2u);
  EXPECT_NEAR(written[0].x, written[1].x, 0.001);
  EXPECT_NEAR(written[1].y - written[0].y, 5.25, 0.001);
  // The same field unturned: the cell top t + h - c - 1 (and the device's
  // baseline below it) turned goes to x - bx = top - by, the start to
  // y = by.
  f = field(7200, 7200, 0);
  ASSERT_EQ(lay_out(f, "A"), 0);
  const Call plain = calls()[2];
  const double height = device()->page_height / 100;
  EXPECT_NEAR(written[0].x - 72, (height - plain.y) - 84, 0.001);
  EXPECT_NEAR(written[0].y, height - 84, 0.001);
}

TEST_F(LayoutPlace, OverflowActions) {
  // Substitutes: the first overflow asks for them, the field written again
  // with them does not.
  CharField f = field(7200, 7200, 2100);
  f.overflow_action = formengine::kOverflowSubstitute;
  EXPECT_EQ(lay_out(f, kThree), 1);
  EXPECT_TRUE(calls().empty());
  f.rewriting = 1;
  EXPECT_EQ(lay_out(f, kThree), 0);
  EXPECT_EQ(calls().size(), 1u);
  EXPECT_EQ(ditbl()->layout.overflow_count, 1u);
  // Shrink: the text is made narrow enough for the field.
  f = field(7200, 9000, 2100);
  f.overflow_action = formengine::kOverflowShrink;
  ASSERT_EQ(lay_out(f, kThree), 0);
  EXPECT_EQ(f.align & formengine::kAlignAuto, formengine::kAlignAuto);
  EXPECT_LE(f.scale_h, 66);
  const auto written = calls();
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[1].text, "8ABF8E9A82A0");
  finish();
  const auto line = line_words(boxes(), 9000);
  ASSERT_EQ(line.size(), 1u);
  EXPECT_EQ(line[0].text, "漢字あ");
  EXPECT_EQ(value(recorded("moji2")[1], "matrix"), "0.66,0,0,1") << "2100 / 3150 of the width, rounded down";
  // Rendered narrower than the 31.5 points of the run at full width (the
  // stand-in's pango layout does not narrow its advances by the whole
  // matrix).
  const auto ink = ink_span(line[0].y_min, line[0].y_max);
  EXPECT_GE(ink.first, page_x(7200) - 0.5);
  EXPECT_LT(ink.second - ink.first, 31.5 * 0.9);
}

}  // namespace

namespace {

using namespace engine_testing;

using LayoutGlyphs = LayoutSession;

TEST_F(LayoutGlyphs, UserDefinedCharactersOfAUnicodeField) {
  // "漢", U+E000 and "字" in UCS-2, big-endian.
  const std::string text("\x6F\x22\xE0\x00\x5B\x57", 6);
  auto lay = [&](int32_t y) {
    formengine::CharField f = field(7200, y, 0);
    f.code_set = 6;
    return lay_out(f, text);
  };
  // Without a glyph the code is an error, and nothing from it on is
  // written.
  EXPECT_EQ(lay(7200), -1);
  EXPECT_EQ(formengine::status_of(ctx()->primary.code), 0x3954) << "9T";
  EXPECT_EQ(formengine::detail_of(ctx()->primary.code), 0x00B0);
  EXPECT_EQ(ctx()->primary.value, 0xE000u);
  ASSERT_EQ(calls().size(), 1u);
  EXPECT_EQ(calls()[0].text, "6F22");
  // Not an error when the session says so: one piece.
  ditbl()->layout.gaiji_error_off = 1;
  EXPECT_EQ(lay(9000), 0);
  ASSERT_EQ(calls().size(), 2u);
  EXPECT_EQ(calls()[1].text, "6F22E0005B57");
  // A glyph of the folder: the character is drawn from its file, the
  // characters around it written as text.
  ditbl()->layout.gaiji_error_off = 0;
  std::strcpy(ditbl()->device.glyph_folder, dir_.path().c_str());
  ditbl()->device.glyph_normal[0xE000 / 8] |= 0x80;
  EXPECT_EQ(lay(10800), -1) << "no file E000.BMP";
  // A bitmap of one white pixel (24 bits, its row padded to 4 bytes).
  const std::string bitmap("BM\x3A\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x01\0\0\0\x01\0\0\0\x01\0\x18\0"
                           "\0\0\0\0\x04\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\xFF\xFF\xFF\0", 58);
  std::ofstream(dir_.file("E000.BMP"), std::ios::binary) << bitmap;
  Zqccm_ErrInit(ctx());
  EXPECT_EQ(lay(12600), 0) << status();
  ASSERT_EQ(calls().size(), 5u);
  EXPECT_EQ(calls()[3].text, "6F22");
  EXPECT_EQ(calls()[4].text, "5B57");
  const auto images = recorded("fimg");
  ASSERT_EQ(images.size(), 1u);
  EXPECT_NE(images[0].find(" file=" + dir_.file("E000.BMP")), std::string::npos) << images[0];
}

}  // namespace
