// Each issued message has a text in both languages, and each text takes
// the places its inserts fill: the caller's, the process text, the location.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/libraries/dynamic_library.h"
#include "platform/os/libraries/resources.h"
#include "platform/os/messages/message_format.h"
#include "platform/os/codepages/code_page.h"
#include "runtime/core/messages/issued_messages.h"
#include "testing/tree_paths.h"

namespace {

struct Language {
  const char* name;
  const char* file;
};
const Language kLanguages[] = {{"English", RUNMESSAGES_E_FILE}, {"Japanese", RUNMESSAGES_J_FILE}};

std::string digits(uint16_t number) {
  char text[8];
  std::snprintf(text, sizeof text, "%04u", number);
  return text;
}

// The places %1 .. %99 a text refers to; %% and the other escapes are not
// places.
std::set<int> places(const std::string& text) {
  std::set<int> found;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '%') continue;
    char next = text[++i];
    if (next < '1' || next > '9') continue;
    int number = next - '0';
    if (i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9') number = number * 10 + (text[++i] - '0');
    found.insert(number);
  }
  return found;
}

class MessageTextsTest : public testing::TestWithParam<Language> {
 protected:
  void SetUp() override {
    library_ = platform::os::load_library(testing_support::built(GetParam().file));
    ASSERT_NE(library_, nullptr) << platform::os::last_library_error();
  }
  void TearDown() override {
    if (library_) platform::os::free_library(library_);
  }
  std::optional<std::string> text(uint16_t number) const {
    auto identifier = platform::os::load_data_word(library_, "MSGID_" + digits(number));
    if (!identifier) return std::nullopt;
    return platform::os::load_message_text(library_, *identifier);
  }
  platform::os::LibraryHandle library_ = nullptr;
};

// The most inserts any library passes with each number: a call with fewer
// inserts has its process text and location moved up into the places the
// others fill, which still reads well; a call with more would lose them.
std::map<uint16_t, int> most_inserts() {
  std::map<uint16_t, int> most;
  for (const auto& message : runcore::issued_messages()) {
    int& inserts = most[message.number];
    inserts = std::max(inserts, int(message.inserts));
  }
  return most;
}

TEST(IssuedMessagesTest, NumbersAreNumberedMessages) {
  for (const auto& message : runcore::issued_messages()) {
    // Four digits, but for the debugger engine's five-digit ones: the query
    // refusals 53248-53270, the named position qualified by a unit, 13312,
    // and the SET operand that is not an assignment, 61440.
    const bool engine = std::string_view(message.issuer) == "debugengine";
    const bool query_refusal = engine && ((message.number >= 53248 && message.number <= 53270) ||
                                          message.number == 13312 || message.number == 61440);
    EXPECT_TRUE(message.number > 0 && (message.number < 10000 || query_refusal))
        << message.issuer << " " << message.number;
    EXPECT_LE(message.inserts, 8) << message.issuer << " " << message.number;
  }
}

TEST_P(MessageTextsTest, EachIssuedMessageHasATextThatTakesItsInserts) {
  for (auto [number, inserts] : most_inserts()) {
    auto found = text(number);
    if (!found) {
      ADD_FAILURE() << "message " << number << " has no text";
      continue;
    }
    std::string identifier = "QTR" + digits(number);
    EXPECT_EQ(found->substr(0, identifier.size()), identifier) << *found;
    // The letter after the digits, a hyphen, then the severity letter or an
    // insert that supplies it.
    const size_t hyphen = identifier.size() + 1;
    ASSERT_GE(found->size(), hyphen + 2) << *found;
    EXPECT_EQ((*found)[hyphen], '-') << *found;
    EXPECT_NE(std::string("IWESU%").find((*found)[hyphen + 1]), std::string::npos) << *found;

    std::set<int> wanted;
    for (int place = 1; place <= inserts + 2; ++place) wanted.insert(place);
    std::set<int> taken = places(*found);
    taken.erase(11);
    EXPECT_EQ(taken, wanted) << "message " << number << " with " << inserts << " inserts: " << *found;

    auto wide = platform::os::utf8_to_utf16(*found);
    ASSERT_TRUE(wide) << "message " << number << " is not UTF-8";
    std::vector<std::u16string> samples(11, u"x");
    EXPECT_TRUE(platform::os::format_message(*wide, samples, 1600)) << *found;
  }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, MessageTextsTest, testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param.name); });

// The languages agree on each message's identifier and severity, each
// number has one text, and no text is left over for a number no library
// issues.
TEST(MessageLanguagesTest, BothLanguagesGiveTheSameIdentifiers) {
  auto english = platform::os::load_library(testing_support::built(RUNMESSAGES_E_FILE));
  auto japanese = platform::os::load_library(testing_support::built(RUNMESSAGES_J_FILE));
  ASSERT_TRUE(english && japanese);
  auto text = [](platform::os::LibraryHandle library, uint16_t number) -> std::string {
    auto identifier = platform::os::load_data_word(library, "MSGID_" + digits(number));
    auto found = identifier ? platform::os::load_message_text(library, *identifier) : std::nullopt;
    return found ? *found : std::string();
  };
  std::set<uint16_t> issued;
  for (const auto& message : runcore::issued_messages()) issued.insert(message.number);
  for (uint16_t number : issued) {
    std::string e = text(english, number), j = text(japanese, number);
    EXPECT_EQ(e.substr(0, 10), j.substr(0, 10)) << number;
  }
  for (auto library : {english, japanese}) {
    auto table = static_cast<const COBPLAT_DATA_RESOURCE*>(platform::os::find_symbol(library, "cobplat_data_table"));
    ASSERT_NE(table, nullptr);
    std::set<std::string> names;
    for (; table->name != nullptr; ++table) EXPECT_TRUE(names.insert(table->name).second) << table->name << " twice";
  }
  for (uint16_t number = 1; number < 10000; ++number) {
    if (issued.count(number)) continue;
    EXPECT_EQ(text(english, number), "") << "message " << number << " has a text but is not in the table";
    EXPECT_EQ(text(japanese, number), "") << "message " << number << " has a text but is not in the table";
  }
  platform::os::free_library(english);
  platform::os::free_library(japanese);
}

}  // namespace
