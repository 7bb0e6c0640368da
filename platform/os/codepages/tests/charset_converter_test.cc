#include "platform/os/codepages/charset_converter.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/os/codepages/code_page.h"

namespace platform::os {
namespace {

TEST(CharsetConverterTest, ConvertsWholeTextsAndReportsBadInput) {
  CharsetConverter to_utf8("UTF-8", "CP932");
  ASSERT_TRUE(to_utf8.valid());
  EXPECT_EQ(to_utf8.convert_all("A\x88\x9f"), std::string("A\xe4\xba\x9c"));
  EXPECT_EQ(to_utf8.convert_all("\x88"), std::nullopt);  // cut-off character

  // A stateful target gets its closing sequence.
  CharsetConverter to_jis("ISO-2022-JP", "EUC-JP");
  EXPECT_EQ(to_jis.convert_all("\xb0\xa1"), std::string("\x1b$B0!\x1b(B"));

  EXPECT_FALSE(CharsetConverter("no-such-set", "UTF-8").valid());
}

TEST(CharsetConverterTest, StepwiseConversionStopsWhenTheOutputIsFull) {
  CharsetConverter converter("UTF-16BE", "UTF-8");
  const char* in = "ab";
  size_t in_left = 2;
  char buffer[2];
  char* out = buffer;
  size_t out_left = sizeof buffer;
  EXPECT_EQ(converter.convert(in, in_left, out, out_left), CharsetConverter::Status::kNoRoom);
  EXPECT_EQ(in_left, 1u);
  EXPECT_EQ(out_left, 0u);
}

// The code-page conversions reuse one converter per thread and charset pair:
// a failed or cut-off conversion must leave nothing behind for the next one,
// and each thread converts on its own.
TEST(CodePageConversionTest, EachConversionStartsAfresh) {
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(utf8_to_utf16("\xe4\xba"), std::nullopt);  // cut-off character
    EXPECT_EQ(utf8_to_utf16("\xe4\xba\x9c"), std::u16string(u"\u4e9c"));
    EXPECT_EQ(utf16_to_utf8(u"\xd800"), std::nullopt);  // lone surrogate
    EXPECT_EQ(utf16_to_utf8(u"A\u00e9"), std::string("A\xc3\xa9"));
  }
  std::optional<std::u16string> in_thread;
  std::thread([&] { in_thread = utf8_to_utf16("\xc3\xa9"); }).join();
  EXPECT_EQ(in_thread, std::u16string(u"\u00e9"));
}

}  // namespace
}  // namespace platform::os
