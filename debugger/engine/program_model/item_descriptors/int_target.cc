/*
 * Builds a throwaway target operand on the stack, lets cnv_move_value fill in its payload and
 * copies the integer out of that. cnv_item_to_int32 wraps a data reference as the source operand,
 * hands it to cnv_move_to_int32 and folds the move's message into its own status, so its callers
 * never receive a message to free.
 */
#include "debugger/engine/program_model/item_descriptors/int_target.h"

#include "debugger/engine/program_model/item_descriptors/item_descriptors.h"
#include "debugger/engine/evaluation/moves/code_class_compat.h"
#include "debugger/engine/evaluation/moves/move_dispatch.h"
#include "debugger/engine/operands/syntax/value_records.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

constexpr uint16_t kMoveAnswer = 18540;
constexpr uint16_t kResultKind = 18541;
constexpr uint8_t kNativeFour = '7';
constexpr uint8_t kSignedForm = 0x04;

}  // namespace

uint16_t cnv_move_to_int32(operand_rec* source, uint16_t code_class, int32_t* value, msg_rec** slot) {
  item_desc desc{};
  desc.kind_code = kItemDescRecord;
  desc.category = kNativeFour;
  desc.length = desc.declared_length = 4;
  desc.code_class = code_class;
  num_attr numeric{};
  numeric.kind_code = kNumAttrRecord;
  numeric.digits = 10;
  numeric.flags_1 = kSignedForm;
  operand_rec target{};
  target.kind_code = kOperandRecord;
  target.form = kOperandValue;
  target.desc = &desc;
  target.numeric = &numeric;
  cnv_check_compat(source->desc, &desc, 0);
  const uint16_t moved = cnv_move_value(source, &target, slot);
  if (moved == 0) {
    const auto* result = static_cast<const value_int32*>(target.payload);
    if (result == nullptr || result->kind != kValueInt32) svc_abort(kResultKind);
    *value = result->value;
  }
  // The payload comes back from the move and is freed on each status, 1 and 100 included, before
  // the status itself is checked.
  if (target.payload != nullptr) svc_free(target.payload);
  if (moved != 0 && moved != 1 && moved != 100) svc_abort(kMoveAnswer);
  return moved;
}

uint16_t cnv_item_to_int32(item_desc* chain, data_ref* ref, uint16_t code_class, int32_t* value) {
  num_attr* numeric = nullptr;
  // The attributes are read from the description record, so ref->description must point to one.
  // They are freed below once the move is done.
  if (cnv_make_num_attr(static_cast<const uint8_t*>(ref->description), &numeric) != 0) return 100;
  operand_rec source{};
  source.kind_code = kOperandRecord;
  source.form = kOperandDataRef;
  source.desc = chain;
  source.numeric = numeric;
  source.payload = ref;
  msg_rec* message = nullptr;
  const uint16_t moved = cnv_move_to_int32(&source, code_class, value, &message);
  const bool warned = message != nullptr;
  if (warned) svc_free_msg_rec(message);
  svc_free(numeric);
  if (moved == 100) return 100;
  // A move that gives 0 but leaves a warning counts as 1 here. *value is already written then, so
  // callers must go by the status.
  return moved != 0 || warned ? 1 : 0;
}

}  // namespace debugengine
