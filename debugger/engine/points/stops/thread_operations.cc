#include "debugger/engine/points/stops/thread_operations.h"

#include "debugger/engine/entries/commands/stop_position.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/points/stops/api_threads.h"
#include "debugger/engine/points/stops/pending_layers.h"
#include "debugger/engine/points/stops/run_state.h"

namespace debugengine {
namespace {

thr_table* table() { return ses_run().threads; }

thr_entry* entry_of(uint32_t thread) {
  thr_node* node = thr_table_find(table(), thread);
  return node != nullptr && node->entry.state != nullptr ? &node->entry : nullptr;
}

uint16_t normalised(uint16_t selection) {
  if ((selection & 0x3) == 0) selection |= 0x3;
  if ((selection & 0xC) == 0) selection |= 0xC;
  return selection;
}

int go_on(uint32_t, void*) { return 1; }

// The count after the suspend or resume, or its refusal.
int changed(uint32_t thread, int (*change)(thr_table*, thr_node*)) {
  thr_node* node = thr_table_find(table(), thread);
  if (node == nullptr || node->entry.state == nullptr || (node->entry.flags & kThreadLive) == 0) return -1;
  const int refused = change(table(), node);
  if (refused == 8) return -2;
  if (refused == 9) return -3;
  return static_cast<int>(node->entry.state->suspend_count);
}

}  // namespace

uint32_t thr_selected() { return table()->selected_thread; }

int thr_check_selectable(uint32_t thread) {
  run_state& run = ses_run();
  if (thread == 0) return 0;
  thr_select(table(), thread);
  ses_load_stop_data(thread, 1);
  // The statement flag needs the stop program's statement records; without
  // a stop program it is 0.
  const uint16_t statement_flag = 0;
  evt_stop_reason(run.last_type, run.last_flags, run.last_detail, run.last_datum, thread, statement_flag);
  return 1;
}

int thr_visit(uint16_t selection, thr_thread_callback callback, void* data) {
  uint32_t count = 0;
  const int walked = thr_table_walk(table(), normalised(selection), callback, data, &count);
  return walked == 100 ? -1 : static_cast<int>(count);
}

uint32_t thr_count(uint16_t selection) {
  const int count = thr_visit(selection, go_on, nullptr);
  if (count < 0) leave_call(-3);
  return static_cast<uint32_t>(count);
}

int thr_suspend_count(uint32_t thread, uint32_t* out) {
  thr_entry* entry = entry_of(thread);
  if (entry == nullptr) return 0;
  *out = thr_suspend_count(entry);
  return 1;
}

int thr_state_pair(uint32_t thread, uint32_t* word_1, uint32_t* word_2) {
  thr_entry* entry = entry_of(thread);
  if (entry == nullptr) return 0;
  *word_1 = thr_word_1(entry);
  *word_2 = thr_word_2(entry);
  return 1;
}

int thr_state_value(uint32_t thread, int32_t* priority) {
  thr_entry* entry = entry_of(thread);
  if (entry == nullptr) return 0;
  *priority = thr_priority(entry);
  return 1;
}

int thr_state_id(uint32_t thread, uint32_t* sys_thread_id) {
  thr_entry* entry = entry_of(thread);
  if (entry == nullptr) return 0;
  *sys_thread_id = entry->state->sys_thread_id;
  return 1;
}

int thr_stop_details(uint32_t thread, tgt_location** location, void** program, uint16_t* statement,
                     uint32_t* offset) {
  thr_entry* entry = entry_of(thread);
  if (entry == nullptr) return 0;
  const thr_state* state = entry->state;
  *location = &entry->state->stop_location;
  *program = state->pos_program;
  *statement = state->pos_statement;
  *offset = state->pos_offset;
  return 1;
}

frm_stack* thr_frame_list(uint32_t thread) {
  thr_entry* entry = entry_of(thread);
  return entry != nullptr ? &entry->state->frames : nullptr;
}

int thr_stop_rpo(uint32_t thread, RPO** rpo, uint16_t pool) {
  if (thread == 0) return 1;
  thr_fill_rpo(thread, rpo, 0, pool);
  return 0;
}

int thr_set_hold(uint32_t thread, int on) {
  thr_node* node = thr_table_find(table(), thread);
  if (node == nullptr) return 0;
  thr_set_hold(&node->entry, on);
  return 1;
}

int thr_suspend(uint32_t thread) { return changed(thread, thr_suspend_node); }
int thr_resume(uint32_t thread) { return changed(thread, thr_resume_node); }

}  // namespace debugengine
