// The string operations in Shift-JIS: no double-byte character is split or
// matched in the middle, spaces of every kind, the work-area limits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "forms/platform/tests/text_test_support.h"

namespace {

// Every test body runs on a fresh fixture object; context() and set_wide() are inherited from the
// base class.
class StringOperations : public text_testing::JapaneseContext {};

// A double-byte character whose second byte is 0x5C (a backslash).
const std::string kSo = "\x83\x5C";
const std::string kIdeographicSpace = "\x81\x40";

TEST_F(StringOperations, SearchNeverMatchesInsideACharacter) {
  // The bytes are 41 83 5C 42, so a byte-wise search would report the 0x5C at offset 2, the second
  // half of kSo.
  const std::string text = "A" + kSo + "B";
  EXPECT_EQ(ExZqStrSearch(text.c_str(), "\\"), nullptr);
  EXPECT_EQ(ExZqStrStrrchr(text.c_str(), "\\"), nullptr);
  const std::string with_backslash = text + "\\" + kSo;
  // Of the seven bytes, the real backslash is at offset 4 and the second kSo starts at 5. A
  // byte-wise search from the end would stop at offset 6.
  EXPECT_EQ(ExZqStrSearch(with_backslash.c_str(), "\\"), with_backslash.c_str() + 4);
  EXPECT_EQ(ExZqStrStrrchr(with_backslash.c_str(), "\\"), with_backslash.c_str() + 4);
  EXPECT_EQ(ExZqStrStrrchr(with_backslash.c_str(), kSo.c_str()), with_backslash.c_str() + 5);
  // From the end, an empty search text matches at the terminator, offset 7. The forward search
  // below returns the start of the text for it, but null if the text is empty too.
  EXPECT_EQ(ExZqStrStrrchr(with_backslash.c_str(), ""), with_backslash.c_str() + with_backslash.size());
  EXPECT_EQ(ExZqStrSearch("AB", "ABC"), nullptr);
  const char* ab = "AB";
  EXPECT_EQ(ExZqStrSearch(ab, ""), ab);
  EXPECT_EQ(ExZqStrSearch("", ""), nullptr);
}

TEST_F(StringOperations, LastCharacterAndCopies) {
  int32_t length = 9;
  const std::string text = "A" + kSo;
  EXPECT_EQ(ExZqStrGetLastChar(text.c_str(), &length), text.c_str() + 1);
  EXPECT_EQ(length, 2);
  const char* empty = "";
  EXPECT_EQ(ExZqStrGetLastChar(empty, &length), empty);
  EXPECT_EQ(length, 0);

  char target[16];
  // The fill shows that the copy itself writes the terminator at target[2]. The limit counts
  // bytes, so the target needs one byte more than the limit.
  std::memset(target, 'x', sizeof target);
  ExZqStrNCopy(target, text.c_str(), 2);  // cuts the double-byte character
  EXPECT_EQ(std::string(target, 3), std::string("A\x83\0", 3));
  ExZqStrCopy(target, "abc");
  ExZqStrCat(target, kSo.c_str());
  EXPECT_EQ(std::string(target), "abc" + kSo);
  EXPECT_EQ(ExZqStrGetLeng(target), 5u);
  // Little-endian units 0x0041, 0x3000 and 0x0000. Bytes 1 and 2 are both zero but belong to
  // different units, so the end has to be looked for in steps of two. The result counts bytes, not
  // units.
  const uint8_t ucs2[] = {0x41, 0, 0, 0x30, 0, 0};
  EXPECT_EQ(ExZqStrGetLengUCS2(ucs2), 4u);
}

TEST_F(StringOperations, Comparisons) {
  // The result tells equal from different and gives no order: "a" against "" and "" against "a"
  // are both -1. A limit of 0 compares nothing, and a limit past both ends stops at the
  // terminators.
  struct Row {
    const char* a;
    const char* b;
    int32_t n;
    int32_t result;
  } rows[] = {
      {"abc", "abd", 0, 0}, {"", "", 5, 0},      {"", "a", 5, -1},     {"a", "", 5, -1},
      {"abc", "abd", 2, 0}, {"abc", "abd", 3, -1}, {"abc", "abc", 10, 0}, {"ab", "abc", 10, -1},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ExZqStrNComp(row.a, row.b, row.n), row.result) << row.a << " " << row.b << " " << row.n;
  }
  EXPECT_EQ(ExZqStrComp("abc", "abc"), 0);
  EXPECT_EQ(ExZqStrComp("abc", "ab"), -1);
  // Case-blind: a to z only; the second byte of a double-byte character is
  // not a letter to fold (0x83 0x61 is not 0x83 0x41).
  EXPECT_EQ(ExZqStrCompi(context(), "Print", "pRINT"), 0);
  EXPECT_EQ(ExZqStrCompi(context(), "\x83\x61", "\x83\x41"), -1);
  EXPECT_EQ(ExZqStrNCompi(context(), "abcX", "ABCy", 3), 0);
  EXPECT_EQ(ExZqStrNCompi(context(), "abcX", "ABCy", 4), -1);
  char upper[8];
  EXPECT_EQ(ExZqStrToUpper(upper, "ab\x83\x61z", 10), 0);
  EXPECT_EQ(std::string(upper), "AB\x83\x61Z");
  // upper still starts with 'A' from the call before, so the null checked below was written even
  // with a limit of 0.
  EXPECT_EQ(ExZqStrToUpper(upper, "abc", 0), 0);
  EXPECT_EQ(upper[0], '\0');
}

TEST_F(StringOperations, CaseBlindComparesRefuseTextsPastTheWorkAreas) {
  // The texts differ in case only, so the -1 comes from their length. A real difference gives the
  // same value, and a caller cannot tell the two apart.
  const std::string long_text(8192, 'a'), same(8192, 'A');
  EXPECT_EQ(ExZqStrCompi(context(), long_text.c_str(), same.c_str()), -1);
  EXPECT_EQ(ExZqStrNCompi(context(), long_text.c_str(), same.c_str(), 8192), -1);
  // The first 8,191 bytes fit.
  EXPECT_EQ(ExZqStrNCompi(context(), long_text.c_str(), same.c_str(), 8191), 0);
  const std::string fits(8191, 'b'), fits_upper(8191, 'B');
  EXPECT_EQ(ExZqStrCompi(context(), fits.c_str(), fits_upper.c_str()), 0);
}

TEST_F(StringOperations, Change) {
  struct Row {
    std::string buffer;
    const char* search;
    const char* replacement;
    // A match is replaced if it starts at an offset below this. In "a-b-c" the dashes are at 1 and
    // 3: a limit of 2 takes the first, a limit of 1 takes neither.
    int32_t limit;
    std::string result;
  } rows[] = {
      {"a-b-c", "-", "+=", 100, "a+=b+=c"},
      {"a-b-c", "-", "", 100, "abc"},
      {"a-b-c", "-", "+", 2, "a+b-c"},  // a match starting past the limit stays
      {"a-b-c", "-", "+", 1, "a-b-c"},
      {"A" + kSo + "\\", "\\", "/", 100, "A" + kSo + "/"},
      {"abc", "", "x", 100, "abc"},
  };
  for (Row& row : rows) {
    // The text is changed in place, so the buffer needs room for the grown text and not just for
    // the input.
    char buffer[64];
    std::strcpy(buffer, row.buffer.c_str());
    EXPECT_EQ(ExZqStrChange(context(), buffer, row.search, row.replacement, row.limit),
              static_cast<int32_t>(row.result.size()))
        << row.buffer;
    EXPECT_EQ(std::string(buffer), row.result);
  }
}

TEST_F(StringOperations, ChangeRefusesAResultPastTheWorkArea) {
  // 4,100 dashes would become 8,200 bytes, and 4,095 become 8,190. The 9,000-byte buffers could
  // hold either result, which leaves the work area as the reason for the refusal.
  std::string grown(4100, '-');
  std::string buffer = grown;
  buffer.resize(9000, '\0');
  EXPECT_EQ(ExZqStrChange(context(), buffer.data(), "-", "==", 9000), -1);
  EXPECT_EQ(std::string(buffer.c_str()), grown);  // unchanged
  std::string fits(4095, '-');
  fits.resize(9000, '\0');
  EXPECT_EQ(ExZqStrChange(context(), fits.data(), "-", "==", 9000), 8190);
}

TEST_F(StringOperations, CheckChar) {
  // The text has to consist of whole repeats of the pattern: 4 bytes of "abab" are two repeats, 3
  // bytes stop inside the second.
  EXPECT_EQ(ExZqStrCheckChar("abab", "ab", 4), 1);
  EXPECT_EQ(ExZqStrCheckChar("abab", "ab", 3), 0);
  EXPECT_EQ(ExZqStrCheckChar("abac", "ab", 4), 0);
  EXPECT_EQ(ExZqStrCheckChar("x", "ab", 0), 1);
  EXPECT_EQ(ExZqStrCheckChar(std::string(3, '\0').c_str(), "", 3), 1);
}

TEST_F(StringOperations, TrailingSpaces) {
  const std::string text = "AB" + kIdeographicSpace + " ";
  // The result is the length left, not the number of spaces: 5 bytes less a two-byte and a
  // one-byte space leave 2.
  EXPECT_EQ(ExZqStrCntBackSpace(context(), text.c_str(), 5), 2);
  EXPECT_EQ(ExZqStrCntBackSpace(context(), "AB\xFF\x23\xFF\x30", 6), 2);  // the ideographic space escape
  EXPECT_EQ(ExZqStrCntBackSpace(context(), "AB\xFF\x01\x81\x40", 6), 2);  // the system-code space escape
  EXPECT_EQ(ExZqStrCntBackSpace(context(), "A B", 3), 3);
  EXPECT_EQ(ExZqStrCntBackSpace(context(), "AB  ", 3), 2);
  EXPECT_EQ(ExZqStrCntBackSpace(context(), "AB\0  ", 5), 2);  // a terminator ends the walk

  // All spaces: 0, or one space kept when asked, with the fact recorded.
  EXPECT_EQ(ExZqStrCntBackSpace(context(), "   ", 3), 0);
  // 2 asks for the recorded fact, 0 turns keeping on, 1 turns it off, and 3 is refused with -1.
  // The setting and the record last from call to call, so the order of these lines matters.
  EXPECT_EQ(ExZqStrAllSpaceCtl(context(), 2), 0);
  EXPECT_EQ(ExZqStrAllSpaceCtl(context(), 0), 0);
  EXPECT_EQ(ExZqStrCntBackSpace(context(), "   ", 3), 1);
  EXPECT_EQ(ExZqStrAllSpaceCtl(context(), 2), 1);
  // The space kept is the first one, here two bytes long.
  EXPECT_EQ(ExZqStrCntBackSpace(context(), (kIdeographicSpace + " ").c_str(), 3), 2);
  EXPECT_EQ(ExZqStrCntBackSpace(context(), "A ", 2), 1);
  EXPECT_EQ(ExZqStrAllSpaceCtl(context(), 2), 0);
  EXPECT_EQ(ExZqStrAllSpaceCtl(context(), 1), 0);
  EXPECT_EQ(ExZqStrCntBackSpace(context(), "   ", 3), 0);
  EXPECT_EQ(ExZqStrAllSpaceCtl(context(), 3), -1);

  char target[16];
  EXPECT_EQ(ExZqStrDelBackSpace(context(), target, text.c_str(), 5), 2);
  EXPECT_EQ(std::string(target), "AB");
}

TEST_F(StringOperations, LeadingSpaces) {
  char target[16];
  EXPECT_EQ(ExZqStrDelFrontSpace(context(), target, "  AB", 4), 2);
  EXPECT_EQ(std::string(target), "AB");
  EXPECT_EQ(ExZqStrDelFrontSpace(context(), target, (kIdeographicSpace + " A B").c_str(), 6), 3);
  EXPECT_EQ(std::string(target), "A B");
  std::memset(target, 'x', sizeof target);
  EXPECT_EQ(ExZqStrDelFrontSpace(context(), target, "    ", 4), 0);
  EXPECT_EQ(target[0], '\0');
  EXPECT_EQ(ExZqStrDelFrontSpace(context(), target, "  \0A", 4), 0);
}

TEST_F(StringOperations, CheckSpace) {
  struct Row {
    // A std::string carries its length, because the first row holds null bytes. Here they pass as
    // blanks, while in the trimming calls a null ends the text.
    std::string text;
    uint8_t code_set;
    int32_t result;
  } rows[] = {
      {std::string(" \0 \0  \0 ", 8), 0xFF, 1},
      {kIdeographicSpace + "  ", 0xFF, 1},
      {kIdeographicSpace + "  ", 0, 0},  // the double-byte space counts for the system code only
      {"\xFF\x01\x81\x40  ", 0xFF, 1},
      {"\xFF\x01\x81\x40  ", 0, 1},
      {"\xFF\x23\xFF\x30  ", 10, 1},
      {"\xFF\x23\xFF\x30  ", 0xFF, 0},
      {"  a ", 0xFF, 0},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ExZqStrCheckSpace(context(), row.text.data(), static_cast<int32_t>(row.text.size()), row.code_set),
              row.result)
        << int(row.code_set);
  }
  // A length of 0 is not "all spaces", whereas ExZqStrCheckChar accepts a length of 0.
  EXPECT_EQ(ExZqStrCheckSpace(context(), "  ", 0, 0xFF), 0);
}

TEST_F(StringOperations, CheckSpaceRefusesTextsPastTheWorkArea) {
  const std::string spaces(9000, ' ');
  EXPECT_EQ(ExZqStrCheckSpace(context(), spaces.c_str(), 8191, 0xFF), 1);
  EXPECT_EQ(ExZqStrCheckSpace(context(), spaces.c_str(), 8192, 0xFF), 0);
  EXPECT_EQ(ExZqStrCheckSpace(context(), spaces.c_str(), 9000, 0xFF), 0);
}

TEST_F(StringOperations, CharacterCounts) {
  set_wide(0x00E9);
  struct Row {
    // The second row is A, the pair 82 A0 and the single byte B1: two narrow, one wide. The
    // eight-byte text is the surrogate pair D840 DC00 in two escapes; it counts as one character,
    // and only if all 8 bytes lie within n.
    std::string text;
    int32_t n;
    int32_t total, narrow, wide;        // by byte class
    int32_t narrow_ucs2, wide_ucs2;     // by Unicode width
  } rows[] = {
      {"AB", 2, 2, 2, 0, 2, 0},
      {"A\x82\xA0\xB1", 4, 3, 2, 1, 3, 0},  // the kana U+3042 is narrow in an empty bitmap
      {"A\x82\xA0", 2, 1, 1, 0, 1, 0},      // a character passing n is not counted
      {"\xFF\xA2\xE9\xFF", 4, 1, 1, 0, 0, 1},
      {"\xFF\x21\x42\x30", 4, 1, 0, 1, 1, 0},
      {std::string("\xFF\x24\x40\xD8\xFF\x25\x00\xDC", 8), 8, 1, 0, 1, 0, 1},
      {std::string("\xFF\x24\x40\xD8\xFF\x25\x00\xDC", 8), 6, 0, 0, 0, 0, 0},
      {"", 0, 0, 0, 0, 0, 0},
  };
  for (const Row& row : rows) {
    // Starting from -1 shows that both counts are written even when the total is 0.
    int32_t narrow = -1, wide = -1;
    EXPECT_EQ(ExZqStrCharCount(context(), row.text.data(), row.n, &narrow, &wide), row.total) << row.text;
    EXPECT_EQ(narrow, row.narrow) << row.text;
    EXPECT_EQ(wide, row.wide) << row.text;
    EXPECT_EQ(ExZqStrCharCountUCS2(context(), row.text.data(), row.n, &narrow, &wide), row.total) << row.text;
    EXPECT_EQ(narrow, row.narrow_ucs2) << row.text;
    EXPECT_EQ(wide, row.wide_ucs2) << row.text;
  }
}

}  // namespace
