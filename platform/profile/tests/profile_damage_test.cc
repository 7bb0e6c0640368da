// Damaged files: an error answer or a faithful rewrite, never a crash. A
// mutation run checks that whatever loads is written (or its save refused)
// in a form that loads again to the same bytes.

#include <gtest/gtest.h>

#include <random>

#include "platform/profile/profile_document.h"
#include "platform/profile/tests/profile_test_support.h"
#include "testing/scoped_env.h"

namespace {

using namespace platform::profile;
using namespace profile_testing;

class ProfileDamageTest : public testing::Test {
 protected:
  // The rewrite of `bytes`, or nothing when it does not load or its save is
  // refused (a name the grammar cannot carry; the file is then untouched).
  std::optional<std::string> rewrite(const std::string& bytes, Result* open_result = nullptr) {
    std::string in = dir_.file("in.inf"), out = dir_.file("out.inf");
    put_bytes(in, bytes);
    std::unique_ptr<ProfileDocument> document;
    uint32_t code_page = 0;
    Result result = ProfileOpen(wide(in), document, code_page);
    if (open_result != nullptr) *open_result = result;
    if (result != kOk) {
      EXPECT_EQ(document, nullptr);
      return std::nullopt;
    }
    std::string before = bytes_of(out);
    Result saved = ProfileSave(document.get(), wide(out), code_page);
    if (saved == kInvalidArgument) {
      EXPECT_EQ(bytes_of(out), before);
      return std::nullopt;
    }
    EXPECT_EQ(saved, kOk);
    return bytes_of(out);
  }

  testing_support::TempDir dir_;
  testing_support::ScopedEnv code_page_{"COBPLAT_ANSI_CODEPAGE", "932"};
};

TEST_F(ProfileDamageTest, BadBytesGiveAnErrorCode) {
  for (const std::string& bytes : {std::string("\xEF\xBB\xBF[S]\nk=\xC3\n"), std::string("[S]\nk=\x82"),
                                   std::string("\xEF\xBB\xBFk=\xED\xA0\x80\n")}) {
    Result result = kOk;
    EXPECT_FALSE(rewrite(bytes, &result).has_value());
    EXPECT_EQ(win32_error_of(result), 1113u) << std::hex << result;
  }
}

TEST_F(ProfileDamageTest, NulBytesAndLongLinesComeBackWhole) {
  std::string nul_line("[S]\r\nk=a\0b\r\n", 12);
  EXPECT_EQ(rewrite(nul_line), nul_line);
  std::string long_line = "[S]\r\nk=" + std::string(100000, 'v') + "\r\n" + std::string(100000, ';') + "\r\n";
  EXPECT_EQ(rewrite(long_line), long_line);
}

TEST_F(ProfileDamageTest, MutatedFilesLoadToAStableRewriteOrFail) {
  const std::string seed =
      "\xEF\xBB\xBF; comment\r\n[SQL_DEFAULT_INF]\r\n@SQL_SERVER=S1\r\n[SERVER LIST]\r\nS1=db\r\n"
      "[S1]\r\n@SQL_DATASRC='x'\r\n  [ odd ] tail\r\n\xE3\x81\x82=\xE3\x81\x84\r\n";
  std::mt19937 random(85);
  for (int round = 0; round < 300; ++round) {
    std::string bytes = round % 3 == 0 ? seed.substr(3) : seed;
    for (int change = 0; change < 1 + round % 5; ++change) {
      size_t at = random() % bytes.size();
      switch (random() % 3) {
        case 0: bytes[at] = static_cast<char>(random()); break;
        case 1: bytes.insert(at, 1, "\r\n[]=;\0\xFF"[random() % 8]); break;
        default: bytes.erase(at, 1 + random() % 3); break;
      }
      if (bytes.empty()) bytes = "=";
    }
    auto first = rewrite(bytes);
    if (!first) continue;
    // What is saved reads back as it was, so it is the fixed point at once.
    EXPECT_EQ(rewrite(*first), first) << "round " << round;
  }
}

}  // namespace
