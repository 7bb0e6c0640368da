// Index values (displacements into their table) and occurrence numbers.
#include "debugger/engine/evaluation/access/item_access.h"
#include "debugger/engine/evaluation/moves/binary_reorder.h"
#include "debugger/engine/evaluation/moves/move_classes.h"
#include "debugger/engine/evaluation/moves/text_moves.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

constexpr uint32_t kNoElementLength = 15844;

bool is_index(const operand_rec* operand) {
  return mov_category(operand) == kCatIndex || mov_category(operand) == kCatIndex2;
}

// The element length of the table the index's descriptor is followed by.
int64_t element_length(const operand_rec* index) {
  const item_desc* table = index->desc->next;
  const uint32_t length = table == nullptr ? 0 : nam_item_length(table, 0);
  if (length == 0) svc_abort(kNoElementLength);
  return length;
}

// A 4-byte signed binary of 10 digits, its descriptor copied from `like`.
struct bin4_operand {
  item_desc desc;
  num_attr numeric;
  operand_rec operand;
};
void make_bin4(bin4_operand* made, const item_desc* like, void* payload) {
  made->desc = *like;
  made->desc.category = '7';
  made->desc.length = 4;
  made->numeric = {kNumAttrRecord, 10, 0, 0x04, 0};
  made->operand = {kOperandRecord, kOperandValue, &made->desc, &made->numeric, payload, 1, 0, nullptr};
}

}  // namespace

uint16_t cnv_bin4_to_index(operand_rec* source, operand_rec* target, msg_rec** slot) {
  const int64_t element = element_length(is_index(target) ? target : source);
  bin4_operand count{};
  make_bin4(&count, source->desc, nullptr);
  if (uint16_t moved = cnv_bin4_to_bin4(source, &count.operand, slot); moved != kMoveDone) return moved;
  const int64_t n = static_cast<const value_int32*>(count.operand.payload)->value;
  auto* result = mov_result<value_int32>(target, kValueInt32);
  if (result == nullptr) return kMoveShortage;
  // Kept in 32 bits as the index item stores it.
  result->value = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>((n - 1) * element)));
  return kMoveDone;
}

uint16_t cnv_index_to_bin4(operand_rec* source, operand_rec* target, msg_rec** slot) {
  const int64_t element = element_length(is_index(source) ? source : target);
  const int64_t displacement = static_cast<const value_int32*>(source->payload)->value;
  if (displacement % element != 0) {
    if (slot != nullptr && *slot == nullptr) {
      auto* message = static_cast<msg_rec*>(svc_alloc(sizeof(msg_rec), kWorkPool, 1, 0));
      if (message == nullptr) return kMoveShortage;
      message->number = kIndexNotOccurrence;
      *slot = message;
    }
    return 1;
  }
  auto* occurrence = static_cast<value_int32*>(svc_alloc(sizeof(value_int32), kWorkPool, 1, 0));
  if (occurrence == nullptr) return kMoveShortage;
  occurrence->kind = kValueInt32;
  occurrence->value = static_cast<int32_t>(displacement / element + 1);
  bin4_operand number{};
  make_bin4(&number, target->desc, occurrence);
  return cnv_bin4_to_bin4(&number.operand, target, slot);
}

}  // namespace debugengine
