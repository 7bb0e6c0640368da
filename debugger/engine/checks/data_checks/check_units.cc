// The data checks following the units: checks waiting for a program set
// up when its unit is read, records of an unloaded or rerun program kept
// aside and evaluated again when the unit comes back, checks of a changed
// or dropped unit removed, and everything cleared at the session's end.
#include "debugger/engine/operands/analysis/operand_analysis.h"
#include "debugger/engine/points/breakpoints/point_book.h"
#include "debugger/engine/checks/data_checks/check_list.h"
#include "debugger/engine/checks/data_checks/data_checks.h"
#include "debugger/engine/checks/data_checks/watch_shared.h"
#include "debugger/engine/operands/syntax/record_frees.h"
#include "debugger/engine/checks/pending_checks/pending_checks.h"
#include "debugger/engine/program_model/programs/change_hooks.h"
#include "debugger/engine/program_model/programs/program_tree.h"
#include "debugger/engine/points/run_control/category_points.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/messages.h"
#include "debugger/engine/entries/session/entry_frame.h"

namespace debugengine {
namespace {

constexpr uint8_t kCancelChecks = 0x10;

template <typename Drop>
void drop_of_unit(prg_node* root, Drop&& drop) {
  watch_drop_of_unit(&ses_checks().entries, kCheckCategory, root, drop, dchk_free_entry);
}

void drop_unit(prg_node* root) {
  drop_of_unit(root, [](const dchk_entry*) { return true; });
}

// A check left without records (a rerun took an all-thread check's) goes
// too: it would keep pointing into the unit's dropped program tree.
void drop_changed_unit(prg_node* root) {
  drop_of_unit(root, [](const dchk_entry* entry) {
    return entry->records == nullptr || (entry->records->flags & kRecordUnavailable) != 0;
  });
}

template <typename Visit>
void each_record(prg_node* root, Visit&& visit) {
  watch_each_record(ses_checks().entries, root, visit);
}

void set_unavailable(dchk_record* record, bool keep_reported) {
  record->flags = static_cast<uint8_t>((record->flags & ~kRecordReported) | kRecordUnavailable | kRecordReport |
                                       (keep_reported ? kRecordReported : 0));
  record->state = kCheckNotExaminable;
  record->truth = 0;
}

void mark_unit_unloaded(prg_node* root) {
  const bool repeat = dchk_repeat_stop();
  each_record(root, [&](dchk_entry*, dchk_record* record) {
    if ((record->flags & kRecordUnavailable) == 0)
      set_unavailable(record, repeat && (record->flags & kRecordReported) != 0);
  });
}

void mark_all_unavailable() {
  each_record(nullptr, [](dchk_entry*, dchk_record* record) {
    set_unavailable(record, (record->flags & (kRecordReport | kRecordReported)) != 0);
  });
}

void reevaluate_unit(prg_node* root) {
  each_record(root, [&](dchk_entry* entry, dchk_record* record) {
    if ((record->flags & kRecordUnavailable) == 0) return;
    uint16_t state = 0, truth = 0;
    if (dchk_evaluate_record(entry->operand, record->thread, true, &state, &truth) == 100) leave_call(-3);
    watch_mark_reevaluated(&record->flags, state != record->state);
    record->state = state;
    record->truth = truth;
  });
}

// One waiting check set up on its loaded program.
void establish(parsed_cmd* operand, uint16_t id, uint16_t) {
  watch_establish(kCheckCategory, operand, id, [&](parsed_cmd* resolved) {
    uint32_t thread = 0;
    uint16_t state = 0;
    if (dchk_set_now(resolved, id, &thread, &state) == 100) leave_call(-3);
    watch_mark_new_entry(ses_checks().entries, id);
  });
}

void clear_all() { watch_clear_all(&ses_checks().entries, kCheckCategory, dchk_free_entry); }

void pass_end(EVT* evt, bool load) {
  DCE* dce = nullptr;
  dchk_make_dce(nullptr, &dce);
  if (evt == nullptr) return;
  if (dce != nullptr) evt->datachk_fired = dce;
  if (load)
    if (LER* errors = ler_take(kCheckCategory); errors != nullptr) evt->datachk_entries = errors;
}

constexpr watch_unit_ops kCheckUnits{kCheckCategory, kCancelChecks,   establish, mark_unit_unloaded,
                                     mark_all_unavailable, reevaluate_unit, drop_unit, drop_changed_unit,
                                     clear_all,      pass_end};

}  // namespace

void dchk_module_hook(uint16_t code, prg_node* root) { watch_module_hook(kCheckUnits, code, root); }

}  // namespace debugengine
