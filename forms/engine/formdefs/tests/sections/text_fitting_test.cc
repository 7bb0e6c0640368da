// The cutting rules per target code kind, for widths and for name budgets.
#include <gtest/gtest.h>

#include <string>

#include "forms/engine/formdefs/sections/text_fitting.h"
#include "forms/engine/formdefs/tests/sections/section_run.h"

namespace formdefs {
namespace {

using testing::Bytes;

// A literal passed here ends at its first 0x00 on the way into std::string, so the UCS-2 cases
// with zero bytes list them in braces instead.
Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// In the YMK cases '(' opens and ')' closes a run of two-byte characters. The expected result is
// the number of bytes at the end of the width that became blanks.
TEST(TextFittingTest, CutsRepairTheLastCharacterByTarget) {
  struct Case {
    const char* what;
    uint8_t target;
    Bytes input;
    uint32_t width;
    Bytes kept;  // the first `width` bytes after the repair
    uint32_t blanks;
  };
  // The run has no ')' of its own, so a cut inside it must supply one. Width 5 leaves "(1122": the
  // last pair gives way to ')' and one blank. Width 4 leaves "(112": the half pair becomes ')' and
  // no blank is needed.
  const Bytes run = text("(11223344");
  // Literals such as "\xb1" "B" are split because a hex escape would otherwise take the B as
  // another digit.
  const Case cases[] = {
      {"YMK cut at the open", 0, run, 1, {0x40}, 1},
      {"YMK one byte into the run", 1, run, 2, {0x40, 0x40}, 2},
      {"YMK two bytes into the run", 2, run, 3, {0x40, 0x40, 0x40}, 3},
      {"YMK even run", 0, run, 5, text("(11)\x40"), 1},
      {"YMK odd run", 0, run, 4, text("(11)"), 0},
      {"YMK closed run", 0, text("(11)ABCD"), 6, text("(11)AB"), 0},
      {"EUC after a single shift", 3, text("A\x8e\xb1" "B"), 2, text("A "), 1},
      {"EUC after the 3-byte shift", 7, text("\x8f\xa1\xa2X"), 1, text(" "), 1},
      {"EUC inside the 3-byte shift", 3, text("\x8f\xa1\xa2X"), 2, text("  "), 2},
      {"EUC after a lead byte", 3, text("\xb0\xa1" "C"), 1, text(" "), 1},
      {"EUC whole characters", 3, text("A\xb0\xa1" "C"), 3, text("A\xb0\xa1"), 0},
      {"Shift JIS lead byte", 4, text("A\x88\x9f" "B"), 2, text("A "), 1},
      {"Shift JIS lead byte of the upper range", 4, text("A\xe0\x40"), 2, text("A "), 1},
      {"Shift JIS whole pair", 4, text("A\x88\x9f" "B"), 3, text("A\x88\x9f"), 0},
      {"UCS-2 odd width", 5, {0x00, 'A', 0x00, 'B'}, 3, {0x00, 'A', 0x00}, 1},
      {"UCS-2 even width", 6, {'A', 0x00, 'B', 0x00}, 2, {'A', 0x00}, 0},
      {"UTF-8 untouched", 8, text("\xe3\x81\x82"), 2, text("\xe3\x81"), 0},
  };
  for (const Case& c : cases) {
    Bytes t = c.input;
    EXPECT_EQ(fit_text(t.data(), static_cast<uint32_t>(t.size()), c.width, c.target), c.blanks) << c.what;
    EXPECT_EQ(Bytes(t.begin(), t.begin() + c.width), c.kept) << c.what;
  }
}

// Shift codes are left out of the count: "AB(1122334455)" keeps 2 letters and 6 run bytes, 8 in
// all, in 10 bytes. In "ABC(11223344)" a third pair would make 9, so the run closes after 7.
TEST(TextFittingTest, NamesKeepTheirBudgetOfCharacters) {
  struct Case {
    const char* what;
    uint8_t target;
    Bytes input;
    uint32_t budget;
    Bytes kept;
  };
  const Case cases[] = {
      {"YMK shift codes do not count", 0, text("AB(1122334455)"), 8, text("AB(112233)")},
      {"YMK half a character dropped", 1, text("ABC(11223344)"), 8, text("ABC(1122)")},
      {"YMK run of nothing dropped", 2, text("ABCDEFG(11)"), 8, text("ABCDEFG")},
      {"YMK short name", 0, text("AB(11)"), 8, text("AB(11)")},
      {"EUC single shift not counted", 3, text("ABCDEFG\x8e\xb1H"), 8, text("ABCDEFG\x8e\xb1")},
      {"EUC character past the budget", 7, text("ABCDEFG\xb0\xa1"), 8, text("ABCDEFG")},
      {"Shift JIS pair past the budget", 4, text("ABCDEFG\x88\x9f"), 8, text("ABCDEFG")},
      {"Shift JIS budget", 4, text("ABCDEFGHIJ"), 8, text("ABCDEFGH")},
      {"UCS-2 even length only", 5, Bytes(31, 0x41), 8, Bytes(30, 0x41)},
  };
  for (const Case& c : cases) {
    Bytes t = c.input;
    // The repair is made in place, so the kept bytes are read from the copy after the call: a
    // closing ')' may stand where the input had a digit.
    const uint32_t kept = fit_name(t.data(), static_cast<uint32_t>(t.size()), c.budget, c.target);
    EXPECT_EQ(Bytes(t.begin(), t.begin() + kept), c.kept) << c.what;
  }
}

TEST(TextFittingTest, BlanksFollowTheTarget) {
  // Targets 5 and 6 take a 16-bit blank, high byte first for 5 and low byte first for 6.
  const struct { uint8_t target; Bytes blanks; } cases[] = {
      {0, {0x40, 0x40}}, {3, {0x20, 0x20}}, {5, {0x00, 0x20}}, {6, {0x20, 0x00}}};
  for (const auto& c : cases) {
    Bytes t(2, 0);
    fill_blanks(t.data(), 2, c.target);
    EXPECT_EQ(t, c.blanks) << int(c.target);
  }
}

}  // namespace
}  // namespace formdefs
