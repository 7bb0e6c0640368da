/*
 * Exercises a character-set converter on whole texts and one step at a time, where the caller's
 * pointers and counts carry the progress.
 */
#include "platform/os/charset_converter.h"

#include <gtest/gtest.h>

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
  // In UTF-16BE "a" takes two bytes, which fill the buffer, so "b" stays unread: one input byte
  // left, no output room.
  EXPECT_EQ(converter.convert(in, in_left, out, out_left), CharsetConverter::Status::kNoRoom);
  EXPECT_EQ(in_left, 1u);
  EXPECT_EQ(out_left, 0u);
}

}  // namespace
}  // namespace platform::os
