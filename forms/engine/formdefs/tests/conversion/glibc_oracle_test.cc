// Every JIS X 0208 character, Shift JIS to YMK to EUC and back, with the own
// tables and with the library stand-in alone, against glibc's SHIFT_JIS and
// EUC-JP; and every single byte of both YMK tables both ways.
#include <gtest/gtest.h>

#include <iconv.h>

#include <optional>
#include <string>

#include "forms/engine/formdefs/tests/conversion/converter_runner.h"
#include "platform/codesets/ymk_tables.h"

namespace {

using formdefs_testing::run;

// What glibc makes of `text` (nothing when it refuses it).
std::optional<std::string> glibc(const char* to, const char* from, const std::string& text) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out(text.size() * 4 + 8, '\0');
  char* in = const_cast<char*>(text.data());
  char* o = out.data();
  size_t in_left = text.size(), out_left = out.size();
  const size_t r = iconv(cd, &in, &in_left, &o, &out_left);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1)) return std::nullopt;
  out.resize(out.size() - out_left);
  return out;
}

// Every JIS X 0208 character glibc knows, in Shift JIS.
std::string every_jis_character() {
  std::string text;
  for (int row = 0x21; row <= 0x74; ++row) {
    for (int cell = 0x21; cell <= 0x7E; ++cell) {
      const std::string euc{static_cast<char>(row | 0x80), static_cast<char>(cell | 0x80)};
      if (auto sjis = glibc("SHIFT_JIS", "EUC-JP", euc)) text += *sjis;
    }
  }
  return text;
}

class GlibcOracleTest : public ::testing::TestWithParam<int> {};

TEST_P(GlibcOracleTest, JisCharactersThroughYmkMatchGlibc) {
  const uint8_t method = static_cast<uint8_t>(GetParam());
  const std::string sjis = every_jis_character();
  ASSERT_GT(sjis.size(), 2 * 6800u);
  const auto euc = glibc("EUC-JP", "SHIFT_JIS", sjis);
  ASSERT_TRUE(euc);
  const uint32_t room = static_cast<uint32_t>(sjis.size() * 2);
  constexpr uint8_t kDoubleShifts = 0x12;
  formdefs_testing::InstallFolder folder;
  folder.install(folder.library_folder());
  MiconvContext context{};
  const auto ymk = run(sjistoebymk, sjis, 1, 2, method, context, room);
  ASSERT_EQ(ymk.result, 0);
  // Each pair of YMK has its JIS code, the exchanged kanji and the
  // exception table applied.
  for (size_t i = 0; i < ymk.bytes.size(); i += 2) {
    const uint16_t code = static_cast<uint16_t>(static_cast<uint8_t>(ymk.bytes[i]) << 8 |
                                                static_cast<uint8_t>(ymk.bytes[i + 1]));
    const uint16_t jis = static_cast<uint16_t>((static_cast<uint8_t>((*euc)[i]) << 8 |
                                                static_cast<uint8_t>((*euc)[i + 1])) & 0x7F7F);
    uint16_t expected = 0;
    if (const auto exception = platform::codesets::exception_ymk_of_jis(jis)) expected = *exception;
    else expected = jis == 0x2121 ? 0x4040 : static_cast<uint16_t>(jis | 0x8080);
    ASSERT_EQ(code, expected) << std::hex << "JIS " << jis;
  }
  EXPECT_EQ(run(ebymktoeuc, ymk.bytes, 1, kDoubleShifts, method, context, room).bytes, *euc);
  EXPECT_EQ(run(ebymktosjis, ymk.bytes, 1, 2, method, context, room).bytes, sjis);
  // Back from EUC, the reverse table of A and B takes the codes it holds to
  // YMK's own rows.
  std::string ymk_back = ymk.bytes;
  for (size_t i = 0; i < ymk_back.size(); i += 2) {
    const uint16_t code = static_cast<uint16_t>(static_cast<uint8_t>((*euc)[i]) << 8 | static_cast<uint8_t>((*euc)[i + 1]));
    if (const auto own = platform::codesets::table_ymk_of_euc(code, false)) {
      ymk_back[i] = static_cast<char>(*own >> 8);
      ymk_back[i + 1] = static_cast<char>(*own);
    }
  }
  EXPECT_EQ(run(euctoebymk, *euc, 1, kDoubleShifts, method, context, room).bytes, ymk_back);
  EXPECT_EQ(run(sjistoeuc, sjis, 1, kDoubleShifts, method, context, room), (formdefs_testing::Outcome{0, *euc}));
  EXPECT_EQ(run(euctosjis, *euc, 1, kDoubleShifts, method, context, room), (formdefs_testing::Outcome{0, sjis}));
  miconv_relase(&context);
}

INSTANTIATE_TEST_SUITE_P(Methods, GlibcOracleTest, ::testing::Values(1, 2));

TEST_P(GlibcOracleTest, EverySingleByteEntryBothWaysAndHalfWidthKana) {
  const uint8_t method = static_cast<uint8_t>(GetParam());
  formdefs_testing::InstallFolder folder;
  folder.install(folder.library_folder());
  MiconvContext context{};
  for (uint16_t selector : {1, 2}) {
    const bool kana = selector == 1;
    for (int b = 0; b < 256; ++b) {
      // The library is not told the text form: it reads these as the shift
      // bytes of mixed text.
      if (method == 1 && (b == 0x28 || b == 0x29)) continue;
      const auto sjis = platform::codesets::ymk_single_to_sjis(static_cast<uint8_t>(b), kana);
      const std::string ymk(1, static_cast<char>(b));
      const auto forward = run(ebymktosjis, ymk, selector, 1, method, context, 4, "?");
      if (!sjis) {
        EXPECT_EQ(forward, (formdefs_testing::Outcome{1, "?"})) << b;
        continue;
      }
      ASSERT_EQ(forward, (formdefs_testing::Outcome{0, std::string(1, static_cast<char>(*sjis))})) << b;
      EXPECT_EQ(run(sjistoebymk, forward.bytes, selector, 1, method, context, 4).bytes, ymk) << b;
      if (*sjis >= 0xA1 && *sjis <= 0xDF) {
        // Half-width katakana: EUC with its single shift, as glibc writes it.
        const auto euc = glibc("EUC-JP", "SHIFT_JIS", forward.bytes);
        ASSERT_TRUE(euc);
        EXPECT_EQ(run(ebymktoeuc, ymk, selector, 0x11, method, context, 4).bytes, *euc) << b;
        EXPECT_EQ(run(euctoebymk, *euc, selector, 0x11, method, context, 4).bytes, ymk) << b;
      }
    }
  }
  // The kana table also takes 0xA0 to the space.
  EXPECT_EQ(run(sjistoebymk, "\xA0", 1, 1, method, context).bytes, "\x40");
  miconv_relase(&context);
}

}  // namespace
