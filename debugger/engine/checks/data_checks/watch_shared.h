// What the data checks and the data traces share: both watch one operand
// per entry with one record per thread, take subcommand IDs from a 16-bit
// counter, wait in the pending lists for programs not loaded yet and
// follow the units through the same module events.
#pragma once

#include <cstdint>
#include <vector>

#include "debugger/engine/checks/data_checks/data_checks.h"
#include "debugger/engine/debugengine.h"
#include "debugger/engine/operands/syntax/parsed_records.h"
#include "debugger/engine/operands/syntax/record_copies.h"
#include "debugger/engine/operands/syntax/record_frees.h"
#include "debugger/engine/checks/pending_checks/pending_checks.h"
#include "debugger/engine/program_model/programs/program_tree.h"
#include "debugger/engine/points/run_control/category_points.h"
#include "debugger/engine/points/point_table/switch_settings.h"
#include "debugger/engine/points/stops/run_state.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/services/messages.h"
#include "debugger/engine/entries/session/entry_frame.h"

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

// The pieces of the templates below.
[[noreturn]] void watch_wrong_entry();
// True when a waiting operand's analysis resolved it; ends the entry with
// -3 on memory shortage.
bool watch_analyse_waiting(parsed_cmd* operand, parsed_cmd** resolved, parsed_cmd** deferred);
void watch_end_establish(uint16_t category, uint16_t id, parsed_cmd* resolved, parsed_cmd* deferred);
void watch_clear_hooks(uint16_t category);
void watch_set_hooks(uint16_t category, check_hook check, report_hook report);
// The category's points planted in the program the session stops in
// unless it has them: false when they could not be.
bool watch_plant_stop_program(uint16_t category);

// The list emptied (its entries kept elsewhere or freed), the category's
// check and report hooks cleared.
template <typename Entry>
void watch_forget(Entry** list, uint16_t category) {
  *list = nullptr;
  watch_clear_hooks(category);
}

// The category's kind of watch: its list, hooks and how its parts are
// freed.
template <typename Entry>
struct watch_kind {
  Entry** list;
  uint16_t category;
  check_hook check;
  report_hook report;
  void (*free_entry)(Entry*);
  void (*free_record)(decltype(Entry::records));
};

// A new record placed: appended to `entry`, or to the newest entry when it
// holds the same ID, or in a new entry at the head of the list (a copy of
// the operand in session memory, set up further by `init`; the hooks
// registered when the list was empty). The program the session stops in
// gets the category's points. 0, or 100 with nothing made kept (the record
// freed too when no entry took it).
template <typename Entry, typename Init>
int watch_place_record(const watch_kind<Entry>& kind, Entry* entry, decltype(Entry::records) record,
                       const parsed_cmd* operand, uint16_t id, Init&& init) {
  Entry*& list = *kind.list;
  Entry* made = nullptr;
  if (entry == nullptr && list != nullptr && list->id == id) entry = list;
  if (entry != nullptr) {
    auto** link = &entry->records;
    while (*link != nullptr) link = &(*link)->next;
    *link = record;
  } else {
    made = static_cast<Entry*>(svc_alloc(sizeof(Entry), kKeptPool, 1, 0));
    if (made == nullptr || opr_copy_parse(operand, 1, &made->operand) != 0) {
      if (made != nullptr) svc_free(made);
      kind.free_record(record);
      return 100;
    }
    made->id = id;
    made->records = record;
    init(made);
    made->next = list;
    if (list == nullptr) watch_set_hooks(kind.category, kind.check, kind.report);
    list = made;
  }
  if (watch_plant_stop_program(kind.category)) return 0;
  if (made != nullptr) {
    list = made->next;
    kind.free_entry(made);
    if (list == nullptr) watch_forget(kind.list, kind.category);
  }
  return 100;
}

// Takes the unit's entries `drop` chooses out of the list and frees them,
// then the unit's points of the category.
template <typename Entry, typename Drop>
void watch_drop_of_unit(Entry** list, uint16_t category, const prg_node* root, Drop&& drop,
                        void (*free_entry)(Entry*)) {
  for (Entry** link = list; *link != nullptr;) {
    Entry* entry = *link;
    if (!watch_of_unit(entry->operand, root) || !drop(entry)) {
      link = &entry->next;
      continue;
    }
    *link = entry->next;
    free_entry(entry);
  }
  if (*list == nullptr) watch_forget(list, category);
  pnt_clear_category(category, const_cast<prg_node*>(root), true);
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

// The flags of a record kept aside and examined again when its unit is
// read again: available; reported when its state changed; still reported
// (so that it is reported again while its state stays) only when it was
// and the previous stop was one after which reports repeat.
inline void watch_mark_reevaluated(uint8_t* flags, bool changed) {
  const bool keep = dchk_repeat_stop() && (*flags & kRecordReported) != 0;
  *flags = static_cast<uint8_t>((*flags & ~(kRecordUnavailable | kRecordReported)) | (changed ? kRecordReport : 0) |
                                (keep ? kRecordReported : 0));
}

// The entry just set for a waiting operand (the newest, of `id`): each of
// its records marked as set up at the load.
template <typename Entry>
void watch_mark_new_entry(Entry* newest, uint16_t id) {
  if (newest == nullptr || newest->id != id) watch_wrong_entry();
  for (auto* record = newest->records; record != nullptr; record = record->next)
    watch_mark_established(&record->flags, record->state);
}

// A waiting operand analysed again on its loaded program: `set` gets the
// resolved operand when there is one; the messages go to the category's
// setting errors the next stop reports.
template <typename Set>
void watch_establish(uint16_t category, parsed_cmd* operand, uint16_t id, Set&& set) {
  parsed_cmd* resolved = nullptr;
  parsed_cmd* deferred = nullptr;
  if (watch_analyse_waiting(operand, &resolved, &deferred)) set(resolved);
  watch_end_establish(category, id, resolved, deferred);
}

// Every entry freed, the pending list of the category emptied, the hooks
// cleared.
template <typename Entry>
void watch_clear_all(Entry** list, uint16_t category, void (*free_entry)(Entry*)) {
  chk_clear(category);
  while (Entry* entry = *list) {
    *list = entry->next;
    free_entry(entry);
  }
  watch_forget(list, category);
}
template <typename Entry>
void watch_free_entry(Entry* entry, void (*free_record)(decltype(entry->records))) {
  while (auto* record = entry->records) {
    entry->records = record->next;
    free_record(record);
  }
  if (entry->operand != nullptr) opr_free_parse(entry->operand);
  svc_free(entry);
}

// True when an entry holds the ID or an operand waits under it.
template <typename Entry>
bool watch_id_in_use(const Entry* list, uint16_t pending, uint16_t id) {
  for (const Entry* entry = list; entry != nullptr; entry = entry->next)
    if (entry->id == id) return true;
  return watch_waiting_id(pending, id);
}

// The report hook's thread events: a starting thread (3) gets a record in
// every entry of all threads (`add`, after the operand is analysed again
// for it when it has object operations) before all are evaluated; an
// ending thread (5) loses its records there, a rerun (12) all of them.
template <typename Entry, typename Add>
void watch_report_hook(Entry* list, uint16_t event, uint32_t thread, Add&& add,
                       void (*free_record)(decltype(list->records)), int (*evaluate)(), uint16_t bad_event) {
  switch (event) {
    case 3:
      for (Entry* entry = list; entry != nullptr; entry = entry->next) {
        if (!watch_for_all_threads(entry->operand)) continue;
        parsed_cmd* used = nullptr;
        if (dchk_operand_for(entry->operand, thread, true, &used) == 100) leave_call(-3);
        if (used != nullptr && used != entry->operand) opr_free_parse(used);
        if (add(entry) == 100) leave_call(-3);
      }
      evaluate();
      return;
    case 2: case 4: case 18:
      evaluate();
      return;
    case 5: case 12:
      for (Entry* entry = list; entry != nullptr; entry = entry->next) {
        if (!watch_for_all_threads(entry->operand)) continue;
        for (auto** link = &entry->records; *link != nullptr;) {
          auto* record = *link;
          if (event == 5 && record->thread != thread) {
            link = &record->next;
            continue;
          }
          *link = record->next;
          free_record(record);
        }
      }
      return;
    case 1: case 14: case 16: return;
    default: svc_abort(bad_event);
  }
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
