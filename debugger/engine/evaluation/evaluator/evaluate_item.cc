// One data operand or condition evaluated in its program's scope: the
// scope list of the program's invocation on the thread, the operand, its
// value read when asked, and its attribute records when asked.
#include "debugger/engine/debug_info/reader/qdi_format.h"
#include "debugger/engine/evaluation/operand_values/operand_evaluation.h"
#include "debugger/engine/evaluation/operand_values/value_fetch.h"
#include "debugger/engine/evaluation/evaluator/operation_evaluator.h"
#include "debugger/engine/debug_info/names/scope_lists.h"
#include "debugger/engine/operands/syntax/expression_nodes.h"
#include "debugger/engine/operands/syntax/operand_state.h"
#include "debugger/engine/services/internal_error.h"

namespace debugengine {
namespace {

constexpr uint16_t kNoTree = 18928;
constexpr uint16_t kNotCobol = 18929;
constexpr uint16_t kNoObjectOperand = 18930;
constexpr uint8_t kListingMark = 0x10;
constexpr uint8_t kCatIndex = '=';

// The scope list and the EBCDIC switch given back on every way out.
struct evaluation_scope {
  ~evaluation_scope() {
    nam_free_scope_list();
    ses_operand().ebcdic_switch = 0;
  }
};

// The item's value in place of its reference; an index name is read as
// itself, not as the table it indexes.
uint16_t read_value(operand_rec* operand, msg_rec** message) {
  item_desc* first = operand->desc;
  item_desc* rest = nullptr;
  if (first != nullptr && first->category == kCatIndex) {
    rest = first->next;
    first->next = nullptr;
  }
  const uint16_t status = cnv_fetch_operand_value(operand, message);
  if (rest != nullptr) first->next = rest;
  return status;
}

// A reference-modified item is as long as its modification.
void modified_length(const operand_rec* operand) {
  const auto* ref = static_cast<const data_ref*>(operand->payload);
  if (ref == nullptr || ref->refmod == nullptr || operand->desc == nullptr) return;
  item_desc* item = operand->desc;
  while (item->next != nullptr) item = item->next;
  item->length = ref->refmod->length * (item->category == 18 || item->category == 40 ? 2 : 1);
}

}  // namespace

uint16_t cnv_evaluate_item(prg_node* program, const level_rec* level, uint32_t thread, expr_node* tree,
                           const item_modes& modes, const counted_text* text, item_result* result) {
  *result = item_result{};
  msg_rec* message = nullptr;
  const int built = nam_build_scope_list(program, level, thread, &message);
  evaluation_scope scope;
  if (built != 0) {
    result->message = message;
    return static_cast<uint16_t>(built);
  }
  if (tree == nullptr) svc_abort(kNoTree);
  expr_node* node = tree;
  if (tree->node_kind == kNodeRoot && tree->priority == 0) node = tree->right;
  if (node == nullptr) svc_abort(kNoTree);
  if (program->language != kCobolLanguage) svc_abort(kNotCobol);
  ses_operand().ebcdic_switch = program->attr_e;
  operand_rec operand{};
  prg_node* class_program = nullptr;
  uint16_t status = cnv_evaluate_operand({node, nullptr, &operand, &message, &class_program, modes.flags});
  if (status != 0) {
    result->message = message;
    return status;
  }
  // A warning of the evaluation (a value cut to fit its target) goes back
  // with the result, for the caller to report.
  msg_rec* const warning = message;
  message = nullptr;
  if (operand.form == kOperandDataRef) modified_length(&operand);
  if (modes.describe == 1) {
    const value_object_ref* object = nullptr;
    if (node->node_kind == kNodeOperator && node->op == kOpObject) {
      if (node->operand == nullptr || node->operand->payload == nullptr) svc_abort(kNoObjectOperand);
      object = static_cast<const value_object_ref*>(node->operand->payload);
    }
    const uint32_t mark = (node->flags & kListingMark) != 0 ? 1 : 0;
    status = cnv_describe_item(&operand, modes.single, program, text, tree, mark, object, &result->records);
    if (status != 0) return status;
  }
  if (modes.read_value == 1 && operand.form == kOperandDataRef) {
    status = read_value(&operand, &message);
    if (status != 0) {
      result->message = message;
      return status;
    }
  }
  result->value = operand.payload;
  result->desc = operand.desc;
  result->form = operand.form;
  result->message = warning;
  return 0;
}

}  // namespace debugengine
