// A run unit whose messages go to standard error, for the tests of
// EXTERNAL data and files.
#pragma once

#include <string>

#include "runtime/core/tests/core_test_fixture.h"

// The control area of a program of format level 70 named `name` (kept by
// the caller), whose slot bases and name pool are given.
inline void describe_program(PROGRAM_CONTROL_AREA& area, PCB* pcb, RCB* rcb, const std::string& name,
                             void* run_unit_slots, void* process_slots, const void* pool) {
  area.pcb = pcb;
  area.rcb = rcb;
  area.program_name = name.c_str();
  area.name_length = static_cast<uint16_t>(name.size());
  area.code_set = CODE_SET_ANSI;
  area.format_level = 70;
  area.data_base = run_unit_slots;
  area.word_60 = process_slots;
  area.file_descriptor_base = const_cast<void*>(pool);
}

class ExternalTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    rcb_ = pcb_->vector.QTR1GRCB(GRCB_GET);
    pcb_->run_flags |= PCB_RUN_SYSTEM_CONSOLE;
  }
  RCB* rcb_ = nullptr;
};
