// FU0UNICV against Python's codecs (the expected bytes below are
// Python's "utf-16-le", "utf-8" and "cp932" encodings of the same texts)
// and against glibc's iconv.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "files/tools/filetools.h"
#include "files/tools/tests/code_set_fixture.h"
#include "testing/scoped_env.h"

namespace {

using filetools_testing::unhex_bytes;
std::string unhex(const std::string& hex) { return unhex_bytes(hex); }

// Converts through FU0UNICV; `result` receives its answer.
std::string unicv(int32_t direction, const std::string& source, int32_t& result, uint32_t capacity = 256) {
  std::vector<char> target(capacity);
  uint32_t source_length = static_cast<uint32_t>(source.size());
  uint32_t target_length = capacity;
  result = FU0UNICV(direction, source.data(), &source_length, target.data(), &target_length);
  return std::string(target.data(), target_length);
}

std::string through_iconv(const char* to, const char* from, const std::string& text) {
  iconv_t conversion = iconv_open(to, from);
  std::string out(text.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(text.data());
  size_t in_left = text.size();
  char* out_cursor = out.data();
  size_t out_left = out.size();
  size_t done = iconv(conversion, &in, &in_left, &out_cursor, &out_left);
  iconv_close(conversion);
  EXPECT_NE(done, static_cast<size_t>(-1));
  out.resize(out.size() - out_left);
  return out;
}

class UnicodeConversion : public ::testing::Test {
  testing_support::ScopedEnv code_page_{"COBPLAT_ANSI_CODEPAGE", "932"};
};

// "Aあ漢字ｶ①" in Python's three encodings.
const std::string kUtf16 = unhex("41004230226f575b76ff6024");
const std::string kUtf8 = unhex("41e38182e6bca2e5ad97efbdb6e291a0");
const std::string kCp932 = unhex("4182a08abf8e9ab68740");

TEST_F(UnicodeConversion, AllFourDirectionsMatchPythonAndIconv) {
  int32_t result = -9;
  EXPECT_EQ(unicv(1, kUtf16, result), kCp932);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(unicv(2, kCp932, result), kUtf16);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(unicv(3, kUtf16, result), kUtf8);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(unicv(4, kUtf8, result), kUtf16);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(kUtf8, through_iconv("UTF-8", "UTF-16LE", kUtf16));
  EXPECT_EQ(kCp932, through_iconv("CP932", "UTF-16LE", kUtf16));
  // A character beyond the basic plane travels as a surrogate pair.
  EXPECT_EQ(unicv(3, unhex("3dd800de"), result), unhex("f09f9880"));
  EXPECT_EQ(unicv(4, unhex("f09f9880"), result), unhex("3dd800de"));
}

TEST_F(UnicodeConversion, UnconvertibleCharactersBecomeUnderscoreAndMinusOne) {
  int32_t result = 0;
  // "xéy": cp932 has no é (Python's encoder refuses it too).
  EXPECT_EQ(unicv(1, unhex("7800e9007900"), result), "x_y");
  EXPECT_EQ(result, -1);
}

TEST_F(UnicodeConversion, BadArgumentsAndFailures) {
  int32_t result = 0;
  unicv(1, "abc", result);  // odd UTF-16 length
  EXPECT_EQ(result, -1);
  unicv(3, "abc", result);
  EXPECT_EQ(result, -1);
  unicv(0, "ab", result);
  EXPECT_EQ(result, -1);
  unicv(5, "ab", result);
  EXPECT_EQ(result, -1);
  unicv(4, unhex("ff41"), result);  // not UTF-8
  EXPECT_EQ(result, 1113);
  unicv(2, unhex("82"), result);  // a lead byte alone
  EXPECT_EQ(result, 1113);
  unicv(4, kUtf8, result, 4);  // too small a target
  EXPECT_EQ(result, 122);
  uint32_t length = 2;
  EXPECT_EQ(FU0UNICV(4, nullptr, &length, &length, &length), -1);
  EXPECT_EQ(FU0UNIUS(), 1);
}

TEST_F(UnicodeConversion, ZeroLengthReadsUpToTheTerminator) {
  const char16_t wide[] = u"AB";
  char target[8] = {};
  uint32_t source_length = 0;
  uint32_t target_length = sizeof target;
  ASSERT_EQ(FU0UNICV(3, wide, &source_length, target, &target_length), 0);
  EXPECT_EQ(source_length, 4u);
  EXPECT_EQ(std::string(target, target_length), "AB");
}

}  // namespace
