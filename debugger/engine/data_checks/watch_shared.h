// What the data checks and the data traces share: both watch one operand
// per entry with one record per thread, take subcommand IDs from a 16-bit
// counter, wait in the pending lists for programs not loaded yet and
// follow the units through the same module events.
#pragma once

#include <cstdint>
#include <vector>

#include "debugger/engine/data_checks/data_checks.h"
#include "debugger/engine/debugengine.h"
#include "debugger/engine/operands/parsed_records.h"
#include "debugger/engine/pending_checks/pending_checks.h"
#include "debugger/engine/programs/program_tree.h"
#include "debugger/engine/runcontrol/category_points.h"
#include "debugger/engine/services/messages.h"

namespace debugengine {

// The live threads in ascending order.
std::vector<uint32_t> watch_all_threads();
// True when the operand names THREAD(*).
bool watch_for_all_threads(const parsed_cmd* operand);
// The next subcommand ID of `counter`: it runs round past 0 and past every
// ID `in_use` answers true for, so that a deletion never meets two entries
// of one ID.
uint16_t watch_next_id(uint16_t* counter, bool (*in_use)(uint16_t));
// True when an operand waits in the pending list (14 or 15) under the ID.
bool watch_waiting_id(uint16_t list, uint16_t id);
// An operand kept for a program not loaded yet, entered in its pending
// list with `value`: the thread it names (0 all) and the
// selected thread's state (3, or 0x4000 / 0xC000 for another thread).
// 0, or -3 on memory shortage.
int16_t watch_keep_waiting(const parsed_cmd* deferred, uint16_t id, uint16_t value, uint32_t* thread,
                           uint16_t* state);
// The states of a waiting operand's threads other than the selected one
// (3, or 0x8000 outside the EFFECT state), then state 3 for all threads
// with THREAD(*).
std::vector<dcs_entry> watch_waiting_states(const parsed_cmd* deferred, uint16_t id);
// True when the operand's program belongs to the unit of `root`.
bool watch_of_unit(const parsed_cmd* operand, const prg_node* root);
// DDTR and DDCK: the entry of the operand's ID taken out of the list, or
// the one waiting under it, or (without an ID) every entry and every one
// waiting; the category's points go with the last entry. 1 done, 0 not
// found (`unknown` queued).
template <typename Entry>
int watch_delete(Entry** list, const parsed_cmd* operand, uint16_t category, void (*free_entry)(Entry*),
                 void (*forget)(), uint16_t unknown) {
  const bool all = (operand->operand_flags & kOperandCountGiven) == 0;
  bool found = all;
  for (Entry** link = list; *link != nullptr;) {
    Entry* entry = *link;
    if (!all && entry->id != operand->count) {
      link = &entry->next;
      continue;
    }
    *link = entry->next;
    free_entry(entry);
    found = true;
    if (!all) break;
  }
  if (all) chk_clear(category);
  if (*list == nullptr && found) {
    pnt_clear_category(category, nullptr, false);
    forget();
  }
  if (found || chk_delete(operand, operand->count) == 1) return 1;
  svc_add_message(unknown, "");
  return 0;
}

// Takes the unit's entries `drop` chooses out of the list and frees them.
template <typename Entry, typename Drop, typename Free>
void watch_remove_of_unit(Entry** list, const prg_node* root, Drop&& drop, Free&& free_entry) {
  for (Entry** link = list; *link != nullptr;) {
    Entry* entry = *link;
    if (!watch_of_unit(entry->operand, root) || !drop(entry)) {
      link = &entry->next;
      continue;
    }
    *link = entry->next;
    free_entry(entry);
  }
}
// Every record of the unit's entries (of every entry with a null root).
template <typename Entry, typename Visit>
void watch_each_record(Entry* list, const prg_node* root, Visit&& visit) {
  for (Entry* entry = list; entry != nullptr; entry = entry->next)
    if (root == nullptr || watch_of_unit(entry->operand, root))
      for (auto* record = entry->records; record != nullptr; record = record->next) visit(entry, record);
}
// Plants the category's statement points in the program unless it has
// them; a failure ends the running entry with -3.
void watch_planted(uint16_t category, prg_node* program);
// The check hook's part both share: the category's points planted in the
// frame's program, then `evaluate` at program entries and exits (its
// answer), 0 for the codes that do not evaluate.
int watch_check_hook(uint16_t category, uint16_t code, frm_frame* frame, int (*evaluate)());

// The flags of a record set up at its program's load: reported at the
// load's stop, and kept reported unless it has nothing to examine.
inline void watch_mark_established(uint8_t* flags, uint16_t state) {
  if (state == kCheckNotExaminable && (*flags & (kRecordReport | kRecordReported)) == 0)
    *flags &= static_cast<uint8_t>(~kRecordReported);
  else
    *flags |= kRecordReported;
  *flags |= kRecordReport;
}

// What a kind of watch does at each module event.
struct watch_unit_ops {
  uint16_t category;      // 14 data traces, 15 data checks
  uint8_t cancel_flag;    // the rerun's CANCEL bit of the kind
  void (*establish)(parsed_cmd* operand, uint16_t id, uint16_t value);  // a waiting entry set up at the load
  void (*mark_unloaded)(prg_node* root);
  void (*mark_all_unavailable)();
  void (*reevaluate)(prg_node* root);
  void (*drop_unit)(prg_node* root);
  void (*drop_changed_unit)(prg_node* root);
  void (*clear_all)();
  // At the end of a load or unload pass: the changes into the stop record
  // (null: made and dropped), and with `load` the setting errors too.
  void (*pass_end)(EVT* evt, bool load);
};
void watch_module_hook(const watch_unit_ops& ops, uint16_t code, prg_node* root);

}  // namespace debugengine
