// The data traces while the program runs: every record's item fetched
// again at each statement point of the traces' category and at program
// entries and exits, the run stopped when a value changed, the changes
// handed over with their new images in the stop record's DTE; records
// made and dropped as threads start and end.
#include <cstddef>
#include <vector>

#include "debugger/engine/checks/data_checks/watch_shared.h"
#include "debugger/engine/checks/data_traces/data_traces.h"
#include "debugger/engine/checks/data_traces/trace_list.h"
#include "debugger/engine/operands/syntax/record_frees.h"
#include "debugger/engine/program_model/programs/program_tree.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/points/stops/api_threads.h"
#include "debugger/engine/points/stops/run_state.h"

namespace debugengine {
namespace {

constexpr uint16_t kEffect = 0x0001, kExaminable = 0x0004, kNoEffect = 0x0002, kNotInTable = 0x0100;
constexpr uint8_t kTraceStopFlag = 0x40;
constexpr uint16_t kBadReportType = 26722;
constexpr uint16_t kNoNamePair = 26723;

void store_dte(DTE* dte) {
  if (EVT* evt = ses_run().evt; dte != nullptr && evt != nullptr) evt->dtrace_fired = dte;
}

int evaluate_into_stop() {
  DTE* dte = nullptr;
  if (dtr_evaluate_all(nullptr, &dte) == 0) leave_call(-3);
  store_dte(dte);
  return dte != nullptr ? 1 : 0;
}

void mark(dtr_record* record) { record->flags |= kRecordReport | kRecordReported; }
void take(dtr_record* record, dtr_image* fresh) {
  dtr_free_image(&record->image);
  record->image = *fresh;
  *fresh = dtr_image{};
}
void drop(dtr_record* record, dtr_image* fresh) {
  record->flags &= static_cast<uint8_t>(~kRecordReported);
  dtr_free_image(fresh);
}

// The record's state against the new one, as the stop reasons allow a
// report to be repeated.
void compare(dtr_record* record, uint16_t fresh_state, dtr_image* fresh, bool repeat) {
  const uint16_t kept = record->state;
  const bool again = repeat && (record->flags & kRecordReported) != 0;
  if (kept == kCheckNotEvaluated && fresh_state == kTraceTaken && record->image.dat == nullptr) {
    // A record that never had an image takes its first one quietly.
    record->state = kTraceTaken;
    take(record, fresh);
    return;
  }
  const bool taken_again = (kept == kTraceChanged || kept == kTraceTaken) && fresh_state == kTraceTaken;
  if (!taken_again && kept != fresh_state) {
    mark(record);
    record->state = fresh_state;
    take(record, fresh);
  } else if (!taken_again) {
    if (again) {
      mark(record);
      take(record, fresh);
    } else {
      drop(record, fresh);
    }
  } else if (dtr_value_differs(record->image, *fresh)) {
    mark(record);
    record->state = kTraceChanged;
    take(record, fresh);
  } else {
    record->state = kTraceTaken;
    if (again) {
      mark(record);
      take(record, fresh);
    } else {
      drop(record, fresh);
    }
  }
}

}  // namespace

int dtr_fetch_record(const dtr_entry* entry, uint32_t thread, dtr_image* fresh, uint16_t* state) {
  *fresh = dtr_image{};
  const uint16_t attributes = thr_attributes(thread);
  if ((attributes & (kEffect | kExaminable)) != (kEffect | kExaminable)) {
    *state = (attributes & kEffect) != 0 ? kCheckNotExaminable : kCheckNoEffect;
    return 0;
  }
  // Runs at every statement while the program runs: the fetch's pool-0
  // records go once the image is kept (in pool 1), not when the run stops.
  work_memory_scope work;
  parsed_cmd* used = nullptr;
  if (dchk_operand_for(entry->operand, thread, true, &used) == 100) return 100;
  if (used == nullptr || used->in_qual == nullptr) {
    // The analysis for the thread queued its messages: nothing to fetch.
    *state = kCheckNotExaminable;
    return 0;
  }
  const int fetched = dtr_fetch(used, entry->flags & 0x0001, thread, fresh, state);
  if (used != entry->operand) opr_free_parse(used);
  return fetched == 100 ? 100 : 0;
}

int dtr_evaluate_all(const uint32_t* thread, DTE** dte) {
  *dte = nullptr;
  const bool repeat = dchk_repeat_stop();
  for (dtr_entry* entry = ses_traces().entries; entry != nullptr; entry = entry->next)
    for (dtr_record* record = entry->records; record != nullptr; record = record->next) {
      if ((record->flags & kRecordUnavailable) != 0 && (thread == nullptr || *thread != record->thread)) continue;
      dtr_image fresh{};
      uint16_t state = 0;
      if (dtr_fetch_record(entry, record->thread, &fresh, &state) == 100) return 0;
      compare(record, state, &fresh, repeat);
    }
  dtr_make_dte(thread, dte);
  return 1;
}

void dtr_make_dte(const uint32_t* thread, DTE** dte) {
  *dte = nullptr;
  std::vector<dte_entry> made;
  for (dtr_entry* entry = ses_traces().entries; entry != nullptr; entry = entry->next) {
    const auto written = [&](uint16_t state, uint32_t on) -> dte_entry& {
      const parsed_cmd* operand = entry->operand;
      prg_name_pair_record pair{};
      if (prg_name_pair(operand->in_qual->program, &pair, kCallerPool) != 1) svc_abort(kNoNamePair);
      made.push_back({entry->id, state, on, {pair.first, pair.second, pair.kind_code},
                      operand->level != nullptr ? operand->level->level : 0, nullptr, nullptr, nullptr, nullptr});
      return made.back();
    };
    bool named = false;
    for (dtr_record* record = entry->records; record != nullptr; record = record->next) {
      if ((record->flags & kRecordReport) == 0) continue;
      dte_entry& out = written(record->state, record->thread);
      dtr_image_to_caller(record->image, &out.dnm, &out.onm, &out.dat, &out.data);
      record->flags &= static_cast<uint8_t>(~kRecordReport);
      if (thread != nullptr && record->thread == *thread) named = true;
    }
    if (thread == nullptr) continue;
    const uint16_t attributes = thr_attributes(*thread);
    if (!named || (attributes & kNotInTable) != 0)
      written((attributes & kNoEffect) != 0 ? kCheckOtherNoEffect : kCheckOtherThread, *thread);
  }
  if (made.empty()) return;
  auto* list = static_cast<DTE*>(
      svc_alloc(static_cast<uint32_t>(offsetof(DTE, entries) + sizeof(dte_entry) * made.size()), kCallerPool, 1, 0));
  list->count = static_cast<uint32_t>(made.size());
  for (size_t n = 0; n < made.size(); ++n) list->entries[n] = made[n];
  *dte = list;
}

int evt_collect_dtrace(uint32_t, EVT* evt) {
  DTE* dte = nullptr;
  if (dtr_evaluate_all(nullptr, &dte) == 0) leave_call(-3);
  if (dte == nullptr) return 0;
  if (evt != nullptr) {
    evt->type = kEvtPoint;
    evt->flags |= kTraceStopFlag;
    evt->dtrace_fired = dte;
  }
  return 1;
}

int dtr_check_hook(uint16_t code, uint16_t, uint32_t, frm_frame* frame) {
  return watch_check_hook(kTraceCategory, code, frame, evaluate_into_stop);
}

void dtr_report_hook(uint16_t event, uint32_t thread) {
  // A starting thread's record has no image yet.
  watch_report_hook(
      ses_traces().entries, event, thread,
      [&](dtr_entry* entry) {
        return dtr_add_record(nullptr, entry->operand, entry->flags, entry->id, nullptr, thread, entry);
      },
      dtr_free_record, evaluate_into_stop, kBadReportType);
}

}  // namespace debugengine
