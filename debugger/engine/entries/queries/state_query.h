// The frame of the queries of one data trace's or data check's state on a
// thread: the subcommand ID (the low 16 bits of its slot) and the thread
// traced, the result record null before the work, traced after it.
#pragma once

#include <cstdint>

#include "debugger/engine/entries/queries/query_frame.h"

namespace debugengine {

// `work(id, thread, out)` answers the result.
template <typename Record, typename Work>
int16_t run_state_query(int32_t trace_code, uint16_t record_kind, const char* record_label, dbq_session* handle,
                        ERR** err, uint32_t id_slot, uint32_t thread, Record** out, Work&& work) {
  const auto id = static_cast<uint16_t>(id_slot);
  return run_query(
      trace_code, handle, err, out != nullptr, true,
      [&](entry_trace& trace) {
        trace.value(kTraceWord, &id, "SubcommandID");
        trace.value(kTraceNumber, &thread, "ThreadID");
      },
      [&]() -> int16_t {
        *out = nullptr;
        return work(id, thread, out);
      },
      [&](entry_trace& trace) { trace.value(record_kind, *out, record_label); });
}

}  // namespace debugengine
