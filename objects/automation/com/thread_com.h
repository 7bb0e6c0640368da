// Before an OLE class makes its first COM call on a thread, the thread
// enters COM: a single-threaded apartment of its own in a single-thread
// run; in a multithread run the process's multithreaded apartment, which
// the keep-alive thread of cominit holds from the first call on.
#pragma once

#include <cstdint>

#include "runtime/core/runcore.h"

namespace automation {

enum class ThreadComOutcome {
  kEntered,           // the thread is in COM (or was in the other kind of apartment already)
  kNoApartmentEntry,  // the system's COM library has no apartment entry: the class reports it
  kNoStorage,         // no memory for the keep-alive block: the class reports a storage shortage
  kComError,          // entering failed with `result`: the class reports it as a COM error
};

struct ThreadCom {
  ThreadComOutcome outcome;
  uint32_t result;
};

ThreadCom enter_thread_com(PROGRAM_CONTROL_AREA* area);

}  // namespace automation
