// The English and the Japanese string library of each pair hold the same
// strings, dialogs and controls; the Japanese texts are translated, except
// the option names the runtime writes as they stand, and are stored in the
// code set their callers read.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/os/codepages/charset_converter.h"
#include "platform/os/codepages/code_page.h"
#include "testing/string_tables.h"
#include "testing/tree_paths.h"

namespace {

struct LibraryPair {
  const char* name;
  const char* english;
  const char* japanese;
  bool japanese_in_ansi;  // code page 932, for callers that read ANSI text
  std::set<uint32_t> keys;  // texts both languages share: option names, the console title
};

void PrintTo(const LibraryPair& pair, std::ostream* out) { *out << pair.name; }

const LibraryPair kPairs[] = {
    {"runcoretext", RUNCORETEXT_E_FILE, RUNCORETEXT_J_FILE, false, {58, 59, 60, 68}},
    {"embsqltext", EMBSQLTEXT_E_FILE, EMBSQLTEXT_J_FILE, true, {}},
};

class StringLibraryPairTest : public testing::TestWithParam<LibraryPair> {
 protected:
  void SetUp() override {
    english_ = platform::os::load_library(testing_support::built(GetParam().english));
    japanese_ = platform::os::load_library(testing_support::built(GetParam().japanese));
    ASSERT_TRUE(english_ && japanese_) << platform::os::last_library_error();
  }
  void TearDown() override {
    for (auto library : {english_, japanese_}) {
      if (library) platform::os::free_library(library);
    }
  }
  // A Japanese text in UTF-8, or nothing when it is not valid in its code set.
  std::optional<std::string> readable(const std::string& text) const {
    if (!GetParam().japanese_in_ansi) {
      return platform::os::utf8_to_utf16(text) ? std::optional<std::string>(text) : std::nullopt;
    }
    platform::os::CharsetConverter from_ansi("UTF-8", "CP932");
    return from_ansi.convert_all(text);
  }
  platform::os::LibraryHandle english_ = nullptr;
  platform::os::LibraryHandle japanese_ = nullptr;
};

TEST_P(StringLibraryPairTest, HoldTheSameStringsDialogsAndControls) {
  auto english = testing_support::string_table(english_);
  auto japanese = testing_support::string_table(japanese_);
  ASSERT_FALSE(english.empty());
  std::set<uint32_t> english_ids, japanese_ids;
  for (const auto& [id, text] : english) english_ids.insert(id);
  for (const auto& [id, text] : japanese) japanese_ids.insert(id);
  EXPECT_EQ(english_ids, japanese_ids);
  EXPECT_EQ(testing_support::dialog_shapes(english_), testing_support::dialog_shapes(japanese_));
}

TEST_P(StringLibraryPairTest, JapaneseTextsAreTranslatedAndReadable) {
  auto english = testing_support::string_table(english_);
  for (const auto& [id, text] : testing_support::string_table(japanese_)) {
    auto found = english.find(id);
    if (found == english.end()) continue;
    if (GetParam().keys.count(id)) {
      EXPECT_EQ(text, found->second) << "string " << id << " is a key";
      continue;
    }
    EXPECT_NE(text, found->second) << "string " << id << " is not translated";
    auto shown = readable(text);
    ASSERT_TRUE(shown) << "string " << id << " is not in the code set its callers read";
    EXPECT_TRUE(platform::os::utf8_to_utf16(*shown)) << id;
  }
}

INSTANTIATE_TEST_SUITE_P(BothPairs, StringLibraryPairTest, testing::ValuesIn(kPairs),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
