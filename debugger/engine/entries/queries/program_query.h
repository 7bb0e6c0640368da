// The frame of the data queries that name a program by a program name
// record and a thread: both traced as the entry's first inputs, the name
// case mode held at 0 for the whole call (given back after ERR is built,
// however the work ended), and the program resolved before the work
// (53253, 53267, 53254: result 1).
#pragma once

#include <cstdint>

#include "debugger/engine/entries/queries/data_names.h"
#include "debugger/engine/entries/queries/program_names.h"
#include "debugger/engine/entries/queries/query_frame.h"

namespace debugengine {

// `more(trace)` traces the inputs after the two, `body(program)` does the
// work, `outputs(trace)` traces the outputs.
template <typename More, typename Body, typename Outputs>
int16_t run_program_query(int32_t trace_code, dbq_session* handle, ERR** err, bool places_given,
                          const program_name_record* program, uint32_t thread, More&& more, Body&& body,
                          Outputs&& outputs) {
  qry_name_case_hold name_case;
  return run_query(
      trace_code, handle, err, places_given, true,
      [&](entry_trace& trace) {
        trace.value(kTraceNameRecord, program, "ProgramName");
        trace.value(kTraceNumber, &thread, "ThreadID");
        more(trace);
      },
      [&]() -> int16_t {
        name_case.hold();
        prg_node* node = qry_program_node(program, thread);
        return node == nullptr ? int16_t{1} : body(node);
      },
      outputs);
}

}  // namespace debugengine
