// What each wrapper answers for each result of its library entry: rows for
// the results its callers handle (an answer code, an internal error, or
// "ended"), then the rules every wrapper shares: -25 raises the library's
// detail code as the internal error, -1 (argument refused) the wrapper's
// own code, any other result the wrapper's code for the unexpected.
#pragma once

#include <cstddef>
#include <cstdint>

namespace debugengine {

enum class answer_kind : uint8_t { value, error, ended };

struct result_row {
  int32_t library;
  answer_kind kind;
  int32_t value;  // the answer, or the internal error
};

struct result_map {
  const result_row* rows;
  size_t count;
  uint16_t refused;  // internal error for -1
  uint16_t other;    // internal error for a result without a row
};

// The answer for `result`; internal errors and "ended" leave the call.
int map_result(const result_map& map, int32_t result, int32_t detail);

// The engine's result when the debuggee cannot go on.
inline constexpr int16_t kDebuggeeEnded = -5;

extern const result_map kStartResults;
extern const result_map kQuitResults;
extern const result_map kContinueResults;
extern const result_map kAddressToLocationResults;
extern const result_map kLocationToAddressResults;
extern const result_map kSetBreakResults;
extern const result_map kDeleteAbsoluteBreakResults;
extern const result_map kDeleteSymbolicBreakResults;
extern const result_map kReadResults;
extern const result_map kWriteResults;
extern const result_map kRegisterResults;
extern const result_map kObjectNameResults;
extern const result_map kProgramIdResults;
extern const result_map kAllocResults;     // 0 done, 100 no memory, 7 not now
extern const result_map kFreeResults;
extern const result_map kRunProcedureResults;
extern const result_map kRunOnThreadResults;
extern const result_map kSuspendResults;
extern const result_map kResumeResults;
extern const result_map kVisitThreadsResults;
extern const result_map kThreadAttributeResults;  // 1: the library does not know the thread
extern const result_map kSkipResults;
extern const result_map kStackBoundsResults;  // 1: not known (no mapping, an ended thread)

}  // namespace debugengine
