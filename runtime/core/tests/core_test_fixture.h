// A test of the core in a program linked with runcore: the PCB is shared by
// the whole test program, so each test puts back what it changed.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "runtime/core/runcore.h"

class CoreTest : public testing::Test {
 protected:
  void SetUp() override {
    pcb_ = QTR1PCBD();
    std::memcpy(&saved_, pcb_, sizeof saved_);
  }
  void TearDown() override {
    // Everything but the run-unit pool and the process heap, which the tests
    // leave consistent.
    void* pool = pcb_->rcb_pool;
    void* heap = pcb_->process_heap;
    std::memcpy(pcb_, &saved_, sizeof saved_);
    pcb_->rcb_pool = pool;
    pcb_->process_heap = heap;
  }
  PCB* pcb_ = nullptr;

 private:
  PCB saved_;
};
