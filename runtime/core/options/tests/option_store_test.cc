// The store's internals, compiled into the test: the hash and the method
// table, which no entry can fill until the entry information file is read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/tests/core_test_fixture.h"
#include "runtime/core/options/option_store.h"
#include "testing/scoped_env.h"

namespace runcore {
namespace {

using OptionStoreTest = CoreTest;

TEST(OptionHashTest, IsTheElfHash) {
  // Values of the System V ELF symbol hash.
  EXPECT_EQ(option_hash(""), 0u);
  EXPECT_EQ(option_hash("printf"), 0x077905a6u);
  EXPECT_EQ(option_hash("exit"), 0x0006cf04u);
  // Bytes count as unsigned values, and long keys fold their high bits.
  EXPECT_EQ(option_hash("\xE6"), 0xE6u);
  EXPECT_EQ(option_hash("ABCDEFGHIJKLMNOP"), [] {
    uint32_t h = 0;
    for (unsigned char c : std::string("ABCDEFGHIJKLMNOP")) {
      h = (h << 4) + c;
      if (uint32_t g = h & 0xF0000000u) h = (h ^ (g >> 24)) & ~g;
    }
    return h;
  }());
}

TEST_F(OptionStoreTest, MethodsAreFoundByClassThenMethod) {
  StoreOwner owner{pcb_, nullptr};
  OPTION_STORE* store = create_option_store(owner);
  pcb_->option_store = store;
  EXPECT_EQ(set_method(owner, store, "Account", "deposit", "bank.so"), kOptionAdded);
  EXPECT_EQ(set_method(owner, store, "Account", "withdraw", "bank2.so"), kOptionAdded);
  EXPECT_EQ(set_method(owner, store, "Account", "deposit", "other.so"), kOptionReplaced) << "the first one stays";
  EXPECT_EQ(set_method(owner, store, "", "deposit", "x"), kOptionRefused);
  char value[16];
  auto get = [&](const char* name) {
    int32_t n = QTR1AENV(pcb_, OPTION_GET, name, value, static_cast<int32_t>(strlen(name)), sizeof value,
                         OPTION_TABLE_METHODS, 0);
    return n < 0 ? std::string("<absent>") : std::string(value, static_cast<size_t>(n));
  };
  EXPECT_EQ(get("Account.deposit"), "bank.so");
  EXPECT_EQ(get("Account.withdraw"), "bank2.so");
  EXPECT_EQ(get("account.deposit"), "<absent>");
  EXPECT_EQ(get("Account"), "<absent>");
  EXPECT_EQ(get("Account.close"), "<absent>");
  QTR1AENV(pcb_, OPTION_END, nullptr, nullptr, 0, 0, 0, 0);
}

TEST_F(OptionStoreTest, QuotationFlagKeepsQuotesOfEnvironmentValues) {
  testing_support::ScopedEnv path("@ZEV_TEST_QUOTED", "\"C:\\A B\"");
  char value[32];
  auto get = [&] {
    int32_t n = QTR1AENV(pcb_, OPTION_GET, "@ZEV_TEST_QUOTED", value, 16, sizeof value, 0, 0);
    return std::string(value, static_cast<size_t>(n));
  };
  EXPECT_EQ(get(), "C:\\A B");
  StoreOwner owner{pcb_, nullptr};
  pcb_->option_store = create_option_store(owner);
  static_cast<OPTION_STORE*>(pcb_->option_store)->keep_quotes = 1;  // @ZEV_CBRQUOTATION=LEAVE
  EXPECT_EQ(get(), "\"C:\\A B\"");
  QTR1AENV(pcb_, OPTION_END, nullptr, nullptr, 0, 0, 0, 0);
}

TEST_F(OptionStoreTest, EntriesAreVisitedInBucketOrderAndKeepTheirPlace) {
  StoreOwner owner{pcb_, nullptr};
  OPTION_STORE* store = create_option_store(owner);
  std::vector<std::string> keys = {"@ZEV_B", "@ZEV_A", "@GOPT", "@MGPRM", "@X"};
  for (const auto& key : keys) set_option(owner, store, OPTION_TABLE_SECTION, key, "1", InsertRule::kReplace);
  set_option(owner, store, OPTION_TABLE_SECTION, "@zev_a", "2", InsertRule::kReplace);
  std::vector<std::pair<uint32_t, std::string>> seen;
  for_each_option(store, OPTION_TABLE_SECTION, [&](const OptionEntry& entry) {
    seen.emplace_back(option_hash(option_key(entry.key(), true)) % kOptionBuckets,
                      std::string(entry.key()) + "=" + std::string(entry.value()));
  });
  ASSERT_EQ(seen.size(), keys.size());
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end(), [](auto& a, auto& b) { return a.first < b.first; }));
  EXPECT_NE(std::find_if(seen.begin(), seen.end(), [](auto& s) { return s.second == "@ZEV_A=2"; }), seen.end())
      << "a replaced entry keeps its first key";
  release_option_store(owner, store);
}

// With a lookup table attached, sets, finds and deletes leave the chains as
// they leave them without one: same entries, same order, same answers.
TEST_F(OptionStoreTest, ALookupTableChangesNothingTheChainsShow) {
  StoreOwner owner{pcb_, nullptr};
  auto contents = [](const OPTION_STORE* store) {
    std::string text;
    for (int table : {OPTION_TABLE_SECTION, OPTION_TABLE_GLOBAL}) {
      for_each_option(store, table, [&](const OptionEntry& entry) {
        text += std::string(entry.key()) + "=" + std::string(entry.value()) + ";";
      });
    }
    return text;
  };
  auto exercise = [&](OPTION_STORE* store, std::vector<int32_t>& answers) {
    // Many keys share each bucket; some are set twice, in another case.
    for (int i = 0; i < 1500; ++i) {
      std::string key = "@ZEV_K" + std::to_string(i);
      answers.push_back(set_option(owner, store, i % 2 ? OPTION_TABLE_SECTION : OPTION_TABLE_GLOBAL, key, "v",
                                   InsertRule::kFirstWins));
    }
    answers.push_back(set_option(owner, store, OPTION_TABLE_GLOBAL, "@zev_k10", "again", InsertRule::kFirstWins));
    answers.push_back(set_option(owner, store, OPTION_TABLE_GLOBAL, "@zev_k10", "replaced", InsertRule::kReplace));
    for (int i = 0; i < 1500; i += 7) {
      answers.push_back(delete_option(owner, store, i % 2 ? OPTION_TABLE_SECTION : OPTION_TABLE_GLOBAL,
                                      "@ZEV_K" + std::to_string(i)));
    }
    // A chain's last entry deleted, then a new one appended behind the rest.
    answers.push_back(set_option(owner, store, OPTION_TABLE_SECTION, "@ZEV_K7", "back", InsertRule::kReplace));
    answers.push_back(set_option(owner, store, OPTION_TABLE_SECTION, "@ZEV_NEW", "n", InsertRule::kReplace));
    const OptionEntry* found = find_option(store, OPTION_TABLE_GLOBAL, "@ZEV_K10  ");
    answers.push_back(found ? static_cast<int32_t>(found->value().size()) : -2);
    answers.push_back(find_option(store, OPTION_TABLE_GLOBAL, "@ZEV_K14") == nullptr);
  };
  OPTION_STORE* plain = create_option_store(owner);
  OPTION_STORE* indexed = create_option_store(owner);
  std::vector<int32_t> plain_answers, indexed_answers;
  exercise(plain, plain_answers);
  {
    ScopedStoreIndex index(indexed);
    exercise(indexed, indexed_answers);
  }
  EXPECT_EQ(indexed->index, nullptr);
  EXPECT_EQ(indexed_answers, plain_answers);
  EXPECT_EQ(contents(indexed), contents(plain));
  for (int table : {OPTION_TABLE_SECTION, OPTION_TABLE_GLOBAL}) {
    EXPECT_TRUE(std::equal(std::begin(indexed->tables[table].counts), std::end(indexed->tables[table].counts),
                           std::begin(plain->tables[table].counts)));
  }
  release_option_store(owner, plain);
  release_option_store(owner, indexed);
}

}  // namespace
}  // namespace runcore
