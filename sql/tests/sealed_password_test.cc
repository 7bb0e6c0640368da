// Stored passwords sealed with the current user's key: they open with that
// key only, unchanged; the key is the user's alone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "sql/password/sealed_password.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace {

class SealedPasswordTest : public testing::Test {
 protected:
  testing_support::TempDir folder_;
  std::string store_ = folder_.file("user");
  testing_support::ScopedEnv settings_{"COBPLAT_REGISTRY_USER", store_.c_str()};
};

TEST_F(SealedPasswordTest, APasswordOpensAsItWasSealedAndTheKeyIsTheUsersAlone) {
  for (std::string password : {std::string("x"), std::string("p;w=}{\x81\x40"), std::string(63, 'z')}) {
    auto sealed = embsql::seal_password(password);
    ASSERT_TRUE(sealed);
    EXPECT_TRUE(sealed->starts_with("$sb1$"));
    EXPECT_LE(sealed->size(), embsql::kMaxSealedBytes);
    EXPECT_EQ(embsql::open_password(*sealed), password);
    EXPECT_NE(embsql::seal_password(password), sealed);  // a fresh nonce each time
  }
  EXPECT_FALSE(embsql::seal_password(std::string(64, 'z')));
  struct stat key{}, folder{};
  ASSERT_EQ(stat((store_ + "/embsql-password.key").c_str(), &key), 0);
  ASSERT_EQ(stat(store_.c_str(), &folder), 0);
  EXPECT_EQ(key.st_mode & 0777, 0600u);
  EXPECT_EQ(folder.st_mode & 077, 0u);
}

TEST_F(SealedPasswordTest, TextsThatWereChangedOrSealedWithAnotherKeyDoNotOpen) {
  auto sealed = *embsql::seal_password("secret");
  std::string flipped = sealed;
  flipped[10] = flipped[10] == 'A' ? 'B' : 'A';
  std::string other_key;
  {
    testing_support::TempDir elsewhere;
    testing_support::ScopedEnv other("COBPLAT_REGISTRY_USER", elsewhere.file("user").c_str());
    other_key = *embsql::seal_password("secret");
  }
  for (const std::string& text : {flipped, other_key, sealed.substr(0, sealed.size() - 4), std::string("$sb1$"),
                                  std::string("secret"), std::string("$sb1$!!!!"), std::string(600, 'A')}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(embsql::open_password(text));
  }
}

TEST_F(SealedPasswordTest, AKeyOthersCanReadIsRefused) {
  auto sealed = *embsql::seal_password("secret");
  chmod((store_ + "/embsql-password.key").c_str(), 0644);
  EXPECT_FALSE(embsql::open_password(sealed));
  EXPECT_FALSE(embsql::seal_password("secret"));
}

}  // namespace
