// The data checks following the units: checks waiting for a program set
// up when its unit is read, records of an unloaded or rerun program kept
// aside and evaluated again when the unit comes back, checks of a changed
// or dropped unit removed, and everything cleared at the session's end.
#include "debugger/engine/analysis/operand_analysis.h"
#include "debugger/engine/breakpoints/point_book.h"
#include "debugger/engine/data_checks/data_checks.h"
#include "debugger/engine/data_checks/watch_shared.h"
#include "debugger/engine/operands/record_frees.h"
#include "debugger/engine/pending_checks/pending_checks.h"
#include "debugger/engine/programs/change_hooks.h"
#include "debugger/engine/programs/program_tree.h"
#include "debugger/engine/runcontrol/category_points.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/messages.h"
#include "debugger/engine/session/entry_frame.h"

namespace debugengine {
namespace {

constexpr uint8_t kCancelChecks = 0x10;
constexpr uint16_t kBadAnalysis = 26707;
constexpr uint16_t kWrongEntry = 26708;

// Removes the unit's checks `drop` chooses, then the unit's points.
template <typename Drop>
void remove_checks(prg_node* root, Drop&& drop) {
  dbq_session* session = current_session();
  watch_remove_of_unit(&session->data_checks, root, drop, dchk_free_entry);
  if (session->data_checks == nullptr) dchk_forget_all();
  pnt_clear_category(kCheckCategory, root, true);
}

void drop_unit(prg_node* root) {
  remove_checks(root, [](const dchk_entry*) { return true; });
}

// A check left without records (a rerun took an all-thread check's) goes
// too: it would keep pointing into the unit's dropped program tree.
void drop_changed_unit(prg_node* root) {
  remove_checks(root, [](const dchk_entry* entry) {
    return entry->records == nullptr || (entry->records->flags & kRecordUnavailable) != 0;
  });
}

template <typename Visit>
void each_record(prg_node* root, Visit&& visit) {
  watch_each_record(current_session()->data_checks, root, visit);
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
  const bool repeat = dchk_repeat_stop();
  each_record(root, [&](dchk_entry* entry, dchk_record* record) {
    if ((record->flags & kRecordUnavailable) == 0) return;
    uint16_t state = 0, truth = 0;
    if (dchk_evaluate_record(entry->operand, record->thread, true, &state, &truth) == 100) leave_call(-3);
    record->flags &= static_cast<uint8_t>(~kRecordUnavailable);
    const bool had = (record->flags & kRecordReported) != 0;
    if (state == record->state) {
      if (repeat && had) record->flags &= static_cast<uint8_t>(~kRecordReported);
      else record->flags |= kRecordReported;
    } else {
      record->flags = static_cast<uint8_t>((record->flags & ~kRecordReported) | kRecordReport |
                                           (repeat && had ? kRecordReported : 0));
      record->state = state;
    }
    record->truth = truth;
  });
}

// One waiting check set up on its loaded program; its messages go to the
// setting errors the next stop reports.
void establish(parsed_cmd* operand, uint16_t id, uint16_t) {
  parsed_cmd* resolved = nullptr;
  parsed_cmd* deferred = nullptr;
  msg_rec* message = nullptr;
  const int status = opr_analyze(operand, &resolved, &deferred, &message);
  if (status == 100) leave_call(-3);
  if ((status == 0 && resolved == nullptr) || (status == 1 && message != nullptr) || (status != 0 && status != 1))
    svc_abort(kBadAnalysis);
  if (status == 0) {
    uint32_t thread = 0;
    uint16_t state = 0;
    if (dchk_set_now(resolved, id, &thread, &state) == 100) leave_call(-3);
    dchk_entry* entry = current_session()->data_checks;
    if (entry == nullptr || entry->id != id) svc_abort(kWrongEntry);
    for (dchk_record* record = entry->records; record != nullptr; record = record->next)
      watch_mark_established(&record->flags, record->state);
  }
  if (ERR* err = svc_make_err(); err != nullptr) ler_add(kCheckCategory, id, err);
  if (resolved != nullptr) opr_free_parse(resolved);
  if (deferred != nullptr) opr_free_parse(deferred);
}

void clear_all() {
  chk_clear(kPendingChecks);
  dbq_session* session = current_session();
  while (dchk_entry* entry = session->data_checks) {
    session->data_checks = entry->next;
    dchk_free_entry(entry);
  }
  dchk_forget_all();
}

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
