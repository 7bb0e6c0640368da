// A data check's state on one thread: its condition evaluated there, or
// why it cannot be, from the thread's attributes and the evaluation's
// message.
#include "debugger/engine/operands/analysis/operand_analysis.h"
#include "debugger/engine/points/conditions/condition_evaluation.h"
#include "debugger/engine/checks/data_checks/check_list.h"
#include "debugger/engine/checks/data_checks/data_checks.h"
#include "debugger/engine/operands/syntax/record_copies.h"
#include "debugger/engine/operands/syntax/record_frees.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/points/stops/api_threads.h"
#include "debugger/engine/points/stops/thread_operations.h"

namespace debugengine {
namespace {

constexpr uint16_t kEffect = 0x0001, kExaminable = 0x0004;
constexpr uint16_t kUnknownMessage = 26700;
constexpr uint16_t kUnexpectedAnalysis = 26701;

struct message_state {
  uint16_t number;
  uint16_t state;
};
// Several messages share one state: 4386 and 4390 both give 4. The states from 4 up have no name
// in the header's enumeration.
constexpr message_state kMessageStates[] = {
    {35, 2},    {4355, 2},  {4356, 2},  {4384, 2},  {4397, 2},  {4399, 2},  {4386, 4},  {4390, 4},
    {100, 5},   {4393, 6},  {4394, 7},  {4368, 10}, {4363, 11}, {4364, 11}, {4369, 12}, {4388, 13},
    {4623, 13}, {5056, 14}, {5058, 14},
};

}  // namespace

uint16_t dchk_message_state(uint16_t number) {
  for (const message_state& entry : kMessageStates)
    if (entry.number == number) return entry.state;
  // The search has no default state: a message number missing from the table ends here, so a new
  // evaluation message needs its own row.
  svc_abort(kUnknownMessage);
}

uint16_t dchk_other_thread_state() {
  // With the EFFECT bit set the answer is 0x4000, without it 0xC000, which is 0x4000 and 0x8000
  // combined.
  return (thr_attributes(thr_selected()) & kEffect) != 0 ? kCheckOtherThread : kCheckOtherNoEffect;
}

int dchk_operand_for(const parsed_cmd* operand, uint32_t thread, bool reanalyse, parsed_cmd** used) {
  *used = const_cast<parsed_cmd*>(operand);
  if (!reanalyse || (operand->analysis_flags & kObjectOperation) == 0) return 0;
  // Only the copy's own fields change, so the stored operand stays as it was for the next
  // evaluation. Cutting the link keeps operands chained after it out of this analysis.
  parsed_cmd copy = *operand;
  copy.next = nullptr;
  copy.analysis_flags |= kRepeatedAnalysis;
  thread_list named{kThreadListRecord, kThreadNumber, nullptr};
  thread_item item{nullptr, thread};
  // Thread 0 leaves the operand's own thread keyword in force.
  if (thread != 0) {
    named.first = &item;
    copy.thread_keyword = &named;
  }
  parsed_cmd* deferred = nullptr;
  msg_rec* message = nullptr;
  const int analysed = opr_analyze(&copy, used, &deferred, &message);
  if (analysed == 100) return 100;
  if (message != nullptr || deferred != nullptr || (analysed != 0 && analysed != 1)) svc_abort(kUnexpectedAnalysis);
  if (analysed == 1) {
    // A result of 1 can still come with a record; it is freed here and the caller sees null.
    if (*used != nullptr) opr_free_parse(*used);
    *used = nullptr;
  }
  return 0;
}

int dchk_evaluate_record(const parsed_cmd* operand, uint32_t thread, bool reanalyse, uint16_t* state,
                         uint16_t* truth) {
  const uint16_t attributes = thr_attributes(thread);
  *truth = 0;
  // Both bits are needed, and a missing EFFECT bit decides first: attributes 0x0004 give 0x8000,
  // attributes 0x0001 give 2.
  if ((attributes & (kEffect | kExaminable)) != (kEffect | kExaminable)) {
    *state = (attributes & kEffect) != 0 ? kCheckNotExaminable : kCheckNoEffect;
    return 0;
  }
  // Runs at every statement while the program runs: what the analysis and
  // the evaluation leave in pool 0 goes at once, not when the run stops.
  work_memory_scope work;
  parsed_cmd* used = nullptr;
  if (dchk_operand_for(operand, 0, reanalyse, &used) == 100) return 100;
  if (used == nullptr || used->in_qual == nullptr) {
    // The analysis for the thread queued its messages: nothing to evaluate.
    *state = kCheckNotExaminable;
    return 0;
  }
  msg_rec* message = nullptr;
  uint16_t holds = 0;
  const uint16_t status =
      cmd_eval_condition(used->in_qual->program, used->level, used->condition, thread, &holds, &message);
  // Only a record made by the new analysis is freed; otherwise `used` is the caller's own operand,
  // which later evaluations still need.
  if (used != operand) opr_free_parse(used);
  if (status == 100) return 100;
  if (status == 1) {
    *state = dchk_message_state(message->number);
    svc_free_msg_rec(message);
    return 0;
  }
  *truth = holds;
  *state = holds == 1 ? kCheckHolds : kCheckFails;
  return 0;
}

int dchk_current_state(dchk_record* record, const parsed_cmd* operand, uint16_t* state, uint16_t* truth) {
  // Both values are taken before the evaluation and stored after it, so if the evaluation itself
  // advances the moment, the record counts as outdated and is evaluated again next time.
  const uint32_t moment = ses_checks().moment;
  const uint16_t attributes = thr_attributes(record->thread);
  if (record->evaluated != 0 && record->moment == moment && record->attributes == attributes &&
      (operand->analysis_flags & kObjectOperation) == 0) {
    *state = record->state;
    *truth = record->truth;
    return 0;
  }
  if (dchk_evaluate_record(operand, record->thread, true, state, truth) == 100) return 100;
  // The state and truth value are not stored here, because dchk_evaluate_all must first compare
  // the new state with the old one. A caller that left them out would get the old answer from the
  // next call at this moment.
  record->evaluated = 1;
  record->moment = moment;
  record->attributes = attributes;
  return 0;
}

}  // namespace debugengine
