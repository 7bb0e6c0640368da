// The session's data of the current stop: where the thread stands (its
// resolved stop position), the statement there, the stop program's unit
// and language, and how often the program is active on the thread.
#include "debugger/engine/program_model/frames/frames.h"
#include "debugger/engine/debug_info/modules/statement_positions.h"
#include "debugger/engine/points/point_table/switch_points.h"
#include "debugger/engine/entries/queries/position_lists.h"
#include "debugger/engine/entries/records/target_locations.h"
#include "debugger/engine/points/run_control/scope.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/debug_info/statements/statement_search.h"
#include "debugger/engine/debug_info/statements/statement_table.h"
#include "debugger/engine/debug_info/statements/statement_walks.h"
#include "debugger/engine/points/stops/api_threads.h"
#include "debugger/engine/points/stops/current_stop.h"
#include "debugger/engine/points/stops/run_state.h"
#include "debugger/engine/program_model/threads/thread_table.h"

namespace debugengine {
namespace {

// Keeps one session-wide description of where the stopped thread stands. Loading clears the
// previous description, optionally makes the stop's program the scope, then fills in address,
// location, statement list, frame details and unit in that order. It may return early, so a stop
// without a program still has its address and location. The address, location and statement list
// are owned by the stop and freed on the next clear, while the program pointer is only borrowed.
constexpr uint16_t kRangeLevelSwitch = 384;

// The statement at the stop position, else the program's main entry.
void find_statement(prg_node* program, uint16_t section, uint32_t offset, stmt_pos* position) {
  int found = rec_stmt_by_offset(program, static_cast<int16_t>(section), offset, position);
  // 1 means no statement fits the offset, so the search is repeated with statement number 0; only
  // a second failure is fatal.
  if (found == 1) {
    found = rec_stmt_by_number(program, 0, position);
    if (found == 100) leave_call(-3);
    if (found != 0) svc_abort(11501);
  }
  if (found == 100) leave_call(-3);
  if (found != 0) svc_abort(11502);
}

// The program the thread stands in, or null.
prg_node* stop_program_of(uint32_t thread) {
  thr_node* node = thr_table_find(ses_run().threads, thread);
  if (node == nullptr || node->entry.state == nullptr) return nullptr;
  void* where = nullptr;
  uint16_t section = 0;
  uint32_t offset = 0;
  thr_stop_position(&node->entry, &where, &section, &offset);
  return static_cast<prg_node*>(where);
}

}  // namespace

uint16_t ses_range_level(const frm_frame* frame, const stmt_pos* position) {
  uint8_t scope[16] = {};
  // Without a paragraph name the depth counts as 0. With item flags of 2 and scope[1] of 3 the
  // level is 5.
  const uint32_t depth = rec_paragraph_name(position, 0, scope) == 1 ? scope[1] : 0;
  return static_cast<uint16_t>(frm_item_flags(frame) + depth);
}

// A nonzero flag also drops the scope. Freed pointers are reset to null, so clearing twice in a
// row frees nothing twice.
void ses_clear_stop_data(uint16_t flag) {
  current_stop& stop = ses_stop();
  if (flag != 0) ses_set_scope(nullptr);
  if (stop.address != nullptr) svc_free(stop.address);
  if (stop.location != nullptr) loc_free(stop.location);
  if (stop.positions != nullptr) qry_free_list(stop.positions);
  stop.address = nullptr;
  stop.location = nullptr;
  stop.positions = nullptr;
  stop.program = nullptr;
  stop.module_id = stop.unit_ordinal = stop.language = 0;
  stop.item_flags = 0;
  stop.generation = 0;
}

void ses_load_stop_data(uint32_t thread, uint16_t scope_flag) {
  // The scope is replaced below, not cleared first.
  ses_clear_stop_data(0);
  // With the scope flag the stop's program becomes the scope (none without
  // one).
  if (scope_flag != 0 && ses_set_scope(stop_program_of(thread)) == 0) leave_call(-3);
  current_stop& stop = ses_stop();
  thr_node* node = thr_table_find(ses_run().threads, thread);
  // An unknown thread, or one without state, leaves the stop data cleared, though the scope may
  // already have changed.
  if (node == nullptr || node->entry.state == nullptr) return;
  void* where = nullptr;
  uint16_t section = 0;
  uint32_t offset = 0;
  thr_stop_position(&node->entry, &where, &section, &offset);
  const tgt_location& location = node->entry.state->stop_location;
  if (location.address != 0) {
    auto* cell = static_cast<uint64_t*>(alloc_or_leave(sizeof(uint64_t), kSessionPool, 0, 0));
    *cell = location.address;
    stop.address = cell;
  }
  if (location.module != nullptr && location.section != nullptr) {
    // The stop takes its own copy, since the original belongs to the thread's state and changes
    // with the thread's next stop.
    stop.location = loc_copy(kSessionPool, &location);
    if (stop.location == nullptr) leave_call(-3);
  }
  auto* program = static_cast<prg_node*>(where);
  if (program == nullptr) return;
  stop.program = program;

  stmt_pos position{};
  find_statement(program, section, offset, &position);
  // The result is checked only after svc_free_position, so that the working position is released
  // before a failure leaves the call.
  const int copied = qry_copy_list(&position, kSessionPool, &stop.positions);
  frm_frame* frame = frm_next_program(thread, nullptr);
  // Level and generation describe the program's own activation, so they stay 0 when the innermost
  // program frame belongs to another program.
  if (copied == 0 && frame != nullptr && frame->program == program) {
    if (ses_test_switch(kRangeLevelSwitch) != 0) stop.item_flags = ses_range_level(frame, &position);
    stop.generation = frm_count_generation(frame, nullptr);
  }
  svc_free_position(&position);
  if (copied != 0) leave_call(-3);
  prg_node* root = prg_root(program);
  stop.language = root->language;
  stop.unit_ordinal = root->unit.tu_ordinal;
  // The module id stays 0 for a root without a parent.
  if (root->parent != nullptr) stop.module_id = reinterpret_cast<const load_module*>(root->parent)->id;
}

}  // namespace debugengine
