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

}  // namespace
}  // namespace runcore
