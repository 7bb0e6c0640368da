// The frame every exported entry follows, the check of the work area and
// the dispatcher of the short entry names.
//
//   "<ENTRY> start" (level 3), WBSUB_CHECK, detailed code and WBSUB_RESULT
//   cleared, the entry's work, then "<ENTRY> end" and 0, or "<ENTRY> error
//   end" and -1 with WBSUB_RESULT the detailed code.
#pragma once

#include <cstdint>
#include <string>

#include "web/frame/internal_access.h"
#include "web/services/trace_log.h"
#include "web/websub.h"

namespace websub {

// 0 when the work area and its internal area may be used, else -1 with
// WBSUB_RESULT 100 or 1100. Reads nothing through an internal-area address
// the library did not hand out.
int32_t WBSUB_CHECK(WBSUB_WORK_AREA* work);

using EntryWork = int32_t (*)(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area);

// Runs `entry_work` (0 done; -1 after setting and reporting the detailed
// code) under the frame of the entry `name`.
template <typename Work>
int32_t run_entry(WBSUB_WORK_AREA* work, const char* name, Work&& entry_work) {
  EntryScope scope(work);
  // The lines are built only when they are written: entries run in loops.
  const bool tracing = WBSUB_TRACE_ACTIVE(work, 3);
  auto trace = [work, name, tracing](const char* suffix) {
    if (tracing) WBSUB_TRACE(work, (std::string(name) + suffix).c_str(), 3);
  };
  trace(" start");
  if (WBSUB_CHECK(work) != 0) {
    trace(" error end");
    return -1;
  }
  WBSUB_INTERNAL_AREA* area = work->WBSUB_WORK_ADDR;
  area->detailed_code = 0;
  work->WBSUB_RESULT = 0;
  if (entry_work(work, area) != 0) {
    work->WBSUB_RESULT = area->detailed_code;
    trace(" error end");
    return -1;
  }
  trace(" end");
  return 0;
}

// Sets the detailed code, reports it and returns -1 (for entry work).
int32_t entry_failure(WBSUB_WORK_AREA* work, WBSUB_INTERNAL_AREA* area, int32_t code);

using Entry = int32_t (*)(WBSUB_WORK_AREA* work);

// Runs the short entry `name` as its longer twin `target` under the short
// name's own start, end and error-end lines.
int32_t WBSUB_DISPATCH(WBSUB_WORK_AREA* work, const char* name, Entry target);

}  // namespace websub
