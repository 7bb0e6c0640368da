// Shift JIS texts converted a character at a time against iconv
// converting the whole text: the same UTF-8 and the same answer, for
// texts with codes iconv refuses, cut pairs and bytes outside the pairs,
// converted twice so that the second finds the kept characters.
#include "outside/pdfdrawing/sjis_text.h"

#include <gtest/gtest.h>

namespace {

TEST(SjisText, AsIconvConvertsTheWholeText) {
  const std::string texts[] = {
      "",
      "A00001 \x95\x69\x96\xBC\x8A\xBF",       // ASCII, a blank, 品名漢
      "\xB1\xB2\xB3\xDE",                      // half-width katakana
      "\x81\x40\x82\xA0\x83\x41",              // the ideographic space, kana
      "AB\xF0\x40" "CD",                       // a user-defined code between others
      "\x88\x9F\x81",                          // a lead byte cut from its pair
      "x\x81\x20y",                            // a lead byte before a byte no pair ends in
      "\x80\xA0\xFD\xFE\xFF",                  // bytes outside the pairs
      std::string("a\0b", 3),
  };
  meta2pdf::SjisToUtf8 characters;
  for (int round = 0; round < 2; ++round)
    for (const std::string& text : texts) {
      SCOPED_TRACE(testing::PrintToString(text));
      std::string whole, kept;
      const bool converted = meta2pdf::Converter("UTF-8", "CP932").convert(text, &whole);
      EXPECT_EQ(characters.convert(text, &kept), converted);
      EXPECT_EQ(kept, whole);
    }
}

}  // namespace
