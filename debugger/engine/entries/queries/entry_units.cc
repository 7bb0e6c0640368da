// DBQ_STUI: the load module and translation unit that hold an entry or a
// class named by a program name record.
#include "debugger/engine/debug_info/reader/program_tree.h"
#include "debugger/engine/entries/queries/program_names.h"
#include "debugger/engine/entries/queries/query_frame.h"
#include "debugger/engine/entries/session/entry_frame.h"

namespace debugengine {

DEBUGENGINE_EXPORT int16_t DBQ_STUI(dbq_session* handle, ERR** err, const program_name_record* entry_name,
                                    uint32_t thread, uint16_t* module_id, uint16_t* unit_id) {
  return run_query(
      kQueryEntryUnit, handle, err, module_id != nullptr && unit_id != nullptr, true,
      [&](entry_trace& trace) {
        trace.value(kTraceNameRecord, entry_name, "EntryName");
        trace.value(kTraceNumber, &thread, "ThreadID");
      },
      [&]() -> int16_t {
        prg_node* found = qry_entry_node(entry_name, thread);
        if (found == nullptr) return 1;
        prg_node* root = prg_root(found);
        *module_id = prg_load_module(root)->id;
        *unit_id = root->unit.tu_ordinal;
        return 0;
      },
      [&](entry_trace& trace) {
        trace.value(kTraceWord, module_id, "LoadModuleID");
        trace.value(kTraceWord, unit_id, "TransUnitID");
      });
}

}  // namespace debugengine
