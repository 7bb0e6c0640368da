// Alphanumeric and national editing, and numeric de-editing.
#include <gtest/gtest.h>

#include <utility>

#include "runtime/nucleus/datamanip/tests/nucleus_fixture.h"

using namespace nucleus_test;

namespace {

using Entries = std::vector<std::pair<uint8_t, int>>;

// A row states no receiving length: the test derives it from `program`, so an entry's count also
// decides how many bytes are compared with `result`.
struct CobcEditCase {
  const char* picture;
  const char* source;
  Entries program;
  const char* result;
};
// `value` does double duty: it is the expected number and, by its digit count without a leading
// '-', the size of the zoned target. Its leading zeros therefore matter.
struct CobcDeEditCase {
  const char* picture;
  const char* edited;
  uint8_t flags;
  Entries descriptor;
  const char* value;
};
#include "runtime/nucleus/datamanip/editing/tests/cobc_editing.inc"

// The edit program as compiled: a 4-byte count, then 5-byte entries.
Bytes edit_program(const Entries& entries) {
  Bytes out(4);
  const int32_t count = static_cast<int32_t>(entries.size());
  std::memcpy(out.data(), &count, 4);
  for (auto [kind, n] : entries) {
    out.push_back(kind);
    // The count goes through a 32-bit variable so that exactly four bytes in the machine's own
    // order are appended. They directly follow the kind byte and so are unaligned, which is why
    // QTR2EDIT fetches them with memcpy.
    const int32_t c = n;
    const auto* p = reinterpret_cast<const uint8_t*>(&c);
    out.insert(out.end(), p, p + 4);
  }
  return out;
}

// An entry counts characters but the receiving length is in bytes, so a national entry weighs
// double: {0x90, 2} adds 4 where {0x80, 2} adds 2.
int program_length(const Entries& entries) {
  int length = 0;
  for (auto [kind, n] : entries) length += (kind & EDIT_NATIONAL) ? 2 * n : n;
  return length;
}

Bytes edit(const Program& program, const Bytes& source, const Entries& entries, int length, uint8_t flags = 0) {
  const Bytes code = edit_program(entries);
  // Filling with '#' also makes positions inside the item that the editing leaves alone visible in
  // the result, which the half-character check relies on.
  Bytes target(length + 1, '#');  // one guard byte
  EDIT_MOVE block{source.data(), static_cast<int32_t>(source.size()), 0, target.data(), length, 0, code.data(),
                  flags, {}};
  EXPECT_EQ(QTR2EDIT(&program, &block), 0);
  EXPECT_EQ(target.back(), '#');
  target.pop_back();
  return target;
}

// Ten positions, seven of them for data: two characters, space, two, slash, two, zero, one.
const Entries kDateLike = {{0x80, 2}, {EDIT_INSERT_SPACE, 1}, {0x80, 2}, {EDIT_INSERT_SLASH, 1},
                           {0x80, 2}, {EDIT_INSERT_ZERO, 1},  {0x80, 1}};

}  // namespace

TEST(Editing, MatchesGnuCobol) {
  const Program program;
  for (const CobcEditCase& c : kCobcEditCases) {
    const int length = program_length(c.program);
    EXPECT_EQ(text(edit(program, bytes(c.source), c.program, length)), c.result)
        << c.picture << " <- \"" << c.source << "\"";
  }
}

TEST(Editing, RepeatedSourceAndEbcdicCharacters) {
  EXPECT_EQ(text(edit(Program(), bytes("AB"), kDateLike, 10, EDIT_SOURCE_REPEATED)), "AB AB/AB0A");
  // Three sending characters run out in the second data entry. The data positions left get the
  // EBCDIC space 0x40, while slash (0x61) and zero (0xF0) are still inserted.
  EXPECT_EQ(text(edit(Program(kEbcdic), bytes("\xC1\xC2\xC3"), kDateLike, 10)),
            "\xC1\xC2\x40\xC3\x40\x61\x40\x40\xF0\x40");
  // A receiving length of 0 writes nothing; one shorter than the program
  // stops the editing there.
  EXPECT_EQ(text(edit(Program(), bytes("ABCDEFG"), kDateLike, 0)), "");
  // Length 4 cuts the third entry in half: "AB", the inserted space, then only "C" of its two
  // characters.
  EXPECT_EQ(text(edit(Program(), bytes("ABCDEFG"), kDateLike, 4)), "AB C");
  // An empty repeated literal does not loop: its positions are spaces.
  EXPECT_EQ(text(edit(Program(), bytes(""), kDateLike, 10, EDIT_SOURCE_REPEATED)), "     /  0 ");
}

TEST(Editing, NationalPositionsUseTheNationalSpace) {
  // Two national data positions, one national insertion, one national data
  // position; a one-character sending item.
  const Entries national = {{0x90, 2}, {0x10, 1}, {0x90, 1}};
  const Bytes source = {0x41, 0x00};  // "A" in UTF-16LE
  struct Case { uint8_t code_set, flags; Bytes space; };
  // The first two bytes are the code set and flags given to the program, the last two the space
  // expected from them. For kUnicode the table covers U+0020 and U+3000, each in both byte orders.
  const Case cases[] = {
      {kUnicode, 0xA0, {0x00, 0x20}}, {kUnicode, 0x20, {0x30, 0x00}}, {kUnicode, 0x80, {0x20, 0x00}},
      {kUnicode, 0x00, {0x00, 0x30}}, {kShiftJis, 0x00, {0x81, 0x40}}, {kEbcdic, 0x00, {0x40, 0x40}},
  };
  for (const Case& c : cases) {
    const Bytes s = c.space;
    // Only the first position has a sending character. The other three show the same space whether
    // they are exhausted data positions or the insertion position.
    const Bytes expected = {0x41, 0x00, s[0], s[1], s[0], s[1], s[0], s[1]};
    EXPECT_EQ(edit(Program(c.code_set, c.flags), source, national, 8), expected)
        << int(c.code_set) << " " << int(c.flags);
  }
  // A national entry never writes half a character past the item.
  EXPECT_EQ(edit(Program(kUnicode), {0x41, 0x00, 0x42, 0x00}, national, 3), (Bytes{0x41, 0x00, '#'}));
}

namespace {

// The header is four bytes: a 16-bit count, the flags and a byte left 0. Two-byte entries follow,
// so a count must stay within 255 to survive the cast.
Bytes descriptor(uint8_t flags, const Entries& entries) {
  Bytes out(4, 0);
  const int16_t count = static_cast<int16_t>(entries.size());
  std::memcpy(out.data(), &count, 2);
  out[2] = flags;
  for (auto [kind, n] : entries) {
    out.push_back(kind);
    out.push_back(static_cast<uint8_t>(n));
  }
  return out;
}

// The block carries no source length, and QTR2DEDT reads as far as the descriptor leads it.
// `edited` must therefore cover every position described, with two characters for a CR or DB entry
// of count 1.
std::string de_edit(const Program& program, const std::string& edited, uint8_t flags, const Entries& entries,
                    int digits) {
  const Bytes source = bytes(edited), code = descriptor(flags, entries);
  Bytes target(digits + 1, '#');
  DE_EDIT_MOVE block{source.data(), 0, 0, target.data(), digits, 0, code.data()};
  EXPECT_EQ(QTR2DEDT(&program, &block), 0);
  EXPECT_EQ(target.back(), '#');
  return text(target.data(), digits);
}

// "-0512345" for a zoned item of this system's ASCII-type signs.
std::string zoned_value(const std::string& zoned) {
  // The last byte holds both sign and digit: 'P' is 0x50, so zone 0x50 means minus and the low
  // half gives 0, turning "512345P" into "-5123450". The string must not be empty.
  const uint8_t zone = static_cast<uint8_t>(zoned.back()) & 0xF0;
  std::string digits = zoned;
  digits.back() = static_cast<char>('0' | (zoned.back() & 0x0F));
  return (zone == 0x50 ? "-" : "") + digits;
}

// Ten positions, laid out as in "51,234.50-": seven carry digits (kind 3), the comma and point are
// stepped over, and the last is looked at for a minus.
const Entries kTrailingMinus = {{3, 2}, {1, 1}, {3, 3}, {2, 1}, {3, 2}, {6, 1}};

}  // namespace

TEST(DeEditing, MatchesGnuCobol) {
  const Program program;
  for (const CobcDeEditCase& c : kCobcDeEditCases) {
    std::string expected = c.value;
    const int digits = static_cast<int>(expected.size()) - (expected[0] == '-' ? 1 : 0);
    const std::string zoned = de_edit(program, c.edited, c.flags, c.descriptor, digits);
    // GnuCOBOL keeps no negative zero; every other value carries its sign.
    std::string got = zoned_value(zoned);
    // A result made up only of '-' and '0' is a zero, so just its sign is dropped; "-000" becomes
    // "000" and the digit count is still compared.
    if (got.find_first_not_of("-0") == std::string::npos) got = got.substr(got[0] == '-' ? 1 : 0);
    EXPECT_EQ(got, expected) << c.picture << " \"" << c.edited << "\"";
  }
}

TEST(DeEditing, DocumentedExamples) {
  const Program program;
  EXPECT_EQ(de_edit(program, "51,234.50-", 0, kTrailingMinus, 7), "512345P");
  EXPECT_EQ(de_edit(program, "51,234.50 ", 0, kTrailingMinus, 7), "512345@");
  EXPECT_EQ(de_edit(program, "51,234.50CR", 0, {{3, 2}, {1, 1}, {3, 3}, {2, 1}, {3, 2}, {7, 1}}, 7), "512345P");
  EXPECT_EQ(de_edit(program, "51,234.50DB", 0, {{3, 2}, {1, 1}, {3, 3}, {2, 1}, {3, 2}, {8, 1}}, 7), "512345P");
  // The first floating position holds the symbol and is skipped, so "$41" yields "41". The digits
  // are 4123456, and the final 6 with zone 0x40 is 0x46, 'F'.
  EXPECT_EQ(de_edit(program, "$41,234.56", DEDIT_FLOATING_INSERTION,
                    {{4, 3}, {1, 1}, {4, 2}, {3, 1}, {2, 1}, {3, 2}}, 7),
            "412345F");
  // Here the skipped first position is also searched for the minus, so the final 6 gets zone 0x50
  // and becomes 0x56, 'V'.
  EXPECT_EQ(de_edit(program, "-41,234.56", 0x40, {{6, 3}, {1, 1}, {6, 2}, {3, 1}, {2, 1}, {3, 2}}, 7), "412345V");
  // Kind 0 takes no position.
  EXPECT_EQ(de_edit(program, "12-", 0, {{3, 2}, {0, 5}, {5, 1}}, 2), "1R");
}

TEST(DeEditing, BlankDigitsGiveZeroWithTheSign) {
  const Program program;
  // The blanks are carried over as if they were digits and then replaced by zeros from the left.
  // The sign is found separately, so it survives on a zero value.
  EXPECT_EQ(de_edit(program, "  ,   .  -", 0, kTrailingMinus, 7), "000000P");
  EXPECT_EQ(de_edit(program, "  ,   .   ", 0, kTrailingMinus, 7), "000000@");
  // EBCDIC-type: F0 zeros, C0/D0 zones, 0x60 minus.
  const Program ebcdic(kEbcdic);
  EXPECT_EQ(de_edit(ebcdic, "\x40\xF1\x4B\xF2\x60", 0, {{3, 2}, {2, 1}, {3, 1}, {5, 1}}, 3), "\xF0\xF1\xD2");
  // 0xC1 stands in a digit position but lies outside F0-F9, so it becomes a leading zero just as
  // the space does in the case before.
  EXPECT_EQ(de_edit(ebcdic, "\xC1\xF1\x4B\xF2\xC3\xD9", 0, {{3, 2}, {2, 1}, {3, 1}, {7, 1}}, 3), "\xF0\xF1\xD2");
}

TEST(DeEditing, DescriptorsThatDoNotMatchTheTarget) {
  const Program program;
  // More digit positions than target digits: the low-order ones are kept.
  EXPECT_EQ(de_edit(program, "51,234.50-", 0, kTrailingMinus, 4), "345P");
  // Fewer: aligned on the last digit with leading zeros.
  EXPECT_EQ(de_edit(program, "51,234.50-", 0, kTrailingMinus, 9), "00512345P");
  EXPECT_EQ(de_edit(program, "51,234.50-", 0, kTrailingMinus, 0), "");
}
