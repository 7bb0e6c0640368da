// A literal node of an expression resolved into its operand.
#include "debugger/engine/evaluation/conversions/mixed_texts.h"
#include "debugger/engine/operands/literals/literal_operands.h"
#include "debugger/engine/operands/literals/node_operands.h"
#include "debugger/engine/evaluation/moves/move_contract.h"
#include "debugger/engine/operands/syntax/operand_state.h"
#include "debugger/engine/operands/syntax/record_copies.h"
#include "debugger/engine/operands/syntax/record_frees.h"
#include "debugger/engine/operands/syntax/value_records.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/entries/session/start_settings.h"

namespace debugengine {
namespace {

constexpr uint16_t kNotLiteral = 18710;
constexpr uint8_t kCatNational = 18;
constexpr uint8_t kPointPresent = 0x10;  // num_attr flags 2

}  // namespace

uint16_t opr_resolve_literal(expr_node* node, msg_rec** message) {
  if (node == nullptr || node->node_kind != kNodeValue || node->payload == nullptr) svc_abort(kNotLiteral);
  *message = nullptr;
  operand_rec* operand = opr_new_value_operand();
  if (operand == nullptr) return 100;
  if (opr_copy_value(node->payload, 0, &operand->payload) != 0 || opr_make_attribute(node->payload, &operand->desc) != 0)
    return opr_drop_operand(operand, 100);
  const uint32_t kind = *static_cast<const uint32_t*>(node->payload);
  if (kind == kValueZoned || kind == kValueBoolean || kind == kValueExternalFloat) {
    const auto* digits = static_cast<const value_digits*>(node->payload);
    operand->numeric = opr_new_num_attr(kind == kValueExternalFloat ? digits->mantissa_digits : digits->length,
                                        static_cast<int8_t>(digits->scale));
    if (operand->numeric == nullptr) return opr_drop_operand(operand, 100);
    if (kind == kValueExternalFloat && (digits->form_flags & 0x04) != 0) operand->numeric->flags_2 |= kPointPresent;
  }
  if (operand->desc->category == kCatNational && (ses_start().switches & kCodeSwitch) != 0 &&
      ses_operand().ebcdic_switch == 0) {
    const text_view text = mov_text_of(node->payload);
    if (cnv_has_substitute(text.bytes, text.length) != 0) {
      opr_drop_operand(operand, 1);
      *message = opr_text_message(kSubstituteMark, text.bytes, text.length);
      return *message == nullptr ? 100 : 1;
    }
  }
  if (opr_keep_description(node, operand->desc) != 0) return opr_drop_operand(operand, 100);
  if (node->operand != nullptr) opr_free_operand(node->operand);
  node->operand = operand;
  return 0;
}

}  // namespace debugengine
