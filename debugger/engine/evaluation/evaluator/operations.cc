// One binary operator node: both sides evaluated, fitted and checked
// together, fetched and converted, then computed, compared, combined or
// assigned; subscripts, reference modifications and pointer
// qualifications go to their own routines.
#include "debugger/engine/operands/data_refs/data_refs.h"
#include "debugger/engine/evaluation/operand_values/evaluated_positions.h"
#include "debugger/engine/evaluation/operand_values/operand_evaluation.h"
#include "debugger/engine/evaluation/operand_values/value_fetch.h"
#include "debugger/engine/evaluation/evaluator/operation_evaluator.h"
#include "debugger/engine/evaluation/evaluator/operation_steps.h"
#include "debugger/engine/operands/syntax/expression_nodes.h"
#include "debugger/engine/operands/syntax/receiving_switch.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/operands/typing/operand_types.h"

namespace debugengine {
namespace {

// Evaluates a binary operator node by sorting its operator into a group and evaluating the left
// side first. Subscripts, reference modifications and pointer qualifications then hand the right
// node over unevaluated to their own routines. For the other groups the right side is evaluated
// too, the pair is type-checked, references are replaced by their values, and the group's step
// computes the result. Each stage relies on the one before, and a failing status ends the
// operation at once.
constexpr uint16_t kNotOperatorNode = 18925;
constexpr uint16_t kNoGroup = 18926;
constexpr uint16_t kLeftNotReference = 18927;
constexpr uint8_t kCatPointer = 22;

// The order matters: cnv_eval_operation delegates every group from kSubscript upward, so a group
// that needs both sides evaluated must stand before it.
enum : uint8_t {
  kArithmetic = 1, kRelational, kAssignment, kLogical, kSubscript, kPointer, kQualifiedOf, kRefmod,
};

uint8_t group_of(uint8_t op) {
  switch (op) {
    case kOpDivide: case kOpPlus: case kOpTimes: case kOpMinus: case kOpPower: return kArithmetic;
    case kOpLess: case kOpLessEqual: case kOpGreater: case kOpGreaterEqual: case kOpEqual: case kOpNotEqual:
      return kRelational;
    case kOpAssign: return kAssignment;
    case kOpAnd: case kOpOr: return kLogical;
    case kOpSubscripts: return kSubscript;
    case kOpArrow: return kPointer;
    case kOpEditLink: return kQualifiedOf;
    case kOpRefmod: return kRefmod;
    default: svc_abort(kNoGroup);
  }
}

uint16_t evaluate_side(expr_node* node, const eval_request& r, uint8_t flags, operand_rec* side) {
  prg_node* class_program = nullptr;
  return cnv_evaluate_operand({node, r.object, side, r.message, &class_program, flags});
}

uint16_t delegated(uint8_t group, const eval_request& r, operand_rec* left) {
  operand_rec* made = nullptr;
  uint16_t status;
  switch (group) {
    case kSubscript: status = cnv_eval_subscript(left, r.node->right, r.object, &made, r.message); break;
    case kRefmod: status = cnv_eval_refmod(left, r.node->right, r.object, &made, r.message); break;
    default:
      // The left item is retyped in place as an 8-byte pointer, so that it resolves like the left
      // side of an arrow. This is why the caller demands a pointer category for kPointer alone.
      if (group == kQualifiedOf) {
        left->desc->category = kCatPointer;
        left->desc->length = 8;
      }
      // The pointer routine fills r.result directly, unlike the two above, which return a new
      // operand to be copied.
      r.result->kind_code = kOperandRecord;
      return cnv_resolve_pointer_ref(left, r.node->right, r.object, r.result, r.message, r.flags);
  }
  // The routine's new operand is the result.
  if (status == 0 && made != nullptr) *r.result = *made;
  return status;
}

}  // namespace

uint16_t cnv_eval_operation(const eval_request& r) {
  if (r.node == nullptr || r.node->node_kind != kNodeOperator) svc_abort(kNotOperatorNode);
  const uint8_t group = group_of(r.node->op);
  operand_rec left{}, right{};
  uint16_t status = 0;
  {
    // The switch lives for this block alone, so it covers the receiving side of an assignment and
    // is gone before the right side is evaluated.
    const receiving_switch receiving(group == kAssignment);
    status = evaluate_side(r.node->left, r, group == kRefmod ? 0 : r.flags, &left);
  }
  if (status != 0) return status;
  if (group >= kSubscript) {
    if (left.form != kOperandDataRef || (group == kPointer && left.desc->category != kCatPointer))
      svc_abort(kLeftNotReference);
    return delegated(group, r, &left);
  }
  status = evaluate_side(r.node->right, r, r.flags, &right);
  if (status != 0) return status;
  if (cnv_fit_null_operand(&left, &right) != 0) return 100;
  evaluation_forms forms{};
  uint16_t kind = 0;
  status = cnv_check_operands(r.node->op, &left, &right, &forms.left, &forms.right, &forms.result, &kind);
  if (status == 100) return 100;
  // Any other refusal by the type rules is reported as message 4623.
  if (status != 0) return cnv_hand_back(r.message, kOperandsNoLongerFit, 0, nullptr, nullptr);
  // The receiving item of an assignment is not fetched: its descriptor and numeric attributes are
  // what the conversion needs, so it must still be a data reference here.
  if (group == kAssignment) {
    if (left.form != kOperandDataRef) svc_abort(kLeftNotReference);
  } else if (left.form == kOperandDataRef && (status = cnv_fetch_operand_value(&left, r.message)) != 0) {
    return status;
  }
  // Fetched after the type check, so operands that do not fit are refused before their values are
  // read. An operand that is already a value skips this.
  if (right.form == kOperandDataRef && (status = cnv_fetch_operand_value(&right, r.message)) != 0) return status;
  switch (group) {
    case kArithmetic: return cnv_eval_arithmetic(r, &left, &right, forms);
    case kRelational: return cnv_eval_relation(r, &left, &right, forms);
    case kAssignment: return cnv_eval_assignment(r, &left, &right);
    default: return cnv_eval_logical(r, &left, &right, forms);
  }
}

uint16_t cnv_evaluate_operation(const eval_args& a) {
  // The initializer is positional: descriptor_only lands in flags, so the field order of
  // eval_request must not change without this line.
  return cnv_eval_operation({a.node, a.object, a.operand, a.message, a.descriptor_only});
}

}  // namespace debugengine
