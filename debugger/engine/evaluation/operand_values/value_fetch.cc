/*
 * Swaps an operand's data reference for the fetched value, changing the operand only after the
 * fetch has succeeded, so a failure leaves its reference and form in place.
 */
#include "debugger/engine/evaluation/operand_values/value_fetch.h"

#include "debugger/engine/evaluation/access/item_access.h"
#include "debugger/engine/operands/syntax/record_copies.h"
#include "debugger/engine/operands/syntax/record_frees.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {

uint16_t cnv_fetch_operand_value(operand_rec* operand, msg_rec** message) {
  auto* ref = static_cast<data_ref*>(operand->payload);
  data_ref* copy = nullptr;
  if (opr_copy_data_ref(ref, 0, &copy) != 0) {
    if (copy != nullptr) opr_free_data_ref(copy);
    return 100;
  }
  void* value = nullptr;
  const uint16_t fetched = nam_fetch_item(operand->desc, copy, 0, &value, message);
  opr_free_data_ref(copy);
  // A failed fetch may have left a value behind, which no operand would own.
  if (fetched != 0) {
    if (value != nullptr) svc_free(value);
    return fetched;
  }
  opr_free_data_ref(ref);
  operand->payload = value;
  operand->form = kOperandValue;
  return 0;
}

}  // namespace debugengine
