// The data checks' states in the status report: the checks set, newest
// first, then those waiting for their program, for one thread or for
// every thread.
#include <algorithm>
#include <vector>

#include "debugger/engine/analysis/operand_analysis.h"
#include "debugger/engine/pending_checks/pending_checks.h"
#include "debugger/engine/session_status/session_status.h"
#include "debugger/engine/stops/api_threads.h"
#include "debugger/engine/stops/thread_operations.h"
#include "debugger/engine/threads/thread_table.h"

namespace debugengine {
namespace {

constexpr uint16_t kLiveThreads = 4;

// An operand without a thread keyword does not count as set for all threads.
bool all_threads(const parsed_cmd* operand) {
  return operand->thread_keyword != nullptr && operand->thread_keyword->kind == kThreadsAll;
}

int collect(uint32_t thread, void* data) {
  static_cast<std::vector<uint32_t>*>(data)->push_back(thread);
  return 1;
}

// Reports a check already set. For all threads it gives one line per record, and for a check on
// every thread one more with thread 0. For a single thread it gives exactly one line.
void set_entry_lines(const dchk_entry* entry, uint8_t kind, uint32_t thread, bool no_effect,
                     std::vector<dcs_entry>& lines) {
  const bool all = all_threads(entry->operand);
  if (kind == kThreadsAll) {
    for (const dchk_record* record = entry->records; record != nullptr; record = record->next)
      lines.push_back({entry->id, record->state, record->thread});
    if (all) lines.push_back({entry->id, kCheckNotExaminable, 0});
    return;
  }
  for (const dchk_record* record = entry->records; record != nullptr; record = record->next)
    if (record->thread == thread) {
      // A record's own state wins; `no_effect` counts only when the thread has no record.
      lines.push_back({entry->id, record->state, thread});
      return;
    }
  if (all) {
    lines.push_back({entry->id, no_effect ? kCheckNoEffect : kCheckNotExaminable, thread});
  } else {
    // The check watches another thread, which the line names: with a record for thread 3 only and
    // thread 5 asked for, it carries 3.
    const uint32_t watched = entry->records != nullptr ? entry->records->thread
                                                       : opr_operand_thread(entry->operand->thread_keyword);
    lines.push_back({entry->id, no_effect ? kCheckOtherNoEffect : kCheckOtherThread, watched});
  }
}

// Reports a check still waiting, which has no records, so its lines come from the operand's
// threads. For a check on every thread, a table of 2 and 5 gives lines for 2, 5 and 0.
void deferred_lines(const chk_node* node, uint8_t kind, uint32_t thread, bool no_effect,
                    const std::vector<uint32_t>& table, std::vector<dcs_entry>& lines) {
  const parsed_cmd* operand = node->operand;
  if (all_threads(operand)) {
    if (kind == kThreadsAll) {
      for (const uint32_t each : table) lines.push_back({node->subid, kCheckNotEvaluated, each});
      lines.push_back({node->subid, kCheckNotEvaluated, 0});
    } else {
      lines.push_back({node->subid, no_effect ? kCheckNoEffect : kCheckNotEvaluated, thread});
    }
    return;
  }
  const thread_list* threads = operand->thread_keyword;
  if (kind == kThreadsAll) {
    // Without a thread list the loop does not run, and the check adds no line to a report on all
    // threads.
    for (const thread_item* item = threads != nullptr ? threads->first : nullptr; item != nullptr; item = item->next)
      lines.push_back({node->subid, kCheckNotEvaluated, item->thread});
    return;
  }
  // Without a thread list the check counts as watching the thread asked about, so the comparison
  // below holds.
  const uint32_t watched = threads != nullptr ? opr_operand_thread(threads) : thread;
  if (watched == thread)
    lines.push_back({node->subid, no_effect ? kCheckNoEffect : kCheckNotEvaluated, watched});
  else
    lines.push_back({node->subid, no_effect ? kCheckOtherNoEffect : kCheckOtherThread, watched});
}

}  // namespace

DCS* stat_checks(uint8_t kind, uint32_t thread) {
  const chk_item* pending = current_session()->pending_checks[kPendingChecks - kPendingTraces];
  if (current_session()->data_checks == nullptr && pending == nullptr) return nullptr;
  // Matters only for a report on one thread; the branches for all threads do not use it.
  const bool no_effect = (thr_attributes(thread) & kThreadReleased) != 0;
  std::vector<uint32_t> table;
  // The table stays empty for a single thread, where deferred_lines does not read it. Sorting puts
  // the lines in thread order, whatever order the visit has.
  if (kind == kThreadsAll) {
    thr_visit(kLiveThreads, collect, &table);
    std::sort(table.begin(), table.end());
  }
  std::vector<dcs_entry> lines;
  for (const dchk_entry* entry = current_session()->data_checks; entry != nullptr; entry = entry->next)
    set_entry_lines(entry, kind, thread, no_effect, lines);
  for (const chk_item* item = pending; item != nullptr; item = item->next)
    for (const chk_node* node = item->operands; node != nullptr; node = node->next)
      deferred_lines(node, kind, thread, no_effect, table, lines);
  return dchk_state_list(lines);
}

}  // namespace debugengine
