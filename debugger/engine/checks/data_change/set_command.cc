// DBQ_SET: the receiving item located, the assignment evaluated into the
// receiving item's form, the value stored into the debuggee, then every
// data check and trace evaluated again because the change may fire them.
#include "debugger/engine/evaluation/access/item_access.h"
#include "debugger/engine/entries/commands/subcommand_frame.h"
#include "debugger/engine/checks/data_change/data_change.h"
#include "debugger/engine/evaluation/evaluator/operation_evaluator.h"
#include "debugger/engine/operands/syntax/expression_nodes.h"
#include "debugger/engine/operands/syntax/operand_state.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/points/stops/thread_operations.h"

namespace debugengine {
namespace {

constexpr int32_t kCallSet = 18;
constexpr subcommand_entry kSet{16, kCallSet, 27600, false};
constexpr uint16_t kNoOperand = 27601;
constexpr uint16_t kNoAssignment = 27602;
constexpr uint16_t kUnexpectedStatus = 27603;
constexpr uint16_t kNoReceivingItem = 27604;

// The receiving-operand switch on while the receiving item is located.
struct receiving_side {
  // The destructor writes 0 and not the earlier value, so two of these scopes must not be nested.
  receiving_side() { ses_operand().receiving_operand = 1; }
  ~receiving_side() { ses_operand().receiving_operand = 0; }
};

// Lets only 0, 1 and 100 through, so a caller that has dealt with 100 and 1 may take what remains
// as 0.
uint16_t checked_status(uint16_t status) {
  if (status != 0 && status != 1 && status != 100) svc_abort(kUnexpectedStatus);
  return status;
}

// The messages of a failed SET, the value evaluation's first.
uint16_t refused(msg_rec* value_message, msg_rec* item_message) {
  // Either message may be null. Each one reported is also freed, so the caller must not touch it
  // afterwards.
  for (msg_rec* message : {value_message, item_message})
    if (message != nullptr) {
      svc_report_message(message);
      svc_free_msg_rec(message);
    }
  return 1;
}

}  // namespace

uint16_t cmd_set_value(const parsed_cmd* operand, const change_reports& out) {
  *out.dce = nullptr;
  *out.dte = nullptr;
  if (operand == nullptr || operand->in_qual == nullptr || operand->condition == nullptr) svc_abort(kNoOperand);
  expr_node* assignment = operand->condition->right;
  // The assignment hangs on the right of the condition. Its left side, the receiving item, is
  // located first; the whole condition is evaluated afterwards for the value.
  if (!node_is(assignment, kOpAssign) || assignment->left == nullptr) svc_abort(kNoAssignment);
  prg_node* program = operand->in_qual->program;
  const uint32_t thread = thr_selected();

  item_result item;
  uint16_t status = 0;
  {
    // The braces end the switch before the value is evaluated; without them the sending side would
    // be evaluated with it still on.
    receiving_side side;
    status = checked_status(
        cnv_evaluate_item(program, operand->level, thread, assignment->left, {0, 0, 1, 0}, nullptr, &item));
  }
  if (status == 100) return 100;
  if (status == 1) return refused(nullptr, item.message);
  if (item.form != kOperandDataRef || item.value == nullptr || item.desc == nullptr) svc_abort(kNoReceivingItem);
  auto* ref = static_cast<data_ref*>(item.value);

  item_result value;
  // Passes the whole condition, not the assignment's right side alone, so that the value arrives
  // in the receiving item's form: CB1 = CS2 with 61 in CS2 stores the bytes 00 3D in CB1.
  status = checked_status(
      cnv_evaluate_item(program, operand->level, thread, operand->condition, {1, 0, 1, 0}, nullptr, &value));
  if (status == 100) return 100;
  if (status == 1) return refused(value.message, nullptr);

  msg_rec* stored_message = nullptr;
  status = checked_status(nam_store_item(item.desc, ref, value.value, &stored_message));
  if (status == 100) return 100;
  if (status == 1) return refused(value.message, stored_message);

  // Null asks for every thread. The call must follow the store, since the traces and checks have
  // to see the new data.
  if (chg_evaluate_reports(nullptr, out) == 0) return 100;
  // A message can come with status 0: a number that loses digits is still stored, and its warning
  // is reported while the answer stays 0.
  if (value.message != nullptr) {
    svc_report_message(value.message);
    svc_free_msg_rec(value.message);
  }
  return 0;
}

DEBUGENGINE_EXPORT int16_t DBQ_SET(dbq_session* handle, const void* block, ERR** err, void** dte, DCE** dce) {
  return run_subcommand(
      kSet, handle, block, err, dte != nullptr && dce != nullptr, no_inputs,
      [&](const analysed_command& command) -> int16_t {
        require_debuggee();
        // Status 100 leaves the engine as -3; 0 and 1 keep their values.
        switch (cmd_set_value(static_cast<const parsed_cmd*>(command.first), {dce, dte})) {
          case 0: return 0;
          case 1: return 1;
          default: return -3;
        }
      },
      [&](entry_trace& trace) {
        trace.value(kTraceDte, *dte, "DTRACE情報(DTE構造体)");
        trace.value(kTraceDce, *dce, "DATACHK情報(DCE構造体)");
      });
}

}  // namespace debugengine
