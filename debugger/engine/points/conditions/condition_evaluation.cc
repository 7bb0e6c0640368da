// DBQ_IF and the condition evaluation it shares with the data checks and
// the breakpoints.
#include "debugger/engine/points/conditions/condition_evaluation.h"
#include "debugger/engine/entries/commands/subcommand_frame.h"
#include "debugger/engine/evaluation/operand_values/operand_evaluation.h"
#include "debugger/engine/evaluation/evaluator/operation_evaluator.h"
#include "debugger/engine/operands/syntax/operand_state.h"
#include "debugger/engine/operands/syntax/record_frees.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/points/stops/thread_operations.h"

namespace debugengine {
namespace {

// Turns a condition tree into a truth value and carries the outcome upwards as a status: 0, 1 or
// 100. DBQ_IF hands its block to run_subcommand, whose callback passes the analysed operand to
// cmd_if_evaluate. That adds the selected thread, calls cmd_eval_condition for the evaluation
// itself and reports a message if one comes back.
constexpr int32_t kCallIf = 19;
constexpr subcommand_entry kIf{17, kCallIf, 14040, false};
constexpr uint16_t kNoOperand = 14041;
constexpr uint16_t kNoMessage = 14042;
constexpr uint16_t kUnexpectedStatus = 14043;
constexpr uint16_t kTraceTruth = 0x0201;

}  // namespace

uint16_t cmd_eval_condition(prg_node* program, const level_rec* level, expr_node* tree, uint32_t thread,
                            uint16_t* truth, msg_rec** message) {
  *message = nullptr;
  // Bit 0 is switched off before each evaluation, so its setting from earlier work does not carry
  // over.
  ses_operand().eval_state &= static_cast<uint8_t>(~0x01);
  item_result result;
  const uint16_t status = cnv_evaluate_item(program, level, thread, tree, {1, 0, 0, 0}, nullptr, &result);
  if (status == 1) {
    // Status 1 must bring a message. It passes to the caller, who frees it, as cmd_if_evaluate
    // does.
    if (result.message == nullptr) svc_abort(kNoMessage);
    *message = result.message;
    return 1;
  }
  if (status == 100) return 100;
  if (status != 0) svc_abort(kUnexpectedStatus);
  *truth = static_cast<uint16_t>(cnv_value_test(result.value));
  // Value and description are released only here, after the value has been reduced to a number;
  // the returns for 1 and 100 free neither.
  svc_free(result.value);
  qry_free_items(result.desc);
  return 0;
}

uint16_t cmd_if_evaluate(const parsed_cmd* operand, uint16_t* truth) {
  if (operand == nullptr || operand->in_qual == nullptr) svc_abort(kNoOperand);
  msg_rec* message = nullptr;
  const uint16_t status = cmd_eval_condition(operand->in_qual->program, operand->level, operand->condition,
                                             thr_selected(), truth, &message);
  if (status == 1) {
    svc_report_message(message);
    svc_free_msg_rec(message);
    return 1;
  }
  if (status != 0 && status != 100) svc_abort(kUnexpectedStatus);
  return status;
}

DEBUGENGINE_EXPORT int16_t DBQ_IF(dbq_session* handle, const void* block, ERR** err, uint16_t* result) {
  return run_subcommand(
      kIf, handle, block, err, result != nullptr, no_inputs,
      [&](const analysed_command& command) -> int16_t {
        require_debuggee();
        // Status 100 falls to the default and leaves as -3, with *result not written.
        switch (cmd_if_evaluate(static_cast<const parsed_cmd*>(command.first), result)) {
          case 0: return 0;
          case 1: return 1;
          default: return -3;
        }
      },
      [&](entry_trace& trace) { trace.value(kTraceTruth, result, "評価結果"); });
}

}  // namespace debugengine
