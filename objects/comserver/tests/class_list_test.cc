// Class lists as server libraries carry them, whole and damaged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/comserver/class_list.h"
#include "platform/com/activation.h"

namespace {

constexpr char kAccountId[] = "{6B29FC40-CA47-1067-B31D-00DD010662DA}";
// The two identifiers differ in a single digit, so a walk that paired a name with the wrong one
// would show in the comparison.
constexpr char kLedgerId[] = "{6B29FC41-CA47-1067-B31D-00DD010662DA}";

struct Walk {
  bool complete;
  std::vector<std::string> taken;       // "NAME {id}"
};

// The size is passed explicitly because the lists contain zero bytes between entries. The callback
// accepts everything, so only the list itself can end the walk early.
Walk walk(const std::string& list) {
  Walk result{};
  result.complete = comserver::walk_class_list(reinterpret_cast<const uint8_t*>(list.data()), list.size(),
                                               [&](std::string_view name, const platform::com::Guid& id) {
                                                 result.taken.push_back(std::string(name) + " " +
                                                                        platform::com::guid_text(id));
                                                 return true;
                                               });
  return result;
}

// Entries ahead of the damage must still be handed over, while the walk as a whole reports false.
// An empty list counts as incomplete too.
TEST(ClassListTest, WalksEntriesUntilTheEndOrTheFirstDamagedOne) {
  const std::string account = std::string("ACCOUNT ") + kAccountId;
  const std::string ledger = std::string("LEDGER ") + kLedgerId;
  // One byte over the limit: the whole string is refused, and substr(1) gives the longest accepted
  // name, 255 bytes.
  const std::string long_name(256, 'N');
  struct Case {
    const char* what;
    std::string list;
    bool complete;
    std::vector<std::string> taken;
  };
  // Each '\0' is appended as a character, since a zero inside a literal would end the string
  // there. The case without the final zero shows that the terminator is required even when the
  // identifier is complete.
  const Case cases[] = {
      {"two entries, spaces and equals signs", std::string("  ACCOUNT = ") + kAccountId + '\0' + "LEDGER=" + kLedgerId + '\0',
       true, {account, ledger}},
      {"the last entry without its zero", std::string("ACCOUNT ") + kAccountId + '\0' + "LEDGER " + kLedgerId, false,
       {account}},
      {"an empty list", "", false, {}},
      {"a name without an identifier", std::string("ACCOUNT") + '\0', false, {}},
      {"an identifier without a name", std::string(" = ") + kAccountId + '\0', false, {}},
      {"a name of 256 bytes", long_name + " " + kAccountId + '\0', false, {}},
      {"a name of 255 bytes", long_name.substr(1) + " " + kAccountId + '\0', true,
       {long_name.substr(1) + " " + kAccountId}},
      {"an identifier of 256 characters", "ACCOUNT " + std::string(256, '{') + '\0', false, {}},
      {"an identifier that does not read", std::string("ACCOUNT {6B29FC40}") + '\0', false, {}},
      {"a second entry that is damaged", std::string("ACCOUNT ") + kAccountId + '\0' + "LEDGER {x}" + '\0', false,
       {account}},
  };
  for (const Case& c : cases) {
    Walk got = walk(c.list);
    // Both are compared because neither is enough alone: a false result does not tell how many
    // entries were taken before it.
    EXPECT_EQ(got.complete, c.complete) << c.what;
    EXPECT_EQ(got.taken, c.taken) << c.what;
  }
}

TEST(ClassListTest, AnEntryTheTakerRefusesEndsTheWalk) {
  std::string list = std::string("ACCOUNT ") + kAccountId + '\0' + "LEDGER " + kLedgerId + '\0';
  int calls = 0;
  // The taker refuses the first call but would accept a second, so a walk that went on after the
  // refusal would leave calls at 2.
  EXPECT_FALSE(comserver::walk_class_list(reinterpret_cast<const uint8_t*>(list.data()), list.size(),
                                          [&](std::string_view, const platform::com::Guid&) { return ++calls > 1; }));
  EXPECT_EQ(calls, 1);
}

}  // namespace
