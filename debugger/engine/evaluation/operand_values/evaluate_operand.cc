// The node evaluator: data names, literals, unary operators and "::".
#include "debugger/engine/operands/data_refs/data_refs.h"
#include "debugger/engine/operands/data_refs/resolution_steps.h"
#include "debugger/engine/evaluation/operand_values/operand_evaluation.h"
#include "debugger/engine/program_model/item_descriptors/item_descriptors.h"
#include "debugger/engine/operands/literals/literal_operands.h"
#include "debugger/engine/operands/literals/node_operands.h"
#include "debugger/engine/evaluation/moves/move_contract.h"
#include "debugger/engine/operands/syntax/expression_nodes.h"
#include "debugger/engine/operands/syntax/operand_state.h"
#include "debugger/engine/operands/syntax/record_copies.h"
#include "debugger/engine/operands/syntax/record_frees.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

constexpr uint16_t kNoArguments = 18800;
constexpr uint16_t kNestedClass = 18801;
constexpr uint8_t kLengthByItem = 0x02;  // descriptor flags 2

bool is_data_name(const expr_node* node) {
  return node->node_kind == kNodeDataRef ||
         (node->node_kind == kNodeOperator && (node->op == kOpOf || node->op == kOpIn));
}

constexpr uint8_t kOpNot = 36;

bool is_unary(uint8_t op) {
  return op == kOpNegate || op == kOpAddress || op == kOpNot || op == kOpLength || op == kOpGroup || op == kOpUnaryPlus;
}

const item_desc* item_level(const item_desc* chain) {
  while (chain != nullptr && chain->next != nullptr) chain = chain->next;
  return chain;
}

uint16_t data_name(const eval_args& a) {
  operand_rec* operand = a.operand;
  uint16_t result = cnv_resolve_reference(a.node, a.object, operand, a.message, a.descriptor_only);
  if (result == 1 && (ses_operand().item_options & kOptionKeepPartial) != 0) {
    const item_desc* item = item_level(operand->desc);
    const uint16_t number = *a.message != nullptr ? (*a.message)->number : 0;
    if (item != nullptr && (item->flags_2 & kLengthByItem) != 0 &&
        (number == kLengthItemZero || number == kItemUnavailableMarked)) {
      svc_free_msg_rec(*a.message);
      *a.message = nullptr;
      result = 0;
    }
  }
  const auto* ref = static_cast<const data_ref*>(operand->payload);
  if (result != 100 && operand->numeric == nullptr && ref != nullptr && ref->description != nullptr &&
      cnv_make_num_attr(static_cast<const uint8_t*>(ref->description), &operand->numeric) != 0)
    return 100;
  return result;
}

// The numeric attributes of a literal value.
num_attr* literal_numbers(const void* value) {
  const uint32_t kind = *static_cast<const uint32_t*>(value);
  const scope_list* list = ses_operand().scopes;
  const bool comma = list != nullptr && (list->header[2] & 0x01) != 0;
  const auto* digits = static_cast<const value_digits*>(value);
  num_attr* made = nullptr;
  switch (kind) {
    case kValueText: case kValueNational: case kValueFigurative: return opr_new_num_attr(0, 0);
    case kValueZoned:
      made = opr_new_num_attr(digits->length, static_cast<int8_t>(digits->scale));
      if (made != nullptr) made->flags_1 = 0x04;  // signed, trailing, embedded
      break;
    case kValueExternalFloat:
      made = opr_new_num_attr(digits->mantissa_digits, static_cast<int8_t>(digits->scale));
      if (made != nullptr) made->flags_2 = 0x10;  // a decimal point is present
      break;
    case kValueBoolean: return opr_new_num_attr(digits->length, 0);
    default: return nullptr;
  }
  if (made != nullptr && comma) made->flags_2 |= 0x20;
  return made;
}

bool has_numbers(uint32_t kind) {
  return kind == kValueZoned || kind == kValueExternalFloat || kind == kValueBoolean || kind == kValueFigurative ||
         kind == kValueText || kind == kValueNational;
}

uint16_t literal(const eval_args& a) {
  expr_node* node = a.node;
  operand_rec* operand = a.operand;
  operand->kind_code = kOperandRecord;
  operand->form = kOperandValue;
  if (node->desc == nullptr) {
    item_desc* made = nullptr;
    if (opr_make_attribute(node->payload, &made) != 0) return 100;
    const int kept = opr_copy_item_desc(made, kKeptPool, nullptr, &node->desc);
    opr_free_item_desc(made);
    if (kept != 0) return 100;
  }
  if (opr_copy_item_desc(node->desc, kWorkPool, nullptr, &operand->desc) != 0) return 100;
  item_desc* desc = operand->desc;
  if (const scope_list* list = ses_operand().scopes; list != nullptr && (list->header[1] & 0x20) != 0)
    desc->flags_2 |= static_cast<uint8_t>(0x40 | ((list->header[1] & 0x40) != 0 ? 0x80 : 0));
  if (opr_copy_value(node->payload, kWorkPool, &operand->payload) != 0) return 100;
  const uint32_t kind = *static_cast<const uint32_t*>(node->payload);
  if (has_numbers(kind)) {
    const operand_rec* own = node->operand;
    if (own != nullptr && own->form_byte == 1 && kind != kValueFigurative) {
      if (own->numeric != nullptr && opr_copy_num_attr(own->numeric, kWorkPool, &operand->numeric) != 0) return 100;
      operand->form_byte = 1;
    } else {
      operand->numeric = literal_numbers(node->payload);
      if (operand->numeric == nullptr) return 100;
    }
  }
  switch (desc->category) {
    case 16: case 17: case 18: case 29: case 32: case 35: case 36: case 37: case 38: case 40:
      desc->length = mov_text_of(node->payload).length;
      break;
    case 31: case 33: case 34:
      if (operand->numeric != nullptr) desc->length = operand->numeric->digits;
      break;
    default: break;
  }
  return 0;
}

// The right side of "::" in the scope of the object's class; the session's
// scope list comes back on every way out.
uint16_t object_data(const eval_args& a) {
  const operand_rec* own = a.node->operand;
  if (own == nullptr || own->payload == nullptr || own->class_program == nullptr)
    return cnv_hand_back(a.message, kObjectNotResolved, 0, nullptr, nullptr);
  scope_swap class_scope;
  if (class_scope.enter(own->class_program) != 0) return 100;
  prg_node* nested = nullptr;
  const eval_args right{a.node->right, static_cast<const value_object_ref*>(own->payload), a.operand, a.message,
                        &nested, a.descriptor_only};
  const uint16_t result = cnv_evaluate_operand(right);
  if (nested != nullptr) svc_abort(kNestedClass);
  if (a.class_program != nullptr) *a.class_program = own->class_program;
  return result;
}

}  // namespace

void cnv_free_operand_parts(operand_rec* operand) {
  if (operand->payload != nullptr) {
    if (operand->form == kOperandDataRef) opr_free_data_ref(static_cast<data_ref*>(operand->payload));
    else svc_free(operand->payload);
  }
  if (operand->desc != nullptr) opr_free_item_desc(operand->desc);
  if (operand->numeric != nullptr) svc_free(operand->numeric);
  operand->payload = nullptr;
  operand->desc = nullptr;
  operand->numeric = nullptr;
}

uint16_t cnv_evaluate_operand(const eval_args& a) {
  if (a.node == nullptr || a.operand == nullptr || a.message == nullptr) svc_abort(kNoArguments);
  *a.message = nullptr;
  if (is_data_name(a.node)) return data_name(a);
  if (a.node->node_kind != kNodeValue && a.node->op == kOpObject) return object_data(a);
  uint16_t result = 0;
  if (a.node->node_kind == kNodeValue) result = literal(a);
  else if (is_unary(a.node->op)) result = cnv_eval_unary(a.node, a.object, a.operand, a.message, a.descriptor_only);
  else result = cnv_evaluate_operation(a);
  if (result == 100) cnv_free_operand_parts(a.operand);
  return result;
}

}  // namespace debugengine
