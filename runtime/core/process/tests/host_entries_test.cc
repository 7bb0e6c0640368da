/*
 * Checks the entries through which a host starts and ends a run unit and the runtime, names the
 * initialization file and hands over a word. Services in the PCB's vector are replaced by
 * recorders, so a test sees what an entry passes on without the real service running. The
 * recorders write to variables shared by the file, which each test using them resets first.
 * Several entries act differently once a flag in the PCB's state is set, so the tests set those
 * flags by hand between calls.
 */
#include <gtest/gtest.h>

#include <string>

#include "runtime/core/tests/core_test_fixture.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace {

using HostEntriesTest = CoreTest;
using testing_support::read_file;
using testing_support::ScopedEnv;
using testing_support::TempDir;

// Pointers and integers are both kept as intptr_t, so one array serves recorders with different
// signatures.
struct Recorded {
  int calls = 0;
  intptr_t arguments[4] = {};
};
Recorded first_entry, option_service;

// Must match the signature of the vector slot it replaces. It only records and does not end the
// run unit, which is why the run unit is still there after the first QTRCINT3 below.
int32_t record_first_entry(RCB* rcb, int32_t code, const void* block, void*, CBL_FRAME*, void*, uint32_t) {
  ++first_entry.calls;
  first_entry.arguments[0] = reinterpret_cast<intptr_t>(rcb);
  first_entry.arguments[1] = code;
  first_entry.arguments[2] = reinterpret_cast<intptr_t>(block);
  return 0;
}

// Records the PCB, the function, the name and the name length.
int32_t record_option_service(PCB* pcb, int32_t function, const void* name, void*, int32_t name_length, int32_t,
                              int32_t, int32_t) {
  ++option_service.calls;
  option_service.arguments[0] = reinterpret_cast<intptr_t>(pcb);
  option_service.arguments[1] = function;
  option_service.arguments[2] = reinterpret_cast<intptr_t>(name);
  option_service.arguments[3] = name_length;
  return 0;
}

int process_ends = 0;
int32_t record_process_end(PCB*) { return ++process_ends, 0; }

TEST_F(HostEntriesTest, HostStartsAndEndsItsRunUnit) {
  // The first call creates the run unit, active and marked as a host's; the second returns the
  // same one.
  RCB* rcb = QTRCINT2();
  EXPECT_EQ(rcb->flags & (RCB_ACTIVE | RCB_FOR_HOST), RCB_ACTIVE | RCB_FOR_HOST);
  EXPECT_EQ(QTRCINT2(), rcb);
  // Already active: nothing changes.
  rcb->flags = RCB_ACTIVE;
  // 1 means a run unit was already active. The host flag was cleared just before, so the
  // comparison after it shows that the call does not put the flag back.
  EXPECT_EQ(QTRCRUN2(), 1);
  EXPECT_EQ(rcb->flags, RCB_ACTIVE);

  // An active run unit is ended by the first-entry service, request 16.
  first_entry = {};
  pcb_->vector.QTR1COPE = &record_first_entry;
  QTRCINT3();
  EXPECT_EQ(first_entry.calls, 1);
  EXPECT_EQ(first_entry.arguments[0], reinterpret_cast<intptr_t>(rcb));
  EXPECT_EQ(first_entry.arguments[1], 16);
  EXPECT_EQ(pcb_->vector.QTR1GRCB(GRCB_QUERY), rcb);

  // An inactive one is simply freed.
  rcb->flags = 0;
  QTRCINT3();
  EXPECT_EQ(first_entry.calls, 1);
  EXPECT_EQ(pcb_->vector.QTR1GRCB(GRCB_QUERY), nullptr);
  QTRCINT3();  // without a run unit: nothing

  // With no run unit left, the same entry now creates an active one and returns 0. The test frees
  // it itself, since nothing else here would.
  EXPECT_EQ(QTRCRUN2(), 0);
  EXPECT_TRUE(pcb_->vector.QTR1GRCB(GRCB_QUERY)->flags & RCB_ACTIVE);
  pcb_->vector.QTR1GRCB(GRCB_FREE);
}

// The same call is made twice; only the started flag differs. Without it the process-end service
// must not be reached.
TEST_F(HostEntriesTest, RuntimeEndForAHostOnlyOnceStarted) {
  process_ends = 0;
  pcb_->vector.QTR1TCPE = &record_process_end;
  QTRCINT4();
  EXPECT_EQ(process_ends, 0);
  pcb_->state_flags |= PCB_STATE_STARTED;
  QTRCINT4();
  EXPECT_EQ(process_ends, 1);
}

TEST_F(HostEntriesTest, InitializationFileIsNamedBeforeTheRuntimeStarts) {
  TempDir dir;
  std::string boxes = dir.file("boxes");
  // Message boxes go to this file as text lines, so the test can compare them.
  ScopedEnv file("COBPLAT_MSGBOX_FILE", boxes.c_str());
  option_service = {};
  pcb_->vector.QTR1AENV = &record_option_service;

  EXPECT_EQ(QTRCINTB(0, "C:\\APP\\QRVAN85.ZEV"), 0);
  // All three entries end in the option service. The name's length is passed without the
  // terminating null: 18 for this path.
  EXPECT_EQ(option_service.arguments[1], 74);
  EXPECT_STREQ(reinterpret_cast<const char*>(option_service.arguments[2]), "C:\\APP\\QRVAN85.ZEV");
  EXPECT_EQ(option_service.arguments[3], 18);
  EXPECT_EQ(QTRCINTB(0, nullptr), 1);

  INIT_FILE_RECORD record{0, "RUN.ZEV"};
  EXPECT_EQ(QTRCINTC(0, &record), 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(option_service.arguments[2]), "RUN.ZEV");
  EXPECT_EQ(QTRCINTE(0, &record), 0);
  EXPECT_EQ(option_service.calls, 3);

  // A first argument other than 0 is refused: -1, a box, and no call of the option service, whose
  // count stays at 3.
  EXPECT_EQ(QTRCINTB(1, "X"), -1);
  EXPECT_EQ(QTRCINTC(1, &record), -1);
  EXPECT_EQ(QTRCINTE(2, &record), -1);
  EXPECT_EQ(option_service.calls, 3);
  std::string shown = read_file(boxes);
  EXPECT_EQ(shown,
            "QTRCINTB|warning|topmost|specified value is invalid\n"
            "QTRCINTC|warning|topmost|specified value is invalid\n"
            "QTRCINTE|none|topmost|specified value is invalid\n");

  // Once the runtime has started: -1, and no box.
  pcb_->state_flags |= PCB_STATE_STARTED;
  EXPECT_EQ(QTRCINTB(1, "X"), -1);
  EXPECT_EQ(QTRCINTC(0, &record), -1);
  EXPECT_EQ(QTRCINTE(0, &record), -1);
  EXPECT_EQ(option_service.calls, 3);
  EXPECT_EQ(read_file(boxes), shown);
}

// The word is copied into the PCB until the first-entry flag is set. After that the call still
// returns the PCB but ignores the word, so 5 stays and 6 is dropped.
TEST_F(HostEntriesTest, WordHandedOverOnlyBeforeTheFirstProgramEntry) {
  uint32_t word = 5;
  EXPECT_EQ(QTR1DLLE(0, &word), pcb_);
  EXPECT_EQ(pcb_->dlle_word, 5u);
  pcb_->state_flags |= PCB_STATE_FIRST_ENTRY;
  word = 6;
  EXPECT_EQ(QTR1DLLE(0, &word), pcb_);
  EXPECT_EQ(pcb_->dlle_word, 5u);
}

}  // namespace
