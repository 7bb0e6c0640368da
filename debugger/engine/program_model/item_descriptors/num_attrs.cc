/*
 * Builds the numeric attributes of an item from its type part, its sign byte and one session-wide
 * setting, and hands the caller a record to free with svc_free.
 */
#include "debugger/engine/program_model/item_descriptors/desc_fields.h"
#include "debugger/engine/program_model/item_descriptors/item_descriptors.h"
#include "debugger/engine/debug_info/names/scope_lists.h"
#include "debugger/engine/operands/syntax/operand_state.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {

uint16_t cnv_make_num_attr(const uint8_t* record, num_attr** attributes) {
  auto* made = static_cast<num_attr*>(svc_alloc(sizeof(num_attr), kWorkPool, 1, 0));
  if (made == nullptr) return kDescNoMemory;
  made->kind_code = kNumAttrRecord;
  const dd_type type = dd_type_part(record);
  made->digits = type.digits;
  made->scale = type.scale;
  // A sign byte of 0x18 has bits 4 and 3 set, which become form bits 2 and 3, so flags 1 gets
  // 0x0C.
  const uint8_t sign = dd_sign_byte(record);
  // Sign byte bits 6, 5, 4, 3, 2 are form bits 0 (mantissa shown with a
  // space), 1 (exponent so), 2 (signed), 3 (leading), 4 (separate).
  for (int bit = 0; bit < 5; ++bit)
    if ((sign >> (6 - bit) & 1) != 0) made->flags_1 |= static_cast<uint8_t>(1 << bit);
  if (dd_justified(record)) made->flags_1 |= 0x20;
  if ((sign & 0x80) != 0) made->flags_2 |= 0x10;
  const scope_list* list = ses_operand().scopes;
  // This bit comes from the scope list, not the record, so it is the same for each item while the
  // list stays unchanged.
  if (list != nullptr && (list->header[2] & 0x01) != 0) made->flags_2 |= 0x20;
  *attributes = made;
  return kDescBuilt;
}

}  // namespace debugengine
