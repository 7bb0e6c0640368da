// Every message the file utility issues has a text in both languages of its
// message library, and both texts take the same inserts: a place missing
// from one language would drop what the caller passed.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/os/codepages/charset_converter.h"
#include "testing/scoped_env.h"
#include "testing/string_tables.h"
#include "testing/temp_dir.h"
#include "testing/tree_paths.h"

namespace {

// The numbers the utility's code issues (0 is a command's usage text):
// ranges of message numbers, both ends included.
const std::pair<uint32_t, uint32_t> kIssued[] = {
    {0, 0},       {1002, 1004}, {1007, 1009}, {1016, 1047}, {1054, 1124}, {1126, 1138},
    {1140, 1159}, {1165, 1181}, {1196, 1201},
};

class MessageLanguagesTest : public testing::Test {
 protected:
  void SetUp() override {
    english_ = platform::os::load_library(testing_support::built(FILETOOLMSG_E_FILE));
    japanese_ = platform::os::load_library(testing_support::built(FILETOOLMSG_J_FILE));
    ASSERT_TRUE(english_ && japanese_) << platform::os::last_library_error();
  }
  void TearDown() override {
    for (auto library : {english_, japanese_}) {
      if (library) platform::os::free_library(library);
    }
  }
  platform::os::LibraryHandle english_ = nullptr;
  platform::os::LibraryHandle japanese_ = nullptr;
};

TEST_F(MessageLanguagesTest, EachIssuedMessageHasBothTextsWithTheSameInserts) {
  auto english = testing_support::string_table(english_);
  auto japanese = testing_support::string_table(japanese_);
  platform::os::CharsetConverter from_ansi("UTF-8", "CP932");
  for (auto [first, last] : kIssued) {
    for (uint32_t number = first; number <= last; ++number) {
      ASSERT_TRUE(english.count(number)) << "message " << number << " has no English text";
      ASSERT_TRUE(japanese.count(number)) << "message " << number << " has no Japanese text";
      // The utility reads its texts as ANSI text (Shift-JIS).
      auto shown = from_ansi.convert_all(japanese[number]);
      ASSERT_TRUE(shown) << "the Japanese text of message " << number << " is not in code page 932";
      EXPECT_EQ(testing_support::digit_places(english[number]), testing_support::digit_places(*shown))
          << "message " << number << ": " << english[number] << " / " << *shown;
    }
  }
}

TEST_F(MessageLanguagesTest, BothLanguagesHoldTheSameMessages) {
  std::set<uint32_t> english_ids, japanese_ids;
  for (const auto& [id, text] : testing_support::string_table(english_)) english_ids.insert(id);
  for (const auto& [id, text] : testing_support::string_table(japanese_)) japanese_ids.insert(id);
  EXPECT_EQ(english_ids, japanese_ids);
}

// The library the utility loads by name holds the user's language.
TEST_F(MessageLanguagesTest, TheLoadedLibraryHoldsTheUsersLanguage) {
  testing_support::TempDir store;
  testing_support::ScopedEnv machine("COBPLAT_REGISTRY_MACHINE", store.path().c_str());
  struct Case {
    const char* locale;
    const char* setting;
    platform::os::LibraryHandle expected;
  } cases[] = {{"ja_JP.UTF-8", nullptr, japanese_}, {"C", nullptr, english_}, {"ja_JP.UTF-8", "E", english_},
               {"C", "J", japanese_}};
  for (const Case& c : cases) {
    testing_support::ScopedEnv all("LC_ALL", c.locale);
    testing_support::ScopedEnv setting("COBPLAT_LANGUAGE", c.setting);
    platform::os::LibraryHandle chosen = platform::os::load_library(testing_support::built(FILETOOLMSG_FILE));
    ASSERT_NE(chosen, nullptr) << platform::os::last_library_error();
    EXPECT_EQ(testing_support::string_table(chosen), testing_support::string_table(c.expected)) << c.locale;
    platform::os::free_library(chosen);
  }
}

}  // namespace
