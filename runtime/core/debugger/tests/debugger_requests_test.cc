// A test that plays the debugger: it finds the exported debug flag and
// entries in runcore by name, switches the flag on, hears the notifications
// the breakpoint routine would stop on, and asks its questions about object
// references through the request entry.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/libraries/dynamic_library.h"
#include "runtime/core/debugger/debugger_requests.h"
#include "runtime/core/objects/tests/object_test.h"

namespace {

using namespace object_testing;

// Held in a static because a routine put in the vector is a plain function and cannot carry the
// fixture with it; SetUp empties the list so that one test does not count another's reports.
std::vector<DEBUG_PROGRAM_REPORT>& heard_reports() {
  static std::vector<DEBUG_PROGRAM_REPORT> reports;
  return reports;
}
// The debugger's breakpoint on QTR7LKTC: it reads the record, then lets the
// thread go on into the routine itself.
intptr_t breakpoint(intptr_t record, intptr_t pcb, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
  // Copies the record as a notification 207 without looking at its code, so this breakpoint fits
  // only a test in which that is the one kind sent.
  heard_reports().push_back(*reinterpret_cast<const DEBUG_PROGRAM_REPORT*>(record));
  return QTR7LKTC(record, pcb, 0, 0, 0, 0, 0, 0);
}

// A debugger that writes what it hears to standard error, where a child
// process's death is read: the messages of a message record.
intptr_t telling_breakpoint(intptr_t record, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
  const auto* notice = reinterpret_cast<const DEBUG_MESSAGE_NOTICE*>(record);
  if (notice->code != DEBUG_NOTICE_MESSAGES) return 0;
  for (uint16_t i = 0; i < notice->count; ++i)
    std::fprintf(stderr, "heard <%u> %s\n", notice->entries[i].number, notice->entries[i].text);
  return 0;
}

// A run unit with class A, class B whose list names A, and a factory and an instance of B. The
// expectations rest on these shapes: 16 bytes for B's part and 1 as A's class index.
class DebuggerTest : public object_testing::ObjectRunUnitTest {
 protected:
  void SetUp() override {
    ObjectRunUnitTest::SetUp();
    heard_reports().clear();
    // Without this flag QTR7LKLB answers DEBUG_STATUS_NOT_STARTED, so the tests of the other
    // answers need it set.
    pcb_->state_flags |= PCB_STATE_STARTED;
    a_ = std::make_unique<ClassImage>(1, ClassShape{"A", 0, 8});
    b_ = std::make_unique<ClassImage>(0, ClassShape{"B", 0, 16, 70, {ListEntry{1}}});
    factory_ = make_factory(pcb_, *b_);
    instance_ = make_instance(factory_);
  }
  // Builds a zeroed record, so cell, operand and sub_code are null or 0 unless a test sets them.
  // No expected answer uses 4242, so an untouched status can be told from a written one. The name
  // is not copied and must outlive the record.
  static std::unique_ptr<DEBUG_REQUEST> request(uint16_t code, const OBJECT_REFERENCE& first,
                                                const char* name = nullptr) {
    auto record = std::make_unique<DEBUG_REQUEST>();
    record->code = code;
    record->status = 4242;
    record->first = first;
    record->name = name;
    record->name_length = name != nullptr ? static_cast<uint16_t>(std::strlen(name)) : 0;
    return record;
  }
  std::unique_ptr<ClassImage> a_, b_;
  OBJECT_REFERENCE factory_{}, instance_{};
  // An address that is no object header: the debugger mistyped it.
  OBJECT_HEADER stray_{{'O', 'C', 'A', 'E'}, OBJECT_IN_USE, {}, 0, nullptr, 0, nullptr, nullptr, 0};
};
using DebuggerDeathTest = DebuggerTest;

TEST_F(DebuggerTest, TheContractsNamesAreExportedAndTheFlagSwitchesNotificationsOn) {
  void* runcore = platform::os::loaded_library("runcore");
  ASSERT_NE(runcore, nullptr);
  EXPECT_NE(platform::os::find_symbol(runcore, "qtrdbgfg"), nullptr);
  void* stop_routine = platform::os::find_symbol(runcore, "QTR7LKTC");
  EXPECT_NE(platform::os::find_symbol(runcore, "QTR7LKLB"), nullptr);
  EXPECT_NE(platform::os::find_symbol(runcore, "QTRCINT3"), nullptr);
  EXPECT_EQ(reinterpret_cast<void*>(pcb_->vector.QTR7LKTC), stop_routine) << "slot 25 is the exported routine";
  platform::os::free_library(runcore);
  // The flag is written where the dynamic linker bound it: a program that
  // refers to it (as this one does) holds the copy runcore uses.
  auto* flag = static_cast<int32_t*>(platform::os::find_symbol(nullptr, "qtrdbgfg"));
  ASSERT_EQ(flag, &qtrdbgfg);

  pcb_->vector.QTR7LKTC = &breakpoint;
  uint32_t word = 0x1234;
  *flag = 1;
  EXPECT_EQ(QTR5NWDB(&area_, 0, &word), 0);
  EXPECT_EQ(QTR5NWDB(&area_, 8, &word), 0) << "other requests do nothing";
  // One report proves both calls: request 0 sent its record and request 8 none. It is an ASSERT
  // because the next lines index the first element.
  ASSERT_EQ(heard_reports().size(), 1u);
  EXPECT_EQ(heard_reports()[0].code, DEBUG_NOTICE_PROGRAM_REPORT);
  EXPECT_EQ(heard_reports()[0].word, 0x1234u);
}

TEST_F(DebuggerTest, ClassNamesAndMembersOfObjects) {
  auto record = request(DEBUG_REQUEST_CLASS_NAME, instance_);
  // The result is the request code less 2001, here 0, and the status can still tell of failure
  // beside it: 2002 for the unknown member C gives 1 with status 1. A NULL reference, a stray
  // address, an unknown sub-code and a code below the range break this pattern.
  EXPECT_EQ(QTR7LKLB(record.get()), 0);
  EXPECT_EQ(record->status, DEBUG_STATUS_DONE);
  EXPECT_EQ(record->not_national, 1);
  EXPECT_EQ(record->class_name_length, 1);
  EXPECT_STREQ(record->class_name, "B");

  struct Case {
    const char* what;
    OBJECT_REFERENCE reference;
    int32_t result;
    uint16_t status;
  } refused[] = {
      {"NULL", {}, 1, 2},
      {"no object header", {&stray_, 0}, -1, 1},
  };
  for (const Case& c : refused) {
    record = request(DEBUG_REQUEST_CLASS_NAME, c.reference);
    EXPECT_EQ(QTR7LKLB(record.get()), c.result) << c.what;
    EXPECT_EQ(record->status, c.status) << c.what;
  }
  // Kept aside and put back below, since later steps use the instance and compute an address from
  // this pointer. The checks in between are EXPECTs, so a failing one does not skip the restoring.
  OBJECT_DATA_AREA* data = instance_.header->data;
  instance_.header->data = nullptr;
  record = request(DEBUG_REQUEST_MEMBER_TEST, instance_, "A");
  EXPECT_EQ(QTR7LKLB(record.get()), 2) << "an object without class information";
  EXPECT_EQ(record->status, 2);
  instance_.header->data = data;

  record = request(DEBUG_REQUEST_MEMBER_ADDRESS, instance_, "A");
  EXPECT_EQ(QTR7LKLB(record.get()), 1);
  EXPECT_EQ(record->status, DEBUG_STATUS_DONE);
  EXPECT_EQ(record->member, reinterpret_cast<char*>(data) + OBJECT_DATA_HEAD + 16) << "A's part follows B's";
  record = request(DEBUG_REQUEST_MEMBER_ADDRESS, instance_, "C");
  EXPECT_EQ(QTR7LKLB(record.get()), 1);
  EXPECT_EQ(record->status, 1);
  EXPECT_EQ(record->member, nullptr);
  // An answer of 0 means found. An unknown name is a normal answer here, with status 0, while
  // request 2002 reports it as status 1.
  for (auto [name, answer] : {std::pair{"A", 0}, std::pair{"B", 0}, std::pair{"C", 1}}) {
    record = request(DEBUG_REQUEST_MEMBER_TEST, instance_, name);
    EXPECT_EQ(QTR7LKLB(record.get()), 2);
    EXPECT_EQ(record->status, DEBUG_STATUS_DONE);
    EXPECT_EQ(record->answer, answer) << name;
  }
}

TEST_F(DebuggerTest, InstancesForFactoriesAndReferencesSetAndCompared) {
  auto record = request(DEBUG_REQUEST_INSTANCE, instance_);
  EXPECT_EQ(QTR7LKLB(record.get()), 3);
  EXPECT_EQ(record->first.header, instance_.header) << "an instance stands for itself";
  record = request(DEBUG_REQUEST_INSTANCE, factory_);
  record->operand = 1;
  EXPECT_EQ(QTR7LKLB(record.get()), 3);
  EXPECT_EQ(record->status, 2);
  EXPECT_EQ(record->first.header, nullptr);
  record = request(DEBUG_REQUEST_INSTANCE, factory_);
  EXPECT_EQ(QTR7LKLB(record.get()), 3);
  EXPECT_EQ(record->status, DEBUG_STATUS_DONE);
  ASSERT_NE(record->first.header, nullptr);
  EXPECT_EQ(record->first.header->flags & OBJECT_FACTORY, 0);
  EXPECT_EQ(record->first.header->count, 0) << "the debugger keeps no reference";

  // Set a cell to the instance, seen through A.
  OBJECT_REFERENCE cell{};
  // Sub-code 0, left from the zeroed record, sets the cell. The count goes from 1 to 2 because the
  // cell now holds the object too.
  record = request(DEBUG_REQUEST_SET_REFERENCE, instance_, "A");
  record->cell = &cell;
  EXPECT_EQ(QTR7LKLB(record.get()), 4);
  EXPECT_EQ(cell.header, instance_.header);
  EXPECT_EQ(cell.class_index, 1u);
  EXPECT_EQ(instance_.header->count, 2);
  // With an empty first reference, sub-code 5 is refused with result 3 and the cell kept; the same
  // record with sub-code 1 then empties the cell, and the count falls back from 2 to 1.
  record = request(DEBUG_REQUEST_SET_REFERENCE, OBJECT_REFERENCE{});
  record->cell = &cell;
  record->sub_code = 5;
  EXPECT_EQ(QTR7LKLB(record.get()), 3) << "an unknown sub-code changes nothing";
  EXPECT_EQ(cell.header, instance_.header);
  record->sub_code = 1;
  EXPECT_EQ(QTR7LKLB(record.get()), 4);
  EXPECT_EQ(cell.header, nullptr);
  EXPECT_EQ(instance_.header->count, 1);

  // The answer compares the addresses even when they are no objects, and the status adds 1 for a
  // bad first reference and 2 for a bad second one: the same stray address twice gives answer 1
  // with status 1 + 2 = 3. Two empty references are equal and not bad.
  struct Case {
    OBJECT_REFERENCE first, second;
    uint16_t answer, status;
  } comparisons[] = {
      {instance_, instance_, 1, 0},
      {instance_, factory_, 0, 0},
      {{}, {}, 1, 0},
      {{&stray_, 0}, instance_, 0, 1},
      {instance_, {&stray_, 0}, 0, 2},
      {{&stray_, 0}, {&stray_, 0}, 1, 3},
  };
  for (const Case& c : comparisons) {
    record = request(DEBUG_REQUEST_COMPARE, c.first);
    record->second = c.second;
    EXPECT_EQ(QTR7LKLB(record.get()), 5);
    EXPECT_EQ(record->answer, c.answer);
    EXPECT_EQ(record->status, c.status);
  }
}

TEST_F(DebuggerTest, ConformanceAndRequestsNotServed) {
  for (auto [name, answer] : {std::pair{"A", 0}, std::pair{"C", 1}}) {
    auto record = request(DEBUG_REQUEST_CONFORMANCE, instance_, name);
    EXPECT_EQ(QTR7LKLB(record.get()), 7);
    EXPECT_EQ(record->status, DEBUG_STATUS_DONE);
    EXPECT_EQ(record->answer, answer) << name;
  }
  auto record = request(DEBUG_REQUEST_CONFORMANCE, instance_, "A");
  record->flags = CONFORM_UNSUPPORTED;
  EXPECT_EQ(QTR7LKLB(record.get()), 7);
  EXPECT_EQ(record->status, DEBUG_STATUS_NOT_SERVED);
  // 2007 lies within the range of codes and gets a status, while 1999 lies below it and leaves the
  // record alone.
  record = request(2007, instance_);
  EXPECT_EQ(QTR7LKLB(record.get()), 6);
  EXPECT_EQ(record->status, DEBUG_STATUS_NOT_SERVED);
  record = request(1999, instance_);
  EXPECT_EQ(QTR7LKLB(record.get()), -1);
  EXPECT_EQ(record->status, 4242) << "no answer";

  // Done last, as requests after it would no longer get their usual statuses. The cast is needed
  // because ~ yields an int.
  pcb_->state_flags &= static_cast<uint8_t>(~PCB_STATE_STARTED);
  record = request(DEBUG_REQUEST_CLASS_NAME, instance_);
  QTR7LKLB(record.get());
  EXPECT_EQ(record->status, DEBUG_STATUS_NOT_STARTED) << "before any program entry";
}

// The suite's name ends in DeathTest, so GoogleTest runs it before the DebuggerTest suite, in
// which the flag is switched on; the first check here needs it off. Each EXPECT_EXIT runs its call
// in a child process, so this test outlives the run's end.
TEST_F(DebuggerDeathTest, ReportsEndTheRunWithoutADebuggerOrWhenAsked) {
  uint32_t word = 0;
  EXPECT_EXIT(QTR5NWDB(&area_, 0, &word), testing::ExitedWithCode(255), "QTR0392");
  // With the debugger attached the messages go to it.
  qtrdbgfg = 1;
  pcb_->vector.QTR7LKTC = &telling_breakpoint;
  EXPECT_EXIT(QTR5NWDB(&area_, 12, &word), testing::ExitedWithCode(255), "heard <4>");
  EXPECT_EXIT(QTR5NWDB(&area_, 16, &word), testing::ExitedWithCode(255), "heard <19>");
}

}  // namespace
