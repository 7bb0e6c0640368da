// A rectangle field through printapi: an item whose definition carries the
// extension entry of a rectangle (its size, line pitch and margins, and
// hanging punctuation), Japanese text with characters that may not begin
// or end a line (the printer information's HYPHTOP and HYPHEND), printed
// to a PDF and read back with pdftotext -bbox.
#include <cstdio>
#include <vector>

#include "forms/engine/records/print_tests/print_job_fixture.h"

namespace {

using form_model_testing::FileField;
using form_model_testing::FormFileBuilder;
using print_testing::PrintJob;

// The 48-byte data record of a field with the extension bit (byte 2 bit 5):
// byte 16 the options, byte 17 the line breaking (bits 4 to 1 give the
// field's bits 0x20 to 0x04), and the 16-bit values in twips: height (20),
// width (22), line pitch (32), top (24), bottom (26), left (28) and right
// (30) margin.
struct Rectangle {
  uint8_t options = 0, breaking = 0;
  uint16_t height = 0, width = 0, pitch = 0, top = 0, bottom = 0, left = 0, right = 0;
};
std::vector<uint8_t> rectangle_record(const Rectangle& r) {
  std::vector<uint8_t> d(48, 0);
  d[0] = 48;
  d[2] = 0x20;
  d[16] = r.options;
  d[17] = r.breaking;
  const auto put = [&](size_t at, uint16_t v) { d[at] = static_cast<uint8_t>(v >> 8), d[at + 1] = static_cast<uint8_t>(v); };
  put(20, r.height), put(22, r.width), put(32, r.pitch), put(24, r.top), put(26, r.bottom), put(28, r.left),
      put(30, r.right);
  return d;
}

constexpr uint8_t kHangingBit = 0x10;   // the field's 0x20

// あいうえおかき。くけこさしす「たちつてとなっ in Shift-JIS.
const std::string kText =
    "\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8\x82\xa9\x82\xab\x81\x42\x82\xad\x82\xaf\x82\xb1\x82\xb3\x82\xb5\x82\xb7"
    "\x81\x75\x82\xbd\x82\xbf\x82\xc2\x82\xc4\x82\xc6\x82\xc8\x82\xc1";
// Line-head characters っ。、」 and the line-end character 「.
const std::string kBreakRules = "HYPHTOP \x82\xc1\x81\x42\x81\x41\x81\x76\nHYPHEND \x81\x75\n";

class RectangleJob : public PrintJob {
 protected:
  // A rectangle seven full-width characters wide (1440 each) with room for
  // one more in its right margin, five lines of 2160.
  void form(uint8_t breaking, uint16_t height = 2160) {
    FormFileBuilder f(0x8C, true, 66, 136);
    f.field({.name = "TEXT", .type = 0x23, .line = 0, .column = 2, .width = 40,
             .length = static_cast<uint16_t>(kText.size()),
             .data_record = rectangle_record({.breaking = breaking, .height = height, .width = 2304, .pitch = 432,
                                              .right = 288})});
    f.group({.name = "NOTE", .record = true, .start = 2, .height = 10, .fields = {0}});
    std::remove(dir_.file("forms/NOTE.pmd").c_str());
    ASSERT_GE(f.write(dir_.file("forms/NOTE.pmd")), 0);
  }
  std::string print(const std::string& more, const char* written = "00") {
    const intptr_t job = ZelpOpen(&open_, &ctl_, info("note.pdf", more).c_str(), nullptr);
    EXPECT_NE(job, -1) << status();
    if (job == -1) return "";
    // A text that does not fit is the write's warning: -1 and its status.
    const int32_t result = write(job, "  ", "NOTE", "    ", kText, "NOTE");
    EXPECT_EQ(status(), written);
    EXPECT_EQ(result, status() == "00" ? 0 : -1) << status();
    EXPECT_EQ(ZelpClose(job, &ctl_), 0) << status();
    return words("note.pdf");
  }
  testing_support::ScopedEnv country_{"COBPLAT_COUNTRY", "81"};
  testing_support::ScopedEnv lang_{"LANG", "C.UTF-8"};
  testing_support::ScopedEnv all_{"LC_ALL", nullptr};
};

// The lines of the rectangle: the full stop after a full line hangs into
// the right margin (the field's option, or HYPHHANG for every field), an
// opening bracket does not end a line and a small っ does not begin one,
// each line one line pitch below the one before.
TEST_F(RectangleJob, LinesFollowTheBreakRules) {
  struct Case {
    uint8_t breaking;
    const char* settings;
  } cases[] = {{kHangingBit, ""}, {0, "HYPHHANG Y\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    ASSERT_NO_FATAL_FAILURE(form(c.breaking));
    const std::string lines = print(kBreakRules + c.settings);
    SCOPED_TRACE(lines);
    const char* expected[] = {"あいうえおかき。", "くけこさしす", "「たちつてと", "なっ"};
    std::vector<Word> found;
    for (const char* text : expected) found.push_back(word(lines, text));
    for (size_t i = 0; i < found.size(); ++i) {
      SCOPED_TRACE(expected[i]);
      EXPECT_EQ(found[i].page, 1);
      EXPECT_NEAR(found[i].x * 100, found[0].x * 100, 50);
      if (i > 0) {
        EXPECT_NEAR((found[i].y - found[i - 1].y) * 100, 2160, 50);
      }
    }
  }
}

// Without the hanging option and the printer information's rules the lines
// are cut where they are full.
TEST_F(RectangleJob, LinesWithoutRules) {
  ASSERT_NO_FATAL_FAILURE(form(0));
  const std::string lines = print("");
  SCOPED_TRACE(lines);
  for (const char* text : {"あいうえおかき", "。くけこさしす", "「たちつてとな", "っ"}) EXPECT_EQ(word(lines, text).page, 1) << text;
}

// A rectangle of two lines: the rest of the text is left out with the
// overflow warning, or the reduction trials fit it all in (the lines
// closer together; a reduction is reported too).
TEST_F(RectangleJob, TextBeyondItsLines) {
  struct Case {
    const char* settings;
    bool reduced;
  } cases[] = {{"OVERFLOWWARNING Y\n", false}, {"OVERFLOWWARNING Y\nAREAOVERFLOW C\n", true}};
  ASSERT_NO_FATAL_FAILURE(form(kHangingBit, 864));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    const std::string lines = print(kBreakRules + c.settings, "6D");
    SCOPED_TRACE(lines);
    const Word first = word(lines, "あいうえおかき。"), last = word(lines, "なっ");
    EXPECT_EQ(first.page, 1);
    EXPECT_EQ(word(lines, "くけこさしす").page, 1);
    EXPECT_EQ(last.page, c.reduced ? 1 : 0);
    if (c.reduced) {
      EXPECT_LT((last.y - first.y) * 100, 4320 - 1050);
    }
  }
}

// AREAOVERFLOW S: a text beyond the rectangle's lines is replaced by the
// field's substitute characters, one full-width "＃" for every two bytes
// of the national field, laid out in the rectangle's lines as a text of
// its own; what still does not fit is cut without asking again.
TEST_F(RectangleJob, SubstitutesForATextBeyondItsLines) {
  ASSERT_NO_FATAL_FAILURE(form(kHangingBit, 864));
  const std::string lines = print(kBreakRules + "AREAOVERFLOW S\n", "6D");
  SCOPED_TRACE(lines);
  EXPECT_EQ(word(lines, "あいうえおかき。").page, 0);
  EXPECT_EQ(word(lines, "くけこさしす").page, 0);
  const std::vector<Word> found = testing_support::pdf_words_reading(lines, "＃＃＃＃＃＃＃");
  ASSERT_EQ(found.size(), 2u) << "two lines of the rectangle";
  const Word &first = found[0], &second = found[1];
  EXPECT_EQ(first.page, 1);
  EXPECT_EQ(second.page, 1);
  EXPECT_NEAR(second.x * 100, first.x * 100, 50);
  EXPECT_NEAR((second.y - first.y) * 100, 2160, 50);
}

}  // namespace
