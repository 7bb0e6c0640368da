// The engine's Ex entries over real sessions: one session per
// "DISTRIBUTE" entry (or one for the job's own file), and the handle
// checks of every later call.
#include <cstring>

#include "forms/engine/distribution/dis_block.h"
#include "forms/engine/ex_entries/ex_entries.h"
#include "forms/engine/print_info_table.h"
#include "forms/engine/session/tests/session_fixture.h"

namespace {

class ExEntriesTest : public engine_testing::SessionTest {
 protected:
  int32_t index() { return static_cast<int32_t>(open_u32(36)); }
  distribution::ZQDisCtl* dis(intptr_t handle) { return reinterpret_cast<distribution::ZQDisCtl*>(handle); }
};

TEST_F(ExEntriesTest, WithoutDistributeOneSessionWithIndexMinusOne) {
  const intptr_t handle = ZelpOpenEx(&openblk_, &ctl_, info_file("").c_str(), nullptr);
  ASSERT_NE(handle, -1) << status();
  EXPECT_EQ(dis(handle)->count, 1);
  EXPECT_EQ(index(), -1);
  EXPECT_EQ(ZelpCloseEx(handle, &ctl_), 0) << status();
}

TEST_F(ExEntriesTest, OneSessionPerDistributeEntry) {
  const std::string first = info_file("", "first.ini");
  const std::string second = info_file("", "second.ini");
  const std::string job = info_file("DISTRIBUTE " + first + "\nDISTRIBUTE " + second + "\n");
  const intptr_t handle = ZelpOpenEx(&openblk_, &ctl_, job.c_str(), nullptr);
  ASSERT_NE(handle, -1) << status();
  EXPECT_EQ(dis(handle)->count, 2);
  EXPECT_EQ(index(), 1);  // the last open attempted
  for (int i = 0; i < 2; ++i) EXPECT_NE(dis(handle)->destinations[i].handle, -1);
  EXPECT_EQ(ZelpCancelEx(handle, &ctl_), 0);
  EXPECT_EQ(ZelpCloseEx(handle, &ctl_), 0) << status();
}

TEST_F(ExEntriesTest, AFailingSecondOpenClosesTheFirstSession) {
  const std::string first = info_file("", "first.ini");
  const std::string job = info_file("DISTRIBUTE " + first + "\nDISTRIBUTE " + dir_.file("missing.ini") + "\n");
  EXPECT_EQ(ZelpOpenEx(&openblk_, &ctl_, job.c_str(), nullptr), -1);
  EXPECT_EQ(status(), "C3");
  EXPECT_EQ(index(), 1);
}

// The last session's write ends at the page end: the job answers -1 with
// the information "I0" 0x3090; a page end of an earlier session alone is a
// plain success.
TEST_F(ExEntriesTest, APageEndOfTheLastSessionIsReportedAsI0) {
  const std::string job = info_file("DISTRIBUTE " + info_file("", "first.ini") + "\nDISTRIBUTE " +
                                    info_file("", "second.ini") + "\n");
  const intptr_t handle = ZelpOpenEx(&openblk_, &ctl_, job.c_str(), nullptr);
  ASSERT_NE(handle, -1) << status();
  struct Case {
    uint8_t first, last;
    int32_t result;
    const char* status;
    uint32_t code;
  };
  const Case cases[] = {{0, 1, -1, "I0", 0x30904930}, {1, 0, 0, "00", 0x3030}, {1, 1, -1, "I0", 0x30904930}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + std::to_string(c.last));
    block(dis(handle)->destinations[0].handle)->page_end = c.first;
    block(dis(handle)->destinations[1].handle)->page_end = c.last;
    plain_write();
    EXPECT_EQ(ZelpWriteEx(handle, &ctl_, data_), c.result);
    EXPECT_EQ(status(), c.status);
    EXPECT_EQ(code(), c.code);
    EXPECT_EQ(ctl_.error_text, nullptr);
  }
  for (int i = 0; i < 2; ++i) block(dis(handle)->destinations[i].handle)->page_end = 0;
  EXPECT_EQ(ZelpCloseEx(handle, &ctl_), 0) << status();
}

// The caller's own printer information may hold lists no file could make:
// an entry whose name fills its 1,040 bytes without a terminator refuses
// the open before any session is opened; an empty entry names no printer
// information, which the session's open refuses.
TEST_F(ExEntriesTest, ListsOfTheCallersOwnTable) {
  const std::string first = info_file("", "first.ini");
  const std::string job = info_file("DISTRIBUTE " + first + "\nDISTRIBUTE " + first + "\n");
  struct Case {
    const char* name;
    bool terminated;
    const char* status;
    uint16_t detail;
  };
  const Case cases[] = {{"1,040 bytes without a terminator", false, "C4", 0x3011},
                        {"an empty entry", true, "10", 0x3010}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t out = 0;
    PrintInfTbl* table = ZelpEnvOpen(nullptr, nullptr, job.c_str(), nullptr, nullptr, 1, &out, nullptr);
    ASSERT_NE(table, nullptr) << out;
    char* entries = nullptr;
    int32_t count = 0;
    ASSERT_EQ(ZelpEnvRead(table, "DISTRIBUTE", &entries, &count, &out), 0);
    ASSERT_EQ(count, 2);
    char* second = entries + printerinfo::kListEntrySize;
    if (c.terminated) second[0] = '\0';
    else std::memset(second, 'A', printerinfo::kListEntrySize);
    openblk_.head[1] |= 0x80;  // the table is the caller's
    EXPECT_EQ(ZelpOpenEx(&openblk_, &ctl_, nullptr, table), -1);
    EXPECT_EQ(status(), c.status);
    EXPECT_EQ(detail(), c.detail);
    EXPECT_EQ(ZelpEnvClose(table, nullptr, &out), 0);
  }
}

TEST_F(ExEntriesTest, OpenFailures) {
  EXPECT_EQ(ZelpOpenEx(&openblk_, nullptr, info_file("").c_str(), nullptr), -1);
  EXPECT_EQ(ZelpOpenEx(&openblk_, &ctl_, dir_.file("missing.ini").c_str(), nullptr), -1);
  EXPECT_EQ(status(), "C3");
  EXPECT_EQ(detail(), 0x3010);
  *forms::open_field(openblk_, 40) = 1;
  EXPECT_EQ(ZelpOpenEx(&openblk_, &ctl_, info_file("").c_str(), nullptr), -1);
  EXPECT_EQ(status(), "99");
  EXPECT_EQ(detail(), 0x0010);
}

TEST_F(ExEntriesTest, HandlesThatAreNotLiveBlocksAreRefused) {
  const intptr_t session = ZelpOpenLib(&openblk_, &ctl_, info_file("").c_str(), nullptr, nullptr, 0);
  ASSERT_NE(session, -1);
  const intptr_t closed = ZelpOpenEx(&openblk_, &ctl_, info_file("", "other.ini").c_str(), nullptr);
  ASSERT_NE(closed, -1);
  ASSERT_EQ(ZelpCloseEx(closed, &ctl_), 0);
  char wild[16] = "ZQDisCtl";  // the eye-catcher alone does not make a block
  struct Case {
    intptr_t handle;
    uint16_t read, write, close, cancel;
  };
  const Case cases[] = {
      {0, 0x3031, 0x3031, 0x3031, 0x3031},
      {-1, 0x3031, 0x3031, 0x3031, 0x3031},
      {session, 0x3032, 0x3033, 0x3034, 0x3035},
      {closed, 0x3032, 0x3033, 0x3034, 0x3035},
      {reinterpret_cast<intptr_t>(wild), 0x3032, 0x3033, 0x3034, 0x3035},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.handle);
    EXPECT_EQ(ZelpReadEx(c.handle, &ctl_, data_), -1);
    EXPECT_EQ(status(), "03");
    EXPECT_EQ(detail(), c.read);
    for (auto entry : {ZelpWriteEx, ZelpPgctlEx, ZelpChgovlEx, ZelpLWriteEx}) {
      EXPECT_EQ(entry(c.handle, &ctl_, data_), -1);
      EXPECT_EQ(detail(), c.write);
    }
    EXPECT_EQ(ZelpCloseEx(c.handle, &ctl_), -1);
    EXPECT_EQ(detail(), c.close);
    EXPECT_EQ(ZelpCancelEx(c.handle, &ctl_), -1);
    EXPECT_EQ(detail(), c.cancel);
    EXPECT_EQ(ZelpHwndEx(c.handle, data_), c.handle == 0 || c.handle == -1 ? -1 : 0);
    EXPECT_EQ(ZelpWriteEx(c.handle, nullptr, data_), -1);
  }
  EXPECT_EQ(ZelpCloseLib(session, &ctl_), 0);
}

}  // namespace
