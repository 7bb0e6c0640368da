// The data checks while the program runs: every record evaluated at each
// statement point of the checks' category and at program entries and
// exits, the run stopped when a state changed, the changes handed over in
// the stop record's DCE; records made and dropped as threads start and end.
#include <vector>

#include "debugger/engine/checks/data_checks/check_list.h"
#include "debugger/engine/checks/data_checks/data_checks.h"
#include "debugger/engine/checks/data_checks/watch_shared.h"
#include "debugger/engine/program_model/frames/frames.h"
#include "debugger/engine/operands/syntax/record_frees.h"
#include "debugger/engine/points/run_control/category_points.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/points/stops/api_threads.h"
#include "debugger/engine/points/stops/run_state.h"

namespace debugengine {
namespace {

constexpr uint16_t kEffect = 0x0001, kNotInTable = 0x0100;
constexpr uint8_t kCheckStopFlag = 0x20;
constexpr uint16_t kBadReportType = 26704;


void store_dce(DCE* dce) {
  if (EVT* evt = ses_run().evt; dce != nullptr && evt != nullptr) evt->datachk_fired = dce;
}

// Evaluates every check and hands its changes to the running stop record:
// 1 when there were any. A memory shortage ends the running entry.
int evaluate_into_stop() {
  DCE* dce = nullptr;
  if (dchk_evaluate_all(nullptr, &dce) == 0) leave_call(-3);
  store_dce(dce);
  return dce != nullptr ? 1 : 0;
}


}  // namespace

bool dchk_repeat_stop() {
  const uint8_t reason = ses_run().last_type;
  return reason == 9 || reason == 11 || reason == 12 || reason == 14;
}

int dchk_evaluate_all(const uint32_t* thread, DCE** dce) {
  *dce = nullptr;
  const bool repeat = dchk_repeat_stop();
  for (dchk_entry* entry = ses_checks().entries; entry != nullptr; entry = entry->next)
    for (dchk_record* record = entry->records; record != nullptr; record = record->next) {
      if ((record->flags & kRecordUnavailable) != 0 && (thread == nullptr || *thread != record->thread)) continue;
      uint16_t state = 0, truth = 0;
      if (dchk_current_state(record, entry->operand, &state, &truth) == 100) return 0;
      if (state != record->state) {
        record->flags |= kRecordReport | kRecordReported;
        record->state = state;
      } else if (repeat && (record->flags & kRecordReported) != 0) {
        record->flags |= kRecordReport;
      } else {
        record->flags &= static_cast<uint8_t>(~(kRecordReport | kRecordReported));
      }
      record->truth = truth;
    }
  dchk_make_dce(thread, dce);
  return 1;
}

void dchk_make_dce(const uint32_t* thread, DCE** dce) {
  *dce = nullptr;
  std::vector<dcs_entry> made;
  for (dchk_entry* entry = ses_checks().entries; entry != nullptr; entry = entry->next) {
    bool named = false;
    for (dchk_record* record = entry->records; record != nullptr; record = record->next) {
      if ((record->flags & kRecordReport) == 0) continue;
      made.push_back({entry->id, record->state, record->thread});
      record->flags &= static_cast<uint8_t>(~kRecordReport);
      if (thread != nullptr && record->thread == *thread) named = true;
    }
    if (thread == nullptr) continue;
    const uint16_t attributes = thr_attributes(*thread);
    if (!named || (attributes & kNotInTable) != 0)
      made.push_back({entry->id, (attributes & kEffect) != 0 ? kCheckOtherThread : kCheckOtherNoEffect, *thread});
  }
  *dce = dchk_state_list(made);
}

int evt_collect_datachk(uint32_t, EVT* evt) {
  DCE* dce = nullptr;
  if (dchk_evaluate_all(nullptr, &dce) == 0) leave_call(-3);
  if (dce == nullptr) return 0;
  if (evt != nullptr) {
    evt->type = kEvtPoint;
    evt->flags |= kCheckStopFlag;
    evt->datachk_fired = dce;
  }
  return 1;
}

int dchk_check_hook(uint16_t code, uint16_t, uint32_t, frm_frame* frame) {
  return watch_check_hook(kCheckCategory, code, frame, evaluate_into_stop);
}

void dchk_report_hook(uint16_t event, uint32_t thread) {
  // A starting thread's record is not evaluated yet.
  watch_report_hook(
      ses_checks().entries, event, thread,
      [&](dchk_entry* entry) { return dchk_add_record(nullptr, entry->operand, entry->id, 0, thread, entry); },
      +[](dchk_record* record) { svc_free(record); }, evaluate_into_stop, kBadReportType);
}

}  // namespace debugengine
