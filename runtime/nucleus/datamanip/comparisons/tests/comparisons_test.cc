// Comparisons with a repeated literal, by the collating sequence, and with
// full-width spaces counting as spaces.
#include <gtest/gtest.h>

#include <array>

#include "runtime/nucleus/datamanip/tests/nucleus_fixture.h"

using namespace nucleus_test;

namespace {

// The block only points into the two strings and takes their lengths from size(), so "" becomes a
// length of 0 and high bytes pass unchanged.
int32_t literal(const std::string& operand, const std::string& lit) {
  const Program program;
  LITERAL_COMPARISON block{reinterpret_cast<const uint8_t*>(operand.data()), static_cast<uint32_t>(operand.size()), 0,
                           reinterpret_cast<const uint8_t*>(lit.data()), static_cast<int32_t>(lit.size()), 0};
  return QTR2ALIT(&program, &block);
}

// The entry point is a parameter so that QTR2PCSC and QTR2SPCN can be run on the same block
// layout.
int32_t compare(int32_t (*entry)(const PROGRAM_CONTROL_AREA*, const CHARACTER_COMPARISON*), const Program& program,
                const std::string& first, const std::string& second, uint8_t flags = 0) {
  CHARACTER_COMPARISON block{reinterpret_cast<const uint8_t*>(first.data()), static_cast<int32_t>(first.size()), 0,
                             reinterpret_cast<const uint8_t*>(second.data()), static_cast<int32_t>(second.size()),
                             0, flags, {}};
  return entry(&program, &block);
}

std::array<uint8_t, 256> identity() {
  std::array<uint8_t, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<uint8_t>(i);
  return t;
}
// Turns the order round: 'C' (0x43) weighs 0xBC and 'D' (0x44) 0xBB, so a flipped result shows
// that the table was consulted.
std::array<uint8_t, 256> reversed() {
  std::array<uint8_t, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<uint8_t>(255 - i);
  return t;
}

// The length is explicit because a string built from the pointer alone would stop at the zero byte
// and be empty.
const std::string kNul("\0", 1);

}  // namespace

TEST(LiteralComparison, ByUnsignedByteValue) {
  EXPECT_EQ(literal("AAAB", "A"), 4);
  EXPECT_EQ(literal("ABA", "ABC"), -4);
  // As unsigned bytes this is 255 against 1; as signed char 0xFF would be -1 and the result would
  // turn negative.
  EXPECT_EQ(literal("\xFF", "\x01"), 4);
  EXPECT_EQ(literal("ABABAB", "AB"), 0);
  EXPECT_EQ(literal("ABABAA", "AB"), -4);
  EXPECT_EQ(literal("", "Z"), 0);
  EXPECT_EQ(literal("A", ""), 0);  // no literal: nothing to differ
}

TEST(CollatingComparison, PaddingFigurativesAndAllLiterals) {
  const auto table = identity();
  const Program program(kShiftJis, 0, table.data());
  struct Case { std::string first, second; uint8_t flags; int32_t expected; };
  // Without flags the shorter operand counts as padded with 0x20: a trailing 0x00 is below the pad
  // and gives -4, while '!' (0x21) is above it and gives 4.
  const Case cases[] = {
      {"ABC", "ABC  ", 0, 0},
      {"ABC" + kNul, "ABC", 0, -4},
      {"ABC", "ABC!", 0, -4},
      {"ABC!", "ABC", 0, 4},
      {"", "", 0, 0},
      {"", "  ", 0, 0},
      {"", "A", 0, -4},
      {"AAAB", "A", COMPARE_FIGURATIVE, 4},
      {"AAAA", "A", COMPARE_FIGURATIVE, 0},
      {"ABABAC", "AB", COMPARE_ALL_LITERAL, 4},
      {"ABABAB", "AB", COMPARE_ALL_LITERAL, 0},
      {"AB", "ABC", COMPARE_ALL_LITERAL, 0},       // only the first operand's length
      {"AB", "AAA", COMPARE_FIGURATIVE, 4},
      {"  ", "", COMPARE_FIGURATIVE, 0},          // an empty constant stands for spaces
  };
  for (const Case& c : cases)
    EXPECT_EQ(compare(QTR2PCSC, program, c.first, c.second, c.flags), c.expected)
        << "\"" << c.first << "\" \"" << c.second << "\" " << int(c.flags);

  const auto backwards = reversed();
  EXPECT_EQ(compare(QTR2PCSC, Program(kShiftJis, 0, backwards.data()), "ABC", "ABD"), 4);
  // The pad space goes through the table as well: 0x20 weighs 0xDF, above the 0xBC of 'C'.
  EXPECT_EQ(compare(QTR2PCSC, Program(kShiftJis, 0, backwards.data()), "ABC", "AB"), -4);  // C against space
  // EBCDIC-type programs pad with 0x40.
  EXPECT_EQ(compare(QTR2PCSC, Program(kEbcdic, 0, table.data()), "\xC1\x40\x40", "\xC1"), 0);
  // The same bytes as in the EBCDIC case, but the pad is now 0x20, so the first 0x40 is greater.
  EXPECT_EQ(compare(QTR2PCSC, Program(kShiftJis, 0, table.data()), "\xC1\x40\x40", "\xC1"), 4);
}

TEST(SpaceEquivalentComparison, ShiftJisFullWidthSpaces) {
  const Program program(kShiftJis);
  struct Case { std::string first, second; uint8_t flags; int32_t expected; };
  // A full-width space 0x81 0x40 counts as two single-byte spaces. In the ALL case with "AB ", the
  // first operand becomes "AB  AB" against "AB AB ", and the fourth byte, space against A, gives
  // -4. Literals are split before A or B because those letters would otherwise extend the hex
  // escape.
  const Case cases[] = {
      {"A\x81\x40" "B", "A  B", 0, 0},
      {"AB\x81\x40", "AB", 0, 0},
      {"\x82\xA0\x81\x40", "\x82\xA0  ", 0, 0},
      {"\x81\x81@", "\x81\x81 ", 0, 4},        // the second 0x81 is a trail byte
      {"AB", "AB\x81\x40\x81\x40", COMPARE_SPACE_KIND, 0},
      {"AB\x81", "AB", 0, 4},                 // a lead byte without a trail byte is itself
      {"\x81\x40\x81\x40", " ", COMPARE_FIGURATIVE, 0},
      {"\x81\x40 ", "\x81\x40", COMPARE_FIGURATIVE, 0},   // the figurative byte after substitution
      {"AB\x81\x40" "AB", "AB ", COMPARE_ALL_LITERAL, -4},
      {"AB AB ", "AB\x81\x40", COMPARE_ALL_LITERAL, 4},   // the literal restarts at a boundary: A vs 0x20
  };
  for (const Case& c : cases)
    EXPECT_EQ(compare(QTR2SPCN, program, c.first, c.second, c.flags), c.expected)
        << "\"" << c.first << "\" \"" << c.second << "\" " << int(c.flags);

  // By the collating sequence: the substituted spaces are weighed too.
  const auto backwards = reversed();
  const Program collating(kShiftJis, 0, backwards.data());
  EXPECT_EQ(compare(QTR2SPCN, collating, "ABC", "ABD", COMPARE_COLLATING), 4);
  // The substituted space weighs 0xDF and '!' 0xDE, hence 4; plain byte order would give -4.
  EXPECT_EQ(compare(QTR2SPCN, collating, "AB\x81\x40", "AB!", COMPARE_COLLATING), 4);
  // With COMPARE_SPACE_KIND added the reversed table no longer decides, and C is below D again.
  EXPECT_EQ(compare(QTR2SPCN, collating, "ABC", "ABD", COMPARE_COLLATING | COMPARE_SPACE_KIND), -4);
}

TEST(SpaceEquivalentComparison, UnicodeNationalAndOtherOperands) {
  auto utf16 = [](std::u16string s, bool big_endian) {
    std::string out;
    for (char16_t u : s) {
      // Shifting the value keeps the byte order independent of the host.
      const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
      out += big_endian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return out;
  };
  for (bool big_endian : {false, true}) {
    const Program program(kUnicode, big_endian ? 0x20 : 0x00);
    auto national = [&](std::u16string a, std::u16string b, uint8_t flags = 0) {
      return compare(QTR2SPCN, program, utf16(a, big_endian), utf16(b, big_endian), COMPARE_SPACE_KIND | flags);
    };
    EXPECT_EQ(national(u"AB\u3000", u"AB"), 0);
    EXPECT_EQ(national(u"AB ", u"AB"), -4);
    // U+3000 is not replaced here, so it stays above U+0020. In little-endian form the bytes are
    // 00 30 against 20 00, so a bytewise comparison would give the opposite sign; whole UTF-16
    // units must be compared.
    EXPECT_EQ(national(u"A\u3000B", u"A B"), 4);
    EXPECT_EQ(national(u"\u3042", u"\u3041"), 4);
    EXPECT_EQ(national(u"\u3000\u3000", u"\u3000", COMPARE_FIGURATIVE), 0);
  }
  // Alphanumeric (UTF-8) operands in a Unicode program: no substitution.
  const Program program(kUnicode);
  EXPECT_EQ(compare(QTR2SPCN, program, "AB", "AB  "), 0);
  // The first byte of the UTF-8 full-width space, 0xE3, meets the pad 0x20.
  EXPECT_EQ(compare(QTR2SPCN, program, "AB\xE3\x80\x80", "AB"), 4);
}

TEST(SpaceEquivalentComparison, OtherCodeSetsCompareNothing) {
  // A against B would give -4 if the bytes were compared, so 0 shows that the operands are not
  // looked at.
  EXPECT_EQ(compare(QTR2SPCN, Program(kEbcdic), "A", "B"), 0);
  EXPECT_EQ(compare(QTR2SPCN, Program(kEbcdic24), "A", "B"), 0);
  EXPECT_EQ(compare(QTR2SPCN, Program(0), "A", "B"), 0);
}
