// Binaries of different scales brought to a common one before they are
// compared: 4-byte ones into 8-byte binaries of the larger scale, 8-byte
// ones into 128-bit integers of 18 decimal places, others multiplied in
// 128 bits.
#include <cstring>

#include "debugger/engine/evaluation/evaluator/operation_evaluator.h"
#include "debugger/engine/evaluation/moves/binary_reorder.h"
#include "debugger/engine/evaluation/moves/move_contract.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

// Both sides get this one scale on their way to 128 bits, so afterwards they compare as plain
// integers.
constexpr uint8_t kWidePlaces = 18;
constexpr uint8_t kNativeEight = '8';
constexpr uint8_t kBigEightCategory = '-';
constexpr uint8_t kBigFour = ',';

// The limits are tested before each multiplication, so no step passes 2^120 in either direction. A
// count of zero or less hands the value back unchanged.
__int128 multiplied(__int128 value, int places) {
  // Saturates rather than wraps: a scale far below zero cannot reach the
  // other side's range anyway.
  constexpr __int128 kLimit = static_cast<__int128>(1) << 120;
  for (int i = 0; i < places; ++i) {
    if (value > kLimit / 10) return kLimit;
    if (value < -kLimit / 10) return -kLimit;
    value *= 10;
  }
  return value;
}

int64_t int64_of(const void* value) {
  int64_t v;
  std::memcpy(&v, static_cast<const uint8_t*>(value) + offsetof(value_int64, value), sizeof v);
  return v;
}

// Works on copies of the descriptor and attributes, so the item's own keep their scale, and
// changes the side only once the move has delivered a payload. The side must have numeric
// attributes. With 15 at scale 1 and a common scale of 3, the payload becomes 1500.
uint16_t widen_one(operand_rec* side, uint8_t scale, msg_rec** message) {
  num_attr* wide = static_cast<num_attr*>(svc_alloc(sizeof(num_attr), kWorkPool, 1, 0));
  item_desc* desc = static_cast<item_desc*>(svc_alloc(sizeof(item_desc), kWorkPool, 0, 0));
  if (wide == nullptr || desc == nullptr) return 100;
  *wide = *side->numeric;
  wide->digits = 18;
  wide->scale = static_cast<int8_t>(scale);
  *desc = *side->desc;
  desc->next = nullptr;
  // The widened category keeps the byte order of the source: ',' becomes '-', anything else '8'.
  desc->category = side->desc->category == kBigFour ? kBigEightCategory : kNativeEight;
  desc->length = 8;
  operand_rec target{kOperandRecord, kOperandValue, desc, wide, nullptr, 0, 0, nullptr};
  const uint16_t moved = cnv_bin4_to_bin8(side, &target, message);
  if (moved == 100) return moved;
  // A truncation cannot happen (ten digits into eighteen); nothing else is
  // handed back by the move.
  side->desc = desc;
  side->numeric = wide;
  side->payload = target.payload;
  return 0;
}

}  // namespace

void cnv_align_scale(int left_scale, int right_scale, __int128* left, __int128* right) {
  // Only the side with fewer places is changed, since multiplying keeps its decimals: 15 at scale
  // 1 against 150 at scale 2 becomes 150, and the two are equal.
  if (left_scale < right_scale) *left = multiplied(*left, right_scale - left_scale);
  else if (right_scale < left_scale) *right = multiplied(*right, left_scale - right_scale);
}

uint16_t cnv_widen_to_64(operand_rec* left, operand_rec* right, msg_rec**) {
  // The comparison is signed, so a scale of -2 ranks below 0; widen_one turns the unsigned byte
  // back into the same signed scale.
  const int8_t scale = left->numeric->scale > right->numeric->scale ? left->numeric->scale : right->numeric->scale;
  msg_rec* warning = nullptr;
  uint16_t status = widen_one(left, static_cast<uint8_t>(scale), &warning);
  // The right side is tried only after the left succeeded. If it then runs short of storage, the
  // left stays widened.
  if (status == 0) status = widen_one(right, static_cast<uint8_t>(scale), &warning);
  // Warnings from the two moves go to a local slot and end here; the caller sees the status alone.
  if (warning != nullptr) svc_free_msg_rec(warning);
  return status;
}

uint16_t cnv_binary8_to_128(operand_rec* operand) {
  const int scale = operand->numeric != nullptr ? operand->numeric->scale : 0;
  __int128 value = int64_of(operand->payload);
  if (scale <= kWidePlaces) {
    value = multiplied(value, kWidePlaces - scale);
  } else {
    // Places beyond the 18th are cut toward zero: 125 at scale 20 becomes 1.
    for (int i = kWidePlaces; i < scale; ++i) value /= 10;
  }
  auto* record = static_cast<value_bytes*>(svc_alloc(sizeof(value_bytes) + sizeof value, kWorkPool, 1, 0));
  item_desc* desc = static_cast<item_desc*>(svc_alloc(sizeof(item_desc), kWorkPool, 0, 0));
  if (record == nullptr || desc == nullptr) return 100;
  record->kind = kValueBytes;
  record->length = sizeof value;
  std::memcpy(value_bytes_of(record), &value, sizeof value);
  *desc = *operand->desc;
  desc->next = nullptr;
  desc->category = kCatWide;
  desc->length = sizeof value;
  // The operand changes only after both allocations succeeded. Its numeric attributes stay, so
  // they still give the source's scale, not the 18 places of the new payload.
  operand->desc = desc;
  operand->payload = record;
  return 0;
}

uint16_t cnv_widen_to_128(operand_rec* left, operand_rec* right) {
  const uint16_t status = cnv_binary8_to_128(left);
  return status != 0 ? status : cnv_binary8_to_128(right);
}

}  // namespace debugengine
