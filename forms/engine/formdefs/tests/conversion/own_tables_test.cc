// The converters' results on the cases that tell their rules apart, with
// the library stand-in alone (method 1), the own tables (method 2) and the
// library first (method 3): every path gives the same bytes.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "forms/engine/formdefs/tests/conversion/converter_runner.h"
#include "platform/codesets/ymk_tables.h"
#include "testing/scoped_env.h"

namespace {

using formdefs_testing::Converter;
using formdefs_testing::Outcome;
using formdefs_testing::run;

struct Case {
  const char* name;
  Converter converter;
  std::string source;
  uint16_t selector;
  uint8_t mode;
  int32_t result;
  std::string expected;
  // False where the library alone answers otherwise and the own tables take
  // over (methods 0 and 3): Shift JIS and EUC go through the code-set
  // converters, which know neither the user-defined rows of supplementary
  // EUC nor a substitute for the supplementary plane.
  bool library_agrees = true;
};

constexpr uint8_t kSingle = 1, kDouble = 2, kMixed = 3, kShifts = 0x10;

const Case kCases[] = {
    {"ymk space", ebymktosjis, "\x40\x40", 1, kDouble, 0, "\x81\x40"},
    {"sjis space", sjistoebymk, "\x81\x40", 1, kDouble, 0, "\x40\x40"},
    {"ymk kanji", ebymktosjis, "\xB0\xA1", 1, kDouble, 0, "\x88\x9F"},
    {"exchanged kanji", ebymktosjis, "\xB3\xC2", 1, kDouble, 0, "\xE5\x79"},
    {"exchanged kanji back", sjistoebymk, "\xE5\x79", 1, kDouble, 0, "\xB3\xC2"},
    {"user area", ebymktosjis, "\x80\xA1", 1, kDouble, 0, "\xF0\x40"},
    {"no jis equivalent", ebymktosjis, "\x41\xA1", 1, kDouble, 1, "\x81\x48"},
    {"ymk mixed", ebymktosjis, "\xC1\x28\xB0\xA1\x29\xC2", 2, kMixed, 0, "\x41\x88\x9F\x42"},
    {"sjis mixed", sjistoebymk, "\x41\x88\x9F\x42", 2, kMixed, 0, "\xC1\x28\xB0\xA1\x29\xC2"},
    {"sjis mixed ending in a pair", sjistoebymk, "\x41\x88\x9F", 2, kMixed, 0, "\xC1\x28\xB0\xA1\x29"},
    {"control sequence dropped", ebymktosjis, "\xB0\xA1\x30\xC0\xB0\xA1", 1, kDouble, 2, "\x88\x9F\x88\x9F"},
    {"control sequence c1 dropped", ebymktosjis, "\xB0\xA1\x30\xC1", 1, kDouble, 2, "\x88\x9F", false},
    {"control sequence in mixed text to euc", ebymktoeuc, "\xC1\x28\xB0\xA1\x30\xC0\x29\xC2", 2, kMixed | kShifts, 2,
     "\x41\xB0\xA1\x42"},
    {"zero byte in double-byte sjis", sjistoebymk, std::string("\x88\x9F\x00\x88\x9F", 5), 1, kDouble, 0,
     std::string("\xB0\xA1\x00\xB0\xA1", 5)},
    {"sjis byte without ymk substituted", sjistoebymk, "\xFD", 1, kSingle, 1, "?"},
    {"ymk byte without euc substituted", ebymktoeuc, "\x04", 1, kSingle, 1, "?"},
    {"ymk kana byte", ebymktosjis, "\x81", 1, kSingle, 0, "\xB1"},
    {"invalid ymk pair", ebymktosjis, "\x20\xA1", 1, kDouble, -1, ""},
    {"lead byte in single-byte sjis", sjistoebymk, "\x88", 1, kSingle, -1, ""},
    {"supplementary with shifts", ebymktoeuc, "\x41\xA1", 1, kDouble | kShifts, 0, "\x8F\xA1\xA1"},
    {"supplementary compact", ebymktoeuc, "\x41\xA1", 1, kDouble, 0, "\xA1\x21"},
    {"supplementary back", euctoebymk, "\x8F\xA1\xA1", 1, kDouble | kShifts, 0, "\x41\xA1"},
    {"compact supplementary back", euctoebymk, "\xA1\x21", 1, kDouble, 0, "\x41\xA1"},
    {"compact supplementary through the library", euctoebymk, "\xB0\x21", 1, kDouble, 0, "\x50\xA1"},
    {"compact supplementary from the library", ebymktoeuc, "\x50\xA1", 1, kDouble, 0, "\xB0\x21"},
    {"row 76", ebymktoeuc, "\x76\xA1", 1, kDouble, 0, "\xF7\xA1"},
    {"row f8", ebymktoeuc, "\xF8\xA1", 1, kDouble | kShifts, 0, "\x8F\xFE\xA1"},
    {"row f7 substituted", ebymktoeuc, "\xF7\xA1", 1, kDouble, 1, "\xA1\xA9"},
    {"ymk space to euc", ebymktoeuc, "\x40\x40", 1, kDouble, 0, "\xA1\xA1"},
    {"euc space to ymk", euctoebymk, "\xA1\xA1", 1, kDouble, 0, "\x40\x40"},
    {"euc kana to ymk", euctoebymk, "\x8E\xB1", 1, kSingle | kShifts, 0, "\x81"},
    {"ymk kana to euc", ebymktoeuc, "\x81", 1, kSingle | kShifts, 0, "\x8E\xB1"},
    {"sjis user area to euc", sjistoeuc, "\xF0\x40", 1, kDouble | kShifts, 0, "\x8F\xDD\xA1", false},
    {"sjis user area to compact euc", sjistoeuc, "\xF0\x40", 1, kDouble, 0, "\xDD\x21", false},
    {"euc user area to sjis", euctosjis, "\x8F\xDD\xA1", 1, kDouble | kShifts, 0, "\xF0\x40", false},
    {"compact user area to sjis", euctosjis, "\xDD\x21", 1, kDouble, 0, "\xF0\x40", false},
    {"supplementary to sjis substituted", euctosjis, "\x8F\xA1\xA1", 1, kDouble | kShifts, 1, "\x81\x48", false},
    {"euc pair with a low byte", euctosjis, "\xA1\x41", 1, kDouble | kShifts, -1, ""},
    {"sjis mixed to euc", sjistoeuc, "\x41\xB1\x88\x9F", 1, kMixed | kShifts, 0, "\x41\x8E\xB1\xB0\xA1"},
    {"euc mixed to sjis", euctosjis, "\x41\x8E\xB1\xB0\xA1", 1, kMixed | kShifts, 0, "\x41\xB1\x88\x9F"},
    {"euc mixed to ymk", euctoebymk, "\x41\xB0\xA1", 2, kMixed | kShifts, 0, "\xC1\x28\xB0\xA1\x29"},
    {"ymk mixed to euc", ebymktoeuc, "\xC1\x28\xB0\xA1\x29", 2, kMixed | kShifts, 0, "\x41\xB0\xA1"},
    {"table a own row", ebymktoeuc, "\x43\xEE", 1, kDouble, 0, "\xD1\xCB"},
    {"table a own row back", euctoebymk, "\xD1\xCB", 1, kDouble, 0, "\x43\xEE"},
    {"table a symbol", ebymktoeuc, "\x7F\xD3", 1, kDouble, 0, "\xA2\xBD"},
    {"table a exchanged kanji", ebymktoeuc, "\xC5\xF3", 1, kDouble | kShifts, 0, "\xDE\xB9"},
    {"table b", ebymktoeuc, "\xA2\xBA", 1, kDouble | kShifts, 0, "\x8F\xDC\xD0"},
    {"table b compact", ebymktoeuc, "\xA2\xBA", 1, kDouble, 0, "\xDC\x50"},
    {"table b back", euctoebymk, "\x8F\xDC\xD0", 1, kDouble | kShifts, 0, "\xA2\xBA"},
    {"table b row fa", ebymktoeuc, "\xFA\xAC", 1, kDouble | kShifts, 0, "\x8F\xD4\xA1"},
    {"table b row fa back", euctoebymk, "\xD4\x21", 1, kDouble, 0, "\xFA\xAC"},
    {"mixed compact ymk to euc", ebymktoeuc, "\xC1", 2, kMixed, -1, ""},
    {"mixed compact euc to ymk", euctoebymk, "\x41", 2, kMixed, -1, ""},
    {"mixed compact sjis to euc", sjistoeuc, "\x41", 2, kMixed, -1, ""},
    {"mixed compact euc to sjis", euctosjis, "\x41", 2, kMixed, -1, ""},
};

class ConverterCaseTest : public ::testing::TestWithParam<Case> {};

TEST_P(ConverterCaseTest, OwnTablesAndLibraryAgree) {
  const Case& c = GetParam();
  // The double-byte substitution fits the target: Shift JIS or EUC.
  const bool euc_target = c.converter == ebymktoeuc || c.converter == sjistoeuc;
  const char* double_substitute = euc_target ? "\xA1\xA9" : "\x81\x48";
  formdefs_testing::InstallFolder folder;
  folder.install(folder.library_folder());
  // A vector, not a choice between two initializer lists: the chosen list's
  // array would end with the condition's full expression, before the loop.
  const std::vector<uint8_t> methods = c.library_agrees ? std::vector<uint8_t>{1, 2, 3} : std::vector<uint8_t>{2, 3};
  for (uint8_t method : methods) {
    MiconvContext context{};
    const Outcome outcome = run(c.converter, c.source, c.selector, c.mode, method, context, 64, "?", double_substitute);
    EXPECT_EQ(outcome.result, c.result) << c.name << " method " << int{method};
    if (c.result >= 0) {
      EXPECT_EQ(outcome.bytes, c.expected) << c.name << " method " << int{method};
    }
    miconv_relase(&context);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ConverterCaseTest, ::testing::ValuesIn(kCases));

// Every YMK code of tables A and B goes to EUC and back to itself through
// the exports: the reverse table is their exact inverse.
TEST(EucTablesTest, EveryTableEntryComesBackWithBothMethods) {
  std::string ymk;
  size_t in_a = 0, in_b = 0;
  for (unsigned row = 0x41; row <= 0xFE; ++row) {
    for (unsigned cell = 0xA1; cell <= 0xFE; ++cell) {
      const auto euc = platform::codesets::table_euc_of_ymk(static_cast<uint16_t>(row << 8 | cell));
      if (!euc) continue;
      ++(euc->supplementary ? in_b : in_a);
      ymk += static_cast<char>(row);
      ymk += static_cast<char>(cell);
    }
  }
  EXPECT_EQ(in_a, 516u);
  EXPECT_EQ(in_b, 441u);
  formdefs_testing::InstallFolder folder;
  folder.install(folder.library_folder());
  for (uint8_t method : {1, 2}) {
    MiconvContext context{};
    const Outcome euc = run(ebymktoeuc, ymk, 1, kDouble | kShifts, method, context, 4096);
    ASSERT_EQ(euc.result, 0);
    EXPECT_EQ(euc.bytes.size(), 2 * in_a + 3 * in_b);
    EXPECT_EQ(run(euctoebymk, euc.bytes, 1, kDouble | kShifts, method, context, 4096), (Outcome{0, ymk}));
    miconv_relase(&context);
  }
}

TEST(SubstitutionTest, UnusableSubstitutionTextsGiveMinusTwo) {
  MiconvContext context{};
  // A YMK byte without a mapping and an empty single-byte substitution.
  EXPECT_EQ(run(ebymktosjis, "\x04", 1, kSingle, 2, context, 8, "", "\x81\x48").result, -2);
  // A single-byte substitution that is a Shift JIS lead byte.
  EXPECT_EQ(run(ebymktosjis, "\x04", 1, kSingle, 2, context, 8, "\x81", "\x81\x48").result, -2);
  // A double-byte substitution that is no Shift JIS pair.
  EXPECT_EQ(run(ebymktosjis, "\x41\xA1", 1, kDouble, 2, context, 8, "?", "ab").result, -2);
  EXPECT_EQ(run(euctosjis, "\x8F\xA1\xA1", 1, kDouble | kShifts, 2, context, 8, "?", "").result, -2);
  // The own tables know selectors 1 to 3 only.
  EXPECT_EQ(run(ebymktosjis, "\xC1", 4, kSingle, 2, context).result, -1);
}

// The own tables stop with -1 where a result would not fit, and write
// nothing past the capacity.
TEST(CapacityTest, OwnTablesNeverWritePastTheCapacity) {
  struct Short {
    Converter converter;
    std::string source;
    uint8_t mode;
    uint32_t capacity;
  };
  const Short cases[] = {
      {ebymktosjis, "\xB0\xA1\xB0\xA1", kDouble, 3},
      {sjistoebymk, "\x41\x88\x9F", kMixed, 4},  // the closing 0x29 does not fit
      {ebymktoeuc, "\x41\xA1", kDouble | kShifts, 2},
      {euctoebymk, "\xB0\xA1", kDouble, 1},
      {sjistoeuc, "\xB1", kSingle | kShifts, 1},
      {euctosjis, "\x8F\xA1\xA1", kDouble | kShifts, 1},  // the substitution does not fit
  };
  for (const Short& s : cases) {
    MiconvContext context{};
    const Outcome outcome = run(s.converter, s.source, 1, s.mode, 2, context, s.capacity);
    EXPECT_EQ(outcome.result, -1) << outcome.bytes;
    EXPECT_LE(outcome.bytes.size(), s.capacity);
  }
}

// Single characters to JIS, through the library's type 7 (8-bit JIS with
// its escape sequence) and by the own rules alike.
TEST(YmkToJisTest, CodesAndSubstitutions) {
  formdefs_testing::InstallFolder folder;
  folder.install(folder.library_folder());
  for (uint8_t method : {1, 2, 3}) {
    SCOPED_TRACE(int{method});
    MiconvContext context{};
    struct Code {
      uint8_t ymk[2];
      int32_t result;
      uint16_t jis;
    };
    const Code codes[] = {
        {{0xB3, 0xC2}, 0, 0x695A}, {{0x40, 0x40}, 0, 0x2121}, {{0x7C, 0xC0}, 0, 0x283A},
        {{0x80, 0xA1}, 0, 0x0021}, {{0x41, 0xA1}, 1, 0},
        {{0x41, 0x20}, -1, 0},
    };
    for (const Code& code : codes) {
      uint16_t jis = 0xEEEE;
      EXPECT_EQ(ymktojis(code.ymk, &jis, method, &context), code.result) << std::hex << int{code.ymk[0]};
      if (code.result == 0) {
        EXPECT_EQ(jis, code.jis) << std::hex << int{code.ymk[0]};
      }
    }
    const uint8_t user[] = {0x80, 0xA1}, own[] = {0x41, 0xA1}, kanji[] = {0xB0, 0xA1}, zero[] = {0, 0};
    uint16_t jis = 0xEEEE;
    // Two zero bytes are JIS 0 on the library path only.
    EXPECT_EQ(ymktojis(zero, &jis, method, &context), method == 2 ? -1 : 0);
    if (method != 2) {
      EXPECT_EQ(jis, 0);
    }
    const uint8_t substitution[] = {0x22, 0x2E};
    EXPECT_EQ(ymktojis2(kanji, &jis, substitution, method, &context), 0);
    EXPECT_EQ(jis, 0x3021);
    EXPECT_EQ(ymktojis2(user, &jis, substitution, method, &context), 1);
    EXPECT_EQ(std::memcmp(&jis, substitution, 2), 0);
    const uint8_t bad_substitution[] = {0x22, 0x80};
    EXPECT_EQ(ymktojis2(own, &jis, bad_substitution, method, &context), -2);
    EXPECT_EQ(ymktojis2(own, &jis, nullptr, method, &context), -2);
    EXPECT_EQ(ymktojis2(nullptr, &jis, substitution, method, &context), -1);
    miconv_relase(&context);
  }
}

// Every pair of a lead byte of code page 932 converts to one character as
// the platform's code-page conversion reads it: glibc's character where it
// has one, else the default character U+30FB (never a failure), so that
// 0x85 0x40, unassigned, is U+30FB. A lead byte at the end is U+30FB too.
TEST(SjisToUcs2Test, EveryDoubleBytePairGivesOneCharacter) {
  testing_support::ScopedEnv page("COBPLAT_ANSI_CODEPAGE", "932");
  iconv_t glibc = iconv_open("UTF-16BE", "CP932");
  ASSERT_NE(glibc, reinterpret_cast<iconv_t>(-1));
  size_t defaulted = 0;
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (lead >= 0xA0 && lead <= 0xDF) continue;
    for (int second = 0x40; second <= 0xFC; ++second) {
      uint8_t source[2] = {static_cast<uint8_t>(lead), static_cast<uint8_t>(second)};
      uint8_t target[8] = {}, reference[8] = {};
      uint32_t produced = 0;
      ASSERT_EQ(sjistoucs2(source, 2, target, 8, &produced, kMixed, nullptr, nullptr, 9), 0) << lead << " " << second;
      ASSERT_EQ(produced, 2u) << lead << " " << second;
      char* in = reinterpret_cast<char*>(source);
      char* out = reinterpret_cast<char*>(reference);
      size_t in_left = 2, out_left = sizeof reference;
      iconv(glibc, nullptr, nullptr, nullptr, nullptr);
      const bool mapped = iconv(glibc, &in, &in_left, &out, &out_left) != static_cast<size_t>(-1) && out_left == 6;
      if (!mapped) reference[0] = 0x30, reference[1] = 0xFB, ++defaulted;
      EXPECT_EQ(std::memcmp(target, reference, 2), 0) << std::hex << lead << " " << second;
    }
  }
  iconv_close(glibc);
  EXPECT_GT(defaulted, 0u);
  const uint8_t unassigned[] = {0x85, 0x40}, cut[] = {0x41, 0x88};
  uint8_t target[8] = {};
  uint32_t produced = 0;
  EXPECT_EQ(sjistoucs2(unassigned, 2, target, 8, &produced, kDouble, nullptr, nullptr, 12), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(target), produced), std::string("\xFB\x30", 2));
  EXPECT_EQ(sjistoucs2(cut, 2, target, 8, &produced, kMixed, nullptr, nullptr, 9), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(target), produced), std::string("\x00\x41\x30\xFB", 4));
}

TEST(SjisToUcs2Test, BothByteOrdersAndTheCapacity) {
  const uint8_t source[] = {0x41, 0x88, 0x9F};  // "A" and U+4E9C
  uint8_t target[8] = {};
  uint32_t produced = 0;
  EXPECT_EQ(sjistoucs2(source, 3, target, 8, &produced, kMixed, nullptr, nullptr, 9), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(target), produced), std::string("\x00\x41\x4E\x9C", 4));
  EXPECT_EQ(sjistoucs2(source, 3, target, 8, &produced, kMixed, nullptr, nullptr, 12), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(target), produced), std::string("\x41\x00\x9C\x4E", 4));
  EXPECT_EQ(sjistoucs2(source, 3, target, 3, &produced, kMixed, nullptr, nullptr, 9), -1);
  // Single-byte text is copied as it is, in either byte order.
  EXPECT_EQ(sjistoucs2(source, 3, target, 3, &produced, kSingle, nullptr, nullptr, 9), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(target), produced), "\x41\x88\x9F");
  EXPECT_EQ(sjistoucs2(source, 3, target, 2, &produced, kSingle, nullptr, nullptr, 9), -1);
  EXPECT_EQ(sjistoucs2(source, 3, target, 8, &produced, 5, nullptr, nullptr, 9), -1);
  EXPECT_EQ(sjistoucs2(source, 0, target, 8, &produced, 5, nullptr, nullptr, 9), 0);
}

}  // namespace
