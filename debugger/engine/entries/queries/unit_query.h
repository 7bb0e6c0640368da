// The frame of the queries that name a load module and one of its
// translation units: both IDs from their 32-bit slots (the low 16 bits),
// traced as the entry's first inputs, and the unit looked up before the
// work (53248, 53249: result 1).
#pragma once

#include <cstdint>

#include "debugger/engine/entries/queries/query_frame.h"
#include "debugger/engine/entries/queries/query_lookups.h"

namespace debugengine {

// No inputs beyond the two IDs.
inline void no_more_inputs(entry_trace&) {}

// Runs the query: `more(trace)` traces the inputs after the IDs,
// `body(module, root)` does the work on the unit (root null for unit 0
// when `every_unit` allows it: the module's every unit), `outputs(trace)`
// traces the outputs.
template <typename Body, typename Outputs, typename More = void (&)(entry_trace&)>
int16_t run_unit_query(int32_t trace_code, dbq_session* handle, ERR** err, bool places_given, uint32_t module_slot,
                       uint32_t unit_slot, Body&& body, Outputs&& outputs, More&& more = no_more_inputs,
                       bool every_unit = false) {
  const uint16_t module_id = static_cast<uint16_t>(module_slot);
  const uint16_t unit_id = static_cast<uint16_t>(unit_slot);
  const bool english = english_labels(trace_code);
  return run_query(
      trace_code, handle, err, places_given, true,
      [&](entry_trace& trace) {
        trace.value(kTraceWord, &module_id, english ? "LoadModuleID" : "ロードモジュールID");
        trace.value(kTraceWord, &unit_id, english ? "TransUnitID" : "翻訳単位ID");
        more(trace);
      },
      [&]() -> int16_t {
        load_module* module = qry_find_module(module_id);
        if (module == nullptr) return 1;
        prg_node* root = nullptr;
        if (unit_id != 0 || !every_unit) {
          root = qry_find_unit(module_id, unit_id);
          if (root == nullptr) return 1;
        }
        return body(module, root);
      },
      outputs);
}

}  // namespace debugengine
