// Stored passwords: the tool's sealed text opens with the embedded SQL
// library's routine, round trips exactly, and is a line the file keeps.

#include <gtest/gtest.h>

#include "setup/dbconnsetup/tool/stored_password.h"
#include "sql/password/sealed_password.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace {

using namespace dbconnsetup;

class StoredPasswordTest : public testing::Test {
 protected:
  testing_support::TempDir dir_;
  std::string store_ = dir_.file("user");
  testing_support::ScopedEnv settings_{"COBPLAT_REGISTRY_USER", store_.c_str()};
};

TEST_F(StoredPasswordTest, SealedTextOpensForEmbsqlAndRoundTrips) {
  for (std::u16string password : {std::u16string(), std::u16string(u"secret"), std::u16string(32, u'p'),
                                  std::u16string(u"\u3042\u3044 x")}) {
    auto stored = ScramblePassword(password);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(UnscramblePassword(*stored), password);
    std::string ascii(stored->begin(), stored->end());
    EXPECT_TRUE(ascii.starts_with("$sb1$"));
    EXPECT_EQ(ascii.find_first_of(" \t\r\n\"'"), std::string::npos);
  }
  std::u16string stored = ScramblePassword(u"secret").value_or(u"");
  EXPECT_EQ(embsql::open_password(std::string(stored.begin(), stored.end())), "secret");
}

TEST_F(StoredPasswordTest, WhatCannotBeSealedOrOpenedIsRefused) {
  EXPECT_FALSE(ScramblePassword(std::u16string(64, u'x')).has_value());
  EXPECT_FALSE(UnscramblePassword(u"secret").has_value());
  EXPECT_FALSE(UnscramblePassword(u"$sb1$AAAA").has_value());
}

}  // namespace
