// The names an OPEN resolves for the ACB by its name kind, and the detail
// texts of a failed lock wait for a file work area.

#include "files/drivers/handler/tests/handler_test_fixture.h"

namespace handler_testing {
namespace {

using namespace handlerdrivers;

TEST_F(HandlerTest, AcbNamesOfEveryKind) {
  ScopedEnv option("HANDLER_ACB_OPTION", " \"OPT,NAME\" ,EXFH");
  struct Case {
    uint8_t name_source;
    std::string text;
    std::string own;
    std::string resolved;
    uint8_t marker;
  } cases[] = {
      {3, "  LIT.DAT  ,EXFH", "", "LIT.DAT", 0},
      {0, "HANDLER_ACB_OPTION", "", "OPT,NAME", 0},
      {4, std::string("\0 ITEM.DAT,EXFH more", 20), "", "ITEM.DAT", 0},
      {1, "", "OWN,NAME", "OWN,NAME", 0xFD},
  };
  for (const Case& c : cases) {
    HandlerFile file(c.text);
    file.acb.name_source = c.name_source;
    file.acb.own_name = c.own.data();
    file.acb.own_name_length = static_cast<uint8_t>(c.own.size());
    ASSERT_EQ(open(file), 0) << c.text;
    EXPECT_STREQ(file.acb.resolved_name, c.resolved.c_str());
    EXPECT_EQ(file.acb.prepared_length, c.resolved.size());
    EXPECT_EQ(file.call()->console_marker, c.marker);
    ASSERT_EQ(close(file), 0);
  }
}

TEST_F(HandlerTest, ConsoleNamesAreTheStreamsOwn) {
  struct Case {
    uint8_t stream;
    const char* own;
    uint8_t kind;
  } cases[] = {{1, "SYSIN", ACB_TYPE_SSIN}, {2, "SYSOUT", ACB_TYPE_SSOT}, {3, "SYSERR", ACB_TYPE_SSER}};
  for (const Case& c : cases) {
    HandlerFile file("UNUSED", "BINA");
    file.acb.name_source = static_cast<uint8_t>(c.stream << 4);
    file.acb.own_name = c.own;
    ASSERT_EQ(open(file), 0);
    EXPECT_STREQ(file.acb.resolved_name, c.own);
    EXPECT_EQ(file.call()->console_marker, 0xFF);
    EXPECT_EQ(file.acb.state, kStateConsole);
    EXPECT_EQ(file.acb.served_type, c.kind);
    ASSERT_EQ(close(file), 0);
  }
}

TEST_F(HandlerTest, LongDataItemWordIsNamedInPlace) {
  std::string word(1500, 'W');
  word[10] = 'x';
  HandlerFile file("  " + word + " tail");
  file.acb.name_source = 4;
  build(file);
  AcbList list{&file.acb};
  visf(kOpenAcbList, list.get());
  EXPECT_EQ(file.acb.resolved_name, file.assign.data() + 2);
  EXPECT_EQ(file.acb.prepared_length, 1500);
  EXPECT_EQ(std::string(file.call()->name), std::string(HANDLER_NAME_BYTES, 'W'));
  close(file);
}

// The lock service fails the way a test asks.
int32_t g_lock_answer = 0;
uint32_t g_lock_error = 0;
int32_t g_failing_code = SSYC_TRY_LOCK;
int32_t failing_lock(PCB*, int32_t code, int32_t, uint32_t* error) {
  if (code != g_failing_code) return 0;
  *error = g_lock_error;
  return g_lock_answer;
}

TEST_F(HandlerTest, LockFailureTextsStayWithTheirFile) {
  uint8_t single = pcb_->single_thread;
  pcb_->single_thread = 0;
  ProcessLockRoutine lock = pcb_->vector.QTR1SSYC;
  pcb_->vector.QTR1SSYC = failing_lock;
  HandlerFile first("ONE.DAT"), second("TWO.DAT"), third("THREE.DAT");
  void* area = reinterpret_cast<void*>(1);
  g_lock_answer = -3;
  g_lock_error = 0x5B4;
  int32_t failed = visf(kAllocateFileArea, &area, 200, &first.block);
  g_lock_answer = -2;
  int32_t timed_out = visf(kAllocateFileArea, &area, 200, &second.block);
  g_lock_answer = -1;
  int32_t abandoned = visf(kAllocateFileArea, &area, 200, &third.block);
  pcb_->vector.QTR1SSYC = lock;
  pcb_->single_thread = single;
  EXPECT_EQ(failed, -3);
  EXPECT_EQ(timed_out, -2);
  EXPECT_EQ(abandoned, -1);
  EXPECT_EQ(area, nullptr);
  // Each file keeps its own text, however many fail before they are reported.
  EXPECT_EQ(std::string(first.block.extra_text, first.block.extra_text_length), "THREAD=0x5B4");
  EXPECT_EQ(first.block.extra_text_length, 12);
  EXPECT_EQ(std::string(second.block.extra_text, second.block.extra_text_length), "THREAD-TIME");
  EXPECT_TRUE(first.block.report_flags & FCB_EXTRA_TEXT);
  EXPECT_FALSE(third.block.report_flags & FCB_EXTRA_TEXT);
  for (HandlerFile* file : {&first, &second, &third}) EXPECT_TRUE(file->block.request_flags & FCB_STEP_FAILED);
  EXPECT_EQ(static_cast<handlerdrivers::VWA*>(pcb_->handler_access_area)->file_area_count, 0u);
}

TEST_F(HandlerTest, LockNotGivenBackFailsTheAreaToo) {
  uint8_t single = pcb_->single_thread;
  pcb_->single_thread = 0;
  ProcessLockRoutine lock = pcb_->vector.QTR1SSYC;
  pcb_->vector.QTR1SSYC = failing_lock;
  g_failing_code = SSYC_TRY_UNLOCK;
  g_lock_answer = -3;
  g_lock_error = 0x120;
  FileWorkArea* head = pcb_->open_files;
  HandlerFile file("ONE.DAT");
  void* area = reinterpret_cast<void*>(1);
  int32_t answer = visf(kAllocateFileArea, &area, 200, &file.block);
  pcb_->vector.QTR1SSYC = lock;
  pcb_->single_thread = single;
  g_failing_code = SSYC_TRY_LOCK;
  EXPECT_EQ(answer, -3);
  EXPECT_EQ(area, nullptr);
  EXPECT_EQ(pcb_->open_files, head) << "the area is out of the chain again";
  EXPECT_EQ(std::string(file.block.extra_text, file.block.extra_text_length), "THREAD=0x120");
}

}  // namespace
}  // namespace handler_testing
