// A run unit and a program compiled with debugging aids calling the
// debugging-aid entries, with messages and abnormal ends recorded (see
// recorded_program_test.h) and the COUNT calls recorded.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/checks/runchecks.h"
#include "runtime/checks/tests/debug_program.h"
#include "runtime/core/tests/recorded_program_test.h"

namespace runchecks_testing {

using AbnormalEnd = core_testing::RecordedAbnormalEnd;
inline std::vector<std::string>& messages() { return core_testing::recorded_messages(); }

struct CountCall {
  intptr_t first;
  intptr_t request;
  intptr_t control;
  char name_kind;
  std::string name;
  int event_kind;                       // -1 without a header
};
inline std::vector<CountCall>& count_calls() {
  static std::vector<CountCall> calls;
  return calls;
}
inline intptr_t record_count_call(intptr_t first, intptr_t request, intptr_t control, intptr_t event, intptr_t,
                                  intptr_t, intptr_t, intptr_t) {
  CountCall call{first, request, control, 0, {}, -1};
  if (auto* e = reinterpret_cast<COUNT_EVENT*>(event)) {
    if (e->header) call.event_kind = e->header->kind;
    if (e->name) {
      call.name_kind = e->name->kind;
      call.name.assign(e->name->name, e->name->name_length);
      if (e->name->class_name_length) call.name = std::string(e->name->class_name, e->name->class_name_length) + "/" + call.name;
    }
  }
  count_calls().push_back(call);
  return 0;
}

class ChecksTest : public core_testing::RecordedProgramTest {
 protected:
  void SetUp() override {
    RecordedProgramTest::SetUp();
    count_calls().clear();
    pcb_->vector.QTR7CONT = record_count_call;
  }
  // A control area of a program named `name` in this run unit, with the
  // DBUG block of `program`.
  PROGRAM_CONTROL_AREA program_area(DebugProgram& program, const char* name, uint8_t aids) {
    PROGRAM_CONTROL_AREA area = program.area();
    std::memcpy(area.mark, "LIA", 3);
    area.pcb = pcb_;
    area.rcb = rcb_;
    area.program_name = name;
    area.name_length = static_cast<uint16_t>(std::strlen(name));
    area.code_set = CODE_SET_ANSI;
    area.debugging_aids = aids;
    return area;
  }
  // The settled CHECK count: -1 no limit, 0 off.
  void settle_check_count(int32_t count) {
    pcb_->check_count = count;
    pcb_->option_letter_flags = PCB_LETTER_CHECK_SETTLED;
    if (count == -1) pcb_->option_letter_flags |= PCB_LETTER_CHECK_UNLIMITED;
    if (count == 0) pcb_->option_letter_flags |= PCB_LETTER_CHECK_OFF;
  }
  // The abnormal end a call makes, 0 when it returns.
  template <typename Call>
  static int32_t ended(Call call) {
    try {
      call();
    } catch (const AbnormalEnd& end) {
      return end.code;
    }
    return 0;
  }
};

// The return address a CHECK routine reads: just after the statement at
// `statement_address()`.
inline uintptr_t& statement_address() {
  static uintptr_t address = 0;
  return address;
}
inline uintptr_t return_into_program(RCB*, PROGRAM_CONTROL_AREA** area) {
  if (area) *area = nullptr;
  return statement_address() + 4;
}

// One unit of the given kind, with one group and one statement.
inline std::vector<UnitSpec> one_unit(uint8_t kind = UNIT_PROGRAM) {
  return {{0x100, 0x100, kind, "PROG", {{0x100, 0, {{0, 10, 1}}}}}};
}

}  // namespace runchecks_testing
