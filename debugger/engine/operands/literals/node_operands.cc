#include "debugger/engine/operands/literals/node_operands.h"

#include "debugger/engine/operands/syntax/record_copies.h"
#include "debugger/engine/operands/syntax/record_frees.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {
}  // namespace

operand_rec* opr_new_value_operand() {
  auto* made = static_cast<operand_rec*>(svc_alloc(sizeof(operand_rec), kWorkPool, 1, 0));
  if (made == nullptr) return nullptr;
  made->kind_code = kOperandRecord;
  made->form = kOperandValue;
  return made;
}

num_attr* opr_new_num_attr(uint32_t digits, int8_t scale) {
  auto* made = static_cast<num_attr*>(svc_alloc(sizeof(num_attr), kWorkPool, 1, 0));
  if (made == nullptr) return nullptr;
  made->kind_code = kNumAttrRecord;
  made->digits = static_cast<uint8_t>(digits > 0xFF ? 0xFF : digits);
  made->scale = scale;
  return made;
}

uint16_t opr_drop_operand(operand_rec* operand, uint16_t result) {
  opr_free_operand(operand);
  return result;
}

uint16_t opr_keep_description(expr_node* node, const item_desc* desc) {
  item_desc* copy = nullptr;
  if (opr_copy_item_desc(desc, kWorkPool, nullptr, &copy) != 0) {
    if (copy != nullptr) opr_free_item_desc(copy);
    return 100;
  }
  if (node->desc != nullptr) opr_free_item_desc(node->desc);
  node->desc = copy;
  return 0;
}

msg_rec* opr_text_message(uint16_t number, const void* bytes, uint32_t length) {
  auto* made = static_cast<msg_rec*>(svc_alloc(sizeof(msg_rec), kWorkPool, 1, 0));
  if (made == nullptr) return nullptr;
  made->number = number;
  made->inserts[0] = txt_make(kWorkPool, static_cast<uint16_t>(length > 0xFFFF ? 0xFFFF : length), bytes);
  if (made->inserts[0] == nullptr) {
    svc_free(made);
    return nullptr;
  }
  made->insert_count = 1;
  return made;
}

}  // namespace debugengine
