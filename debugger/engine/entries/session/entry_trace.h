// The trace of one DBQ_ entry while the session's trace library is loaded:
// the inputs as one block and CheckTime with the entry's code and its
// characteristic value before the work; after it CheckTime (-1, 0), then
// the outputs and the result under "復帰値" as another block. Without the
// library every operation does nothing.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"

namespace debugengine {

// Value kinds of the entries' traced values.
enum : uint16_t {
  kTraceErr = 0x0000,
  kTraceRpo = 0x0003,
  kTraceCid = 0x0007,
  kTraceLer = 0x0009,
  kTraceDte = 0x000A,
  kTraceDce = 0x000B,
  kTraceEvt = 0x000C,
  kTraceTid = 0x000E,
  kTraceCcd = 0x000D,
  kTraceUmt = 0x000F,
  kTraceLid = 0x0010,
  kTraceDirectories = 0x0024,
  kTraceThreadList = 0x0032,
  kTraceTlt = 0x0034,
  kTraceTha = 0x0035,
  kTraceI16 = 0x0200,
  kTraceWord = 0x0201,
  kTraceSwitches = 0x0207,
  kTraceValue32 = 0x0300,
  kTraceString = 0x0403,
  kTraceAddress = 0x0700,
  kTraceFtr = 0x0014,
  kTraceCls = 0x0015,
  // A data item's image.
  kTraceDat = 0x0004,
  kTraceDataArea = 0x0025,
  kTraceDnm = 0x0026,
  kTraceOnm = 0x002F,
  kTraceUnsigned32 = 0x0301,  // thread IDs and program generations
};

// Entry call codes.
enum : int32_t {
  kCallStart = 0,
  kCallAttach = 1,
  kCallContinue = 7,
  kCallRunTarget = 8,
  kCallSkip = 10,
  kCallRerun = 11,
  kCallFlowTrace = 12,
  kCallFlowTraceEnd = 13,
  kCallBackTrace = 16,
  kCallScope = 20,
  kCallWhere = 21,
  kCallQuit = 23,
  kCallCallPath = 26,
  kCallThreadList = 30,
};

class entry_trace {
 public:
  explicit entry_trace(int32_t code) : code_(code) {}
  bool on() const;
  // Opens a block (inputs first, then outputs).
  void open();
  void value(uint16_t kind, const void* value, const char* label);
  // Closes the input block and marks the start of the work.
  void started(uintptr_t characteristic);
  // Marks the end of the work and opens the output block.
  void finished();
  // Traces the result under `label` and closes the output block.
  void result(const int16_t* result, const char* label = "復帰値");

 private:
  int32_t code_;
  int32_t direction_ = 0;
  bool opened_ = false;
};

// Loads the trace library beside the engine's own file into the current
// session when it is there and wants logging.
void ses_load_trace_library();
// Unloads it, when loaded.
void ses_unload_trace_library();

}  // namespace debugengine
