// The data traces following the units: traces waiting for a program set
// up when its unit is read, records of an unloaded or rerun program kept
// aside without their images and fetched again when the unit comes back,
// traces of a changed or dropped unit removed, and everything cleared at
// the session's end.
#include "debugger/engine/operands/analysis/operand_analysis.h"
#include "debugger/engine/points/breakpoints/point_book.h"
#include "debugger/engine/checks/data_checks/watch_shared.h"
#include "debugger/engine/checks/data_traces/data_traces.h"
#include "debugger/engine/checks/data_traces/trace_list.h"
#include "debugger/engine/operands/syntax/record_frees.h"
#include "debugger/engine/checks/pending_checks/pending_checks.h"
#include "debugger/engine/points/run_control/category_points.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/messages.h"
#include "debugger/engine/entries/session/entry_frame.h"

namespace debugengine {
namespace {

constexpr uint8_t kCancelTraces = 0x08;

template <typename Drop>
void drop_of_unit(prg_node* root, Drop&& drop) {
  watch_drop_of_unit(&ses_traces().entries, kTraceCategory, root, drop, dtr_free_entry);
}

void drop_unit(prg_node* root) {
  drop_of_unit(root, [](const dtr_entry*) { return true; });
}

// Every trace with a record kept aside goes, and one a rerun left without
// records: both would keep pointing into the unit's dropped program tree.
void drop_changed_unit(prg_node* root) {
  drop_of_unit(root, [](const dtr_entry* entry) {
    if (entry->records == nullptr) return true;
    for (const dtr_record* record = entry->records; record != nullptr; record = record->next)
      if ((record->flags & kRecordUnavailable) != 0) return true;
    return false;
  });
}

template <typename Visit>
void each_record(prg_node* root, Visit&& visit) {
  watch_each_record(ses_traces().entries, root, visit);
}

void mark_unit_unloaded(prg_node* root) {
  const bool repeat = dchk_repeat_stop();
  each_record(root, [&](dtr_entry*, dtr_record* record) {
    if ((record->flags & kRecordUnavailable) != 0) return;
    const bool keep = repeat && (record->flags & kRecordReported) != 0;
    record->flags = static_cast<uint8_t>((record->flags & ~kRecordReported) | kRecordUnavailable | kRecordReport |
                                         (keep ? kRecordReported : 0));
    record->state = kCheckNotExaminable;
    dtr_free_image(&record->image);
  });
}

// Before a rerun: every record waits for the program again without its
// image, reported once more when it was to be or had been.
void mark_all_unavailable() {
  each_record(nullptr, [](dtr_entry*, dtr_record* record) {
    const bool report = (record->flags & (kRecordReport | kRecordReported)) != 0;
    record->flags = static_cast<uint8_t>((record->flags & kRecordUnavailable) | (report ? kRecordReport : 0));
    record->state = kCheckNotExaminable;
    dtr_free_image(&record->image);
  });
}

// A unit read again with the same information: each record kept aside is
// fetched again on its own thread and takes what the fetch gives.
void reevaluate_unit(prg_node* root) {
  each_record(root, [&](dtr_entry* entry, dtr_record* record) {
    if ((record->flags & kRecordUnavailable) == 0) return;
    dtr_image fresh{};
    uint16_t state = 0;
    if (dtr_fetch_record(entry, record->thread, &fresh, &state) == 100) leave_call(-3);
    dtr_free_image(&record->image);
    record->image = fresh;
    watch_mark_reevaluated(&record->flags, state != record->state);
    record->state = state;
  });
}

// One waiting trace set up on its loaded program with the format it was
// given.
void establish(parsed_cmd* operand, uint16_t id, uint16_t format) {
  watch_establish(kTraceCategory, operand, id, [&](parsed_cmd* resolved) {
    program_name_record* program = nullptr;
    uint32_t generation = 0, thread = 0;
    caller_name_list *dnm = nullptr, *onm = nullptr;
    uint32_t* dat = nullptr;
    void* data = nullptr;
    uint16_t state = 0;
    const dtr_outputs out{&program, &generation, &dnm, &onm, &dat, &data, &thread, &state};
    if (dtr_set_now(resolved, format, id, false, out) == 100) leave_call(-3);
    watch_mark_new_entry(ses_traces().entries, id);
  });
}

void clear_all() { watch_clear_all(&ses_traces().entries, kTraceCategory, dtr_free_entry); }

void pass_end(EVT* evt, bool load) {
  DTE* dte = nullptr;
  dtr_make_dte(nullptr, &dte);
  if (evt == nullptr) return;
  if (dte != nullptr) evt->dtrace_fired = dte;
  if (load)
    if (LER* errors = ler_take(kTraceCategory); errors != nullptr) evt->dtrace_entries = errors;
}

constexpr watch_unit_ops kTraceUnits{kTraceCategory, kCancelTraces,   establish, mark_unit_unloaded,
                                     mark_all_unavailable, reevaluate_unit, drop_unit, drop_changed_unit,
                                     clear_all,      pass_end};

}  // namespace

void dtr_module_hook(uint16_t code, prg_node* root) { watch_module_hook(kTraceUnits, code, root); }

}  // namespace debugengine
