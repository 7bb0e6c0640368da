// Moving a stopped thread's resume point to another statement (SKIP) and
// reloading the stop data for it.
#include "debugger/engine/debug_info/reader/program_tree.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/debug_info/statements/section_table.h"
#include "debugger/engine/points/stops/api_threads.h"
#include "debugger/engine/points/stops/run_state.h"
#include "debugger/engine/program_model/target/target_calls.h"
#include "debugger/engine/program_model/threads/thread_table.h"

namespace debugengine {
namespace {

// Moves a stopped thread's resume point: the section's storage entry must be of a code kind, its
// name and the offset form a location, and that location is resolved to an address before the
// thread is skipped to it. A return of 1 means the thread moved and its stop data was reloaded; 0
// leaves the stop data as it was.
bool code_kind(uint16_t kind) { return kind == 1 || kind == 2 || (kind >= 11 && kind <= 14); }

}  // namespace

int cmd_skip_target(uint32_t thread, prg_node* program, int16_t section, uint32_t offset) {
  thr_node* node = thr_table_find(ses_run().threads, thread);
  if (node == nullptr) return 0;
  counted_text* name = nullptr;
  const uint16_t kind = rec_storage_entry(program, section, &name, nullptr);
  if (kind == kStorageNoMemory) return 0;
  if (kind == kNoStorageEntry) svc_abort(11506);
  if (!code_kind(kind) || name == nullptr) {
    if (name != nullptr) txt_free(name);
    svc_abort(11507);
  }
  tgt_location location{};
  prg_module_name(program, &location);  // the module's own text: not freed here
  location.section = name;
  location.offset = offset;
  const int placed = eng_location_to_address(&location);
  const int skipped = placed == 0 ? thr_skip_stop(&node->entry, &location) : 0;
  // Freed only now because location.section borrows name during both calls above.
  txt_free(name);
  // 100 is an ordinary refusal; other nonzero codes are internal errors.
  if (placed == 100) return 0;
  if (placed != 0) svc_abort(11508);
  if (skipped == 0) return 0;
  ses_load_stop_data(thread, 0);
  return 1;
}

}  // namespace debugengine
