// The frame every information query runs in: the engine lock, the handle
// checked against the live sessions before it is read, the session made
// current for this call, the inputs traced, the work run where an internal
// error or a failed allocation can leave it, the messages turned into ERR,
// the work pools released, and the outputs and the result traced.
#pragma once

#include <cstdint>
#include <mutex>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/services/messages.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/entries/session/entry_trace.h"
#include "debugger/engine/entries/session/live_sessions.h"
#include "debugger/engine/entries/session/session_start.h"

namespace debugengine {

// Trace codes of the query entries.
enum : int32_t {
  kQueryLoadModules = 0x101,
  kQueryUnits = 0x102,
  kQuerySourceFiles = 0x103,
  kQueryProgramStructure = 0x104,
  kQueryFileName = 0x105,
  kQueryCompileOptions = 0x108,
  kQueryEntryUnit = 0x10A,
  kQueryPointOperand = 0x10B,
  kQueryRecordNames = 0x10F,
  kQueryMembers = 0x110,
  kQueryFileInformation = 0x111,
  kQueryParentClasses = 0x119,
  kQueryRuntimeProcedure = 0x11E,
  kQueryDataOperand = 0x112,
  kQueryItem = 0x115,
  kQueryReferenceClass = 0x116,
  kQueryCheckEntry = 0x11D,
  kQueryTraceEntry = 0x11C,
  kQueryClassData = 0x114,
  kQueryPoints = 0x10C,
  kQueryModuleName = 0x10D,
  kQueryObjectModuleName = 0x10E,
  kQueryBreakableStatements = 0x113,
  kQueryRepository = 0x117,
  kQueryMode = 0x200,
};

// Value kinds of the query results' traces.
enum : uint16_t {
  kTraceCdl = 0x0006,
  kTraceCds = 0x0011,
  kTracePst = 0x0012,
  kTraceStu = 0x002B,
  kTraceRep = 0x0031,
  kTraceStc = 0x001F,
  kTraceRcn = 0x0027,
  kTraceMlt = 0x0028,
  kTraceFci = 0x002A,
  kTraceNme = 0x002E,
  kTraceNameRecord = 0x0033,
  kTracePri = 0x0036,
  kTracePro = 0x0037,
  kTraceNumber = 0x0301,
  kTraceCompileTime = 0x0503,
};

// The entries whose trace labels are English (the others' are Japanese).
constexpr bool english_labels(int32_t trace_code) {
  switch (trace_code) {
    case kQueryProgramStructure:
    case kQueryRepository:
    case kQueryEntryUnit:
    case kQueryRecordNames:
    case kQueryMembers:
    case kQueryFileInformation:
    case kQueryParentClasses:
    case kQueryRuntimeProcedure:
    case kQueryDataOperand:
    case kQueryItem:
    case kQueryReferenceClass:
    case kQueryCheckEntry:
    case kQueryTraceEntry:
    case kQueryClassData:
    case kQueryPoints: return true;
    default: return false;
  }
}
inline const char* result_label(int32_t trace_code) {
  return english_labels(trace_code) ? "ReturnCode" : "復帰値";
}

// Runs one query entry. `inputs(trace)` traces the entry's inputs (the
// input block is opened only when the entry has any); `body()` answers the
// result of the work; `outputs(trace)` traces the outputs after ERR on
// result 0. A foreign handle answers 2 untouched; a missing ERR place or
// result place (`places_given` false) answers -1 and writes nothing.
template <typename Inputs, typename Body, typename Outputs>
int16_t run_query(int32_t trace_code, dbq_session* handle, ERR** err, bool places_given, bool has_inputs,
                  Inputs&& inputs, Body&& body, Outputs&& outputs) {
  std::lock_guard hold(engine_entry_lock());
  if (!ses_is_session(handle)) return 2;
  if (err == nullptr || !places_given) return -1;
  ses_enter(handle);
  entry_trace trace(trace_code);
  if (has_inputs) {
    trace.open();
    inputs(trace);
  }
  trace.started(0);
  const int16_t result = run_in_entry_frame(handle, err, body);
  trace.finished();
  if (result == 0 || result == 1) trace.value(kTraceErr, *err, "エラー情報(ERR構造体)");
  if (result == 0) outputs(trace);
  trace.result(&result, result_label(trace_code));
  return result;
}

}  // namespace debugengine
