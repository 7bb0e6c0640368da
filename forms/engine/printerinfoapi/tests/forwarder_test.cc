// The forwarder loads printerinfo at the first open, keeps it while any
// table opened through it is open, and refuses every other entry before an
// open. This program does not link printerinfo itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "platform/os/libraries/dynamic_library.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

extern "C" {
void* ZelpEnvOpen(void*, void*, const char*, const char*, const char*, int32_t, int32_t*, const char*);
int32_t ZelpEnvRead(void*, const void*, void*, void*, int32_t*);
int32_t ZelpEnvWrite(void*, const void*, void*, void*, int32_t*);
int32_t ZelpEnvConv(void*, const void*, void*, void*, int32_t*);
int32_t ZelpEnvClose(void*, void*, int32_t*);
}

namespace {

class ForwarderTest : public ::testing::Test {
 protected:
  void* open(const std::string& lines) {
    const std::string path = dir_.file("printer" + std::to_string(++files_) + ".ini");
    std::ofstream(path) << lines;
    int32_t out = -1;
    return ZelpEnvOpen(nullptr, nullptr, path.c_str(), nullptr, nullptr, 0, &out, nullptr);
  }
  std::string read(void* table, const char* keyword) {
    char answer[1040] = {};
    int32_t out = -1;
    if (ZelpEnvRead(table, keyword, answer, nullptr, &out) != 0) return "failed " + std::to_string(out);
    return answer;
  }
  // The test holds printerinfo for the whole run: unloading it (and the
  // libraries it brings) would lose their static memory to the leak check.
  static void* held() {
    static void* module = platform::os::load_library(std::string(LIBRARY_DIR) + "/libprinterinfo.so");
    return module;
  }
  // Whether the printerinfo of this tree has all five entries yet; when
  // one is missing the forwarder refuses every open.
  static bool complete_library() {
    return held() != nullptr && platform::os::find_symbol(held(), "ZelpEnvConv") != nullptr;
  }

  testing_support::TempDir dir_;
  testing_support::ScopedEnv work_{"ZELDTMP", dir_.path().c_str()};
  int files_ = 0;
};

TEST_F(ForwarderTest, EntriesBeforeAnyOpenFail) {
  ASSERT_NE(held(), nullptr);
  int dummy = 0;
  int32_t out = 0;
  EXPECT_EQ(read(&dummy, "PRTLPI"), "failed 30");
  EXPECT_EQ(ZelpEnvWrite(&dummy, "PRTLPI", nullptr, nullptr, &out), -1);
  EXPECT_EQ(ZelpEnvConv(&dummy, nullptr, nullptr, nullptr, &out), -1);
  EXPECT_EQ(ZelpEnvClose(&dummy, nullptr, &out), -1);
  EXPECT_EQ(ZelpEnvRead(&dummy, "PRTLPI", nullptr, nullptr, nullptr), -1);
}

TEST_F(ForwarderTest, AMissingLibraryGivesNullAndChangesNothing) {
  {
    testing_support::ScopedEnv fault("COBPLAT_FAULT", "library_load:libprinterinfo.so");
    EXPECT_EQ(open("PRTLPI 6\n"), nullptr);
  }
  int dummy = 0;
  EXPECT_EQ(read(&dummy, "PRTLPI"), "failed 30");
}

TEST_F(ForwarderTest, ALibraryWithoutEveryEntryGivesNull) {
  if (complete_library()) GTEST_SKIP() << "printerinfo has all five entries";
  EXPECT_EQ(open("PRTLPI 6\n"), nullptr);
  int dummy = 0;
  EXPECT_EQ(read(&dummy, "PRTLPI"), "failed 30");
}

TEST_F(ForwarderTest, TheLibraryStaysWhileATableIsOpen) {
  ASSERT_TRUE(complete_library());
  void* first = open("PRTLPI 6\n");
  void* second = open("PRTLPI 8\n");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  int32_t out = -1;
  EXPECT_EQ(ZelpEnvClose(first, nullptr, &out), 0);
  EXPECT_EQ(read(second, "PRTLPI"), "8");
  EXPECT_EQ(ZelpEnvClose(second, nullptr, &out), 0);
  EXPECT_EQ(read(second, "PRTLPI"), "failed 30");
}

TEST_F(ForwarderTest, AFailedOpenGivesItsLoadBack) {
  ASSERT_TRUE(complete_library());
  int32_t out = 0;
  EXPECT_EQ(ZelpEnvOpen(nullptr, nullptr, dir_.file("missing.ini").c_str(), nullptr, nullptr, 0, &out, nullptr),
            nullptr);
  EXPECT_EQ(out, 21);
  int dummy = 0;
  EXPECT_EQ(read(&dummy, "PRTLPI"), "failed 30");
}

}  // namespace
