// The option names offered for selection, by language and thread mode.

#include <gtest/gtest.h>

#include <algorithm>

#include "setup/envsetup/file/option_names.h"

namespace {

// An exact comparison: case and the leading "@" count.
bool offers(const std::vector<std::u16string_view>& names, std::u16string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(OptionNames, OfferedByLanguageAndSelectionBit) {
  // The sums below start from these totals, so a name added to either table changes this test in
  // several places.
  EXPECT_EQ(envsetup::main_option_names().size(), 84u);
  EXPECT_EQ(envsetup::thread_option_names().size(), 4u);
  auto english = envsetup::offered_option_names(envsetup::kEnglishOption, envsetup::kSelectionMask, false);
  auto japanese = envsetup::offered_option_names(envsetup::kJapaneseOption, envsetup::kSelectionMask, false);
  auto threads = envsetup::offered_option_names(envsetup::kEnglishOption, envsetup::kSelectionMask, true);
  // 84 less 18 leaves 66 names for English; the Japanese list below has 84 less 9, so 75.
  EXPECT_EQ(english.size(), 84u - 8 - 2 - 4 - 4);  // 0x83 never; 0x31, 0x11, 0x51 Japanese only
  EXPECT_EQ(japanese.size(), 84u - 8 - 1);        // 0x83 never; 0xF2 English only
  // Thread mode adds its four names to the 66, which makes 70. They follow the main names, as the
  // check of the last name shows.
  EXPECT_EQ(threads.size(), english.size() + 4);
  EXPECT_TRUE(offers(english, u"@ZEV_FILE_DUP_CLOSE"));
  EXPECT_FALSE(offers(japanese, u"@ZEV_FILE_DUP_CLOSE"));
  EXPECT_TRUE(offers(japanese, u"@ZEV_PSFILE_ZUB"));
  EXPECT_FALSE(offers(english, u"@ZEV_PSFILE_ZUB"));
  EXPECT_FALSE(offers(japanese, u"@ZEV_DECIMAL_OPTION"));
  EXPECT_FALSE(offers(english, u"@ZEV_THREAD_MODE"));
  EXPECT_EQ(threads.back(), u"@ZEV_SSIN_FILE");
}

}  // namespace
