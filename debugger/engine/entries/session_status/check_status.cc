// The data checks' and data traces' states in the status report: the ones
// set, newest first, then those waiting for their program, for one thread
// or for every thread. A trace's line also says whether its record keeps
// its last report.
#include <algorithm>
#include <vector>

#include "debugger/engine/operands/analysis/operand_analysis.h"
#include "debugger/engine/checks/data_checks/check_list.h"
#include "debugger/engine/checks/data_traces/data_traces.h"
#include "debugger/engine/checks/data_traces/trace_list.h"
#include "debugger/engine/checks/pending_checks/pending_checks.h"
#include "debugger/engine/checks/pending_checks/pending_state.h"
#include "debugger/engine/entries/session_status/session_status.h"
#include "debugger/engine/points/stops/api_threads.h"
#include "debugger/engine/points/stops/thread_operations.h"
#include "debugger/engine/program_model/threads/thread_table.h"

namespace debugengine {
namespace {

constexpr uint16_t kLiveThreads = 4;
constexpr uint16_t kReportKept = 0x8000;

struct status_line {
  uint16_t id;
  uint16_t state;
  uint32_t thread;
  uint16_t flags;  // the trace's report-kept flag
};

template <typename Record>
uint16_t kept_flag(const Record* record) {
  return (record->flags & kRecordReported) != 0 ? kReportKept : 0;
}

bool all_threads(const parsed_cmd* operand) {
  return operand->thread_keyword != nullptr && operand->thread_keyword->kind == kThreadsAll;
}

int collect(uint32_t thread, void* data) {
  static_cast<std::vector<uint32_t>*>(data)->push_back(thread);
  return 1;
}

template <typename Entry>
void set_entry_lines(const Entry* entry, uint8_t kind, uint32_t thread, bool no_effect,
                     std::vector<status_line>& lines) {
  const bool all = all_threads(entry->operand);
  if (kind == kThreadsAll) {
    for (const auto* record = entry->records; record != nullptr; record = record->next)
      lines.push_back({entry->id, record->state, record->thread, kept_flag(record)});
    if (all) lines.push_back({entry->id, kCheckNotExaminable, 0, 0});
    return;
  }
  for (const auto* record = entry->records; record != nullptr; record = record->next)
    if (record->thread == thread) {
      lines.push_back({entry->id, record->state, thread, kept_flag(record)});
      return;
    }
  if (all) {
    lines.push_back({entry->id, no_effect ? kCheckNoEffect : kCheckNotExaminable, thread, 0});
  } else {
    const uint32_t watched = entry->records != nullptr ? entry->records->thread
                                                       : opr_operand_thread(entry->operand->thread_keyword);
    lines.push_back({entry->id, no_effect ? kCheckOtherNoEffect : kCheckOtherThread, watched, 0});
  }
}

void deferred_lines(const chk_node* node, uint8_t kind, uint32_t thread, bool no_effect,
                    const std::vector<uint32_t>& table, std::vector<status_line>& lines) {
  const parsed_cmd* operand = node->operand;
  if (all_threads(operand)) {
    if (kind == kThreadsAll) {
      for (const uint32_t each : table) lines.push_back({node->subid, kCheckNotEvaluated, each, 0});
      lines.push_back({node->subid, kCheckNotEvaluated, 0, 0});
    } else {
      lines.push_back({node->subid, no_effect ? kCheckNoEffect : kCheckNotEvaluated, thread, 0});
    }
    return;
  }
  const thread_list* threads = operand->thread_keyword;
  if (kind == kThreadsAll) {
    for (const thread_item* item = threads != nullptr ? threads->first : nullptr; item != nullptr; item = item->next)
      lines.push_back({node->subid, kCheckNotEvaluated, item->thread, 0});
    return;
  }
  const uint32_t watched = threads != nullptr ? opr_operand_thread(threads) : thread;
  if (watched == thread)
    lines.push_back({node->subid, no_effect ? kCheckNoEffect : kCheckNotEvaluated, watched, 0});
  else
    lines.push_back({node->subid, no_effect ? kCheckOtherNoEffect : kCheckOtherThread, watched, 0});
}

// The lines of every entry set and every entry waiting in pending list
// `list`, or none when there is neither.
template <typename Entry>
std::vector<status_line> status_lines(const Entry* set, uint16_t list, uint8_t kind, uint32_t thread) {
  const chk_item* pending = ses_pending().lists[list - kPendingTraces];
  std::vector<status_line> lines;
  if (set == nullptr && pending == nullptr) return lines;
  const bool no_effect = (thr_attributes(thread) & kThreadReleased) != 0;
  std::vector<uint32_t> table;
  if (kind == kThreadsAll) {
    thr_visit(kLiveThreads, collect, &table);
    std::sort(table.begin(), table.end());
  }
  for (const Entry* entry = set; entry != nullptr; entry = entry->next)
    set_entry_lines(entry, kind, thread, no_effect, lines);
  for (const chk_item* item = pending; item != nullptr; item = item->next)
    for (const chk_node* node = item->operands; node != nullptr; node = node->next)
      deferred_lines(node, kind, thread, no_effect, table, lines);
  return lines;
}

}  // namespace

DCS* stat_checks(uint8_t kind, uint32_t thread) {
  std::vector<dcs_entry> made;
  for (const status_line& line : status_lines(ses_checks().entries, kPendingChecks, kind, thread))
    made.push_back({line.id, line.state, line.thread});
  return dchk_state_list(made);
}

DTS* stat_traces(uint8_t kind, uint32_t thread) {
  std::vector<dts_entry> made;
  for (const status_line& line : status_lines(ses_traces().entries, kPendingTraces, kind, thread))
    made.push_back({line.id, line.state, line.flags, 0, line.thread});
  return dtr_state_list(made);
}

}  // namespace debugengine
