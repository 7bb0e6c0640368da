// The process's hold on the multithreaded apartment: the library cominit
// with its entry, and the keep-alive thread that stays in the apartment
// from the first OLE call of a multithread run until the process ends, so
// that the apartment and its objects outlive the threads that made them.
// One block per process, from the runtime's process memory, hung in the
// PCB (com_keepalive); automation makes it, cominit runs the thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "runtime/core/runcore.h"

// A manual-reset event, unsignalled when made.
struct COM_EVENT {
  std::mutex mutex;
  std::condition_variable changed;
  bool signalled = false;

  void signal() {
    std::lock_guard<std::mutex> hold(mutex);
    signalled = true;
    changed.notify_all();
  }
  void wait() {
    std::unique_lock<std::mutex> hold(mutex);
    changed.wait(hold, [this] { return signalled; });
  }
};

// QTR9OLEI of cominit: enter the multithreaded apartment on this thread
// (QTR9OLEI_ENTER), and the first time start the keep-alive thread too
// (QTR9OLEI_START); the COM result goes to the cell.
typedef void (*ApartmentEntryRoutine)(PCB* pcb, int32_t code, uint32_t* result);
enum : int32_t { QTR9OLEI_START = 0, QTR9OLEI_ENTER = 8 };

struct COM_KEEPALIVE_BLOCK {
  void* cominit;                       // the library's handle
  ApartmentEntryRoutine entry;         // its QTR9OLEI
  std::thread* keepalive_thread;       // null until the thread runs
  COM_EVENT* start_event;              // only while the first start waits
  COM_EVENT* stop_event;               // made by the keep-alive thread
};

// The abnormal-end code of a failed event, thread or wait.
inline constexpr int32_t kComKeepaliveFailure = 938;
