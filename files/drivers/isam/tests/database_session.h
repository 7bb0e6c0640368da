// A database session of isamlib for the tests, as COB_KVDB_START leaves it:
// current for the process (PCB) and the run unit (RCB). The connection
// string comes from COBPLAT_ISAMLIB_CONNECTION, which the tests point at an
// SQLite database of their own.
#pragma once

#include <gtest/gtest.h>

#include "outside/isamlib/isamlib.h"
#include "platform/os/libraries/dynamic_library.h"
#include "runtime/core/runcore.h"

namespace isam_testing {

class DatabaseSession {
 public:
  void start(PCB* pcb, RCB* rcb) {
    // One hold of the library for the whole test program: the ODBC driver
    // manager it brings in stays loaded, as in a program that links it, so
    // that the sanitizer sees the driver's storage at exit.
    static void* const kept = platform::os::load_library("isamlib");
    (void)kept;
    library_ = platform::os::load_library("isamlib");
    ASSERT_NE(library_, nullptr) << platform::os::last_library_error();
    auto begin = reinterpret_cast<int32_t (*)(void*)>(platform::os::find_symbol(library_, "kvdb_start"));
    ASSERT_EQ(begin(&context), 0);
    pcb_ = pcb;
    rcb_ = rcb;
    pcb->database_session = &context;
    rcb->database_session = &context;
  }
  void end() {
    if (library_ == nullptr) return;
    reinterpret_cast<int32_t (*)(void*)>(platform::os::find_symbol(library_, "kvdb_end"))(&context);
    pcb_->database_session = nullptr;
    rcb_->database_session = nullptr;
    platform::os::free_library(library_);
    library_ = nullptr;
  }

  KvdbSessionContext context{};

 private:
  void* library_ = nullptr;
  PCB* pcb_ = nullptr;
  RCB* rcb_ = nullptr;
};

}  // namespace isam_testing
