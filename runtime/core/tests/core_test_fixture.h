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
    // Everything but what lives in the process heap (the run-unit pool, the
    // heap itself, the option store, the initialization file's name, the
    // main window and the program information): a test may free and make
    // those anew, and an old address put back would point into freed
    // storage.
    void* pool = pcb_->rcb_pool;
    void* heap = pcb_->process_heap;
    void* options = pcb_->option_store;
    char* initialization_file = pcb_->initialization_file;
    void* main_window = pcb_->main_window;
    void* program_information = pcb_->program_information;
    std::memcpy(pcb_, &saved_, sizeof saved_);
    pcb_->rcb_pool = pool;
    pcb_->process_heap = heap;
    pcb_->option_store = options;
    pcb_->initialization_file = initialization_file;
    pcb_->main_window = main_window;
    pcb_->program_information = program_information;
  }
  PCB* pcb_ = nullptr;

 private:
  PCB saved_;
};
