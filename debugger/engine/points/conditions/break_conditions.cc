// A breakpoint's COND evaluated when the breakpoint is reached.
#include "debugger/engine/operands/analysis/operand_analysis.h"
#include "debugger/engine/points/conditions/condition_evaluation.h"
#include "debugger/engine/operands/syntax/record_frees.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/entries/session/entry_frame.h"

namespace debugengine {

// Tells whether a reached breakpoint's condition holds: 10 when it has none, 30 when it evaluates
// to nonzero, 20 when it is false, has no parsed tree, or fails analysis or evaluation. An operand
// flagged for object operations is analysed afresh on each call; others use their stored tree.
int cmd_break_condition(prg_node* program, uint32_t thread, const counted_text* condition, const parsed_cmd* operand,
                        const level_rec* level) {
  if (condition == nullptr) return 10;
  if (operand == nullptr || operand->condition == nullptr) return 20;
  expr_node* tree = operand->condition;
  parsed_cmd* again = nullptr;
  if ((operand->analysis_flags & kObjectOperation) != 0) {
    // The object an operation reaches may differ at each pass.
    parsed_cmd copy = *operand;
    // The link is cut and the flag added on the copy, so the breakpoint's own operand keeps both
    // as they were.
    copy.next = nullptr;
    copy.analysis_flags |= kRepeatedAnalysis;
    parsed_cmd* deferred = nullptr;
    msg_rec* message = nullptr;
    const int analysed = opr_analyze(&copy, &again, &deferred, &message);
    if (message != nullptr) svc_free_msg_rec(message);
    if (analysed == 100) leave_call(-3);
    if (analysed != 0 || again == nullptr || again->condition == nullptr) {
      if (again != nullptr) opr_free_parse(again);
      return 20;
    }
    tree = again->condition;
  }
  uint16_t truth = 0;
  msg_rec* message = nullptr;
  const uint16_t status = cmd_eval_condition(program, level, tree, thread, &truth, &message);
  if (message != nullptr) svc_free_msg_rec(message);
  // The evaluated tree may belong to this parse, so it is freed only now, yet before status 100
  // leaves the call.
  if (again != nullptr) opr_free_parse(again);
  if (status == 100) leave_call(-3);
  return status == 0 && truth != 0 ? 30 : 20;
}

}  // namespace debugengine
