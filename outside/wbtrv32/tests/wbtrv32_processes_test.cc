// Btrieve files between processes: exclusive use, record locks with the
// no-wait biases, all freed when their holder is killed.
#include <gtest/gtest.h>

#include <cstdio>

#include "outside/isamcore/tests/isam_test_support.h"
#include "testing/temp_dir.h"
#include "outside/wbtrv32/tests/btrieve_test_support.h"

namespace {

using btrieve_test::File;
using isam_test::Child;

class Wbtrv32ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    name_ = folder_.file("shared.btr");
    File file;
    ASSERT_EQ(file.create(name_, btrieve_test::layout(8, {{{1, 4, 0, kBtrString}}})), kBtrOk);
    ASSERT_EQ(file.open(name_), kBtrOk);
    for (const char* record : {"0001AAAA", "0002BBBB"}) ASSERT_EQ(file.insert(record), kBtrOk);
    ASSERT_EQ(file.close(), kBtrOk);
  }
  testing_support::TempDir folder_;
  std::string name_;
};

TEST_F(Wbtrv32ProcessTest, ExclusiveUseRefusedWith85AndSharedUseRefusesExclusiveWith88) {
  {
    Child holder([&] {
      static File file;
      if (file.open(name_, kBtrExclusive) != kBtrOk) _exit(1);
    });
    ASSERT_TRUE(holder.ready());
    File file;
    EXPECT_EQ(file.open(name_), kBtrFileLocked);
    holder.kill_now();
    EXPECT_EQ(file.open(name_, kBtrExclusive), kBtrOk) << "freed with its killed holder";
    file.close();
  }
  Child sharer([&] {
    static File file;
    if (file.open(name_) != kBtrOk) _exit(1);
  });
  ASSERT_TRUE(sharer.ready());
  File file;
  EXPECT_EQ(file.open(name_, kBtrExclusive), kBtrIncompatibleMode);
  EXPECT_EQ(file.open(name_), kBtrOk);
  file.close();
}

TEST_F(Wbtrv32ProcessTest, ARecordLockedByAnotherProcessAnswers84AtOnce) {
  for (int32_t bias : {kBtrSingleNoWait, kBtrMultipleNoWait}) {
    Child holder([&] {
      static File file;
      std::string record(8, '\0');
      if (file.open(name_) != kBtrOk || file.op(kBtrGetFirst + bias, record) != kBtrOk) _exit(1);
    });
    ASSERT_TRUE(holder.ready());
    File file;
    ASSERT_EQ(file.open(name_), kBtrOk);
    EXPECT_EQ(file.read(kBtrGetFirst + bias, 8), "status 84") << bias;
    std::string record = file.read(kBtrGetFirst, 8);
    EXPECT_EQ(record, "0001AAAA") << "a read without a lock is not refused";
    EXPECT_EQ(file.op(kBtrUpdate, record), kBtrRecordLocked);
    EXPECT_EQ(file.read(kBtrGetLast + bias, 8), "0002BBBB");
    holder.kill_now();
    EXPECT_EQ(file.read(kBtrGetFirst + bias, 8), "0001AAAA");
    EXPECT_EQ(file.op(kBtrUnlock, record, bias == kBtrMultipleNoWait ? kBtrUnlockMultiple : kBtrUnlockSingle), kBtrOk);
    file.close();
  }
}

TEST_F(Wbtrv32ProcessTest, AWriterKilledMidwayLeavesASoundDatabaseWithEveryAcknowledgedRecord) {
  File writer;
  int32_t acknowledged = isam_test::acknowledged_before_kill(
      [&](int32_t n) {
        static bool opened = writer.open(name_) == kBtrOk;
        char record[9];
        std::snprintf(record, sizeof record, "%04uDATA", static_cast<unsigned>(n + 2) % 10000u);
        return opened && writer.insert(std::string(record, 8)) == kBtrOk;
      },
      200);
  ASSERT_GE(acknowledged, 200);
  EXPECT_EQ(isam_test::sqlite3_tool(name_, "PRAGMA integrity_check"), "ok");
  File reader;
  ASSERT_EQ(reader.open(name_), kBtrOk);
  for (int32_t n = 1; n <= acknowledged; ++n) {
    std::snprintf(reader.key, 5, "%04u", static_cast<unsigned>(n + 2) % 10000u);
    ASSERT_EQ(reader.read(kBtrGetEqual, 8).substr(0, 4), std::string(reader.key, 4)) << n;
  }
  reader.close();
}

}  // namespace
