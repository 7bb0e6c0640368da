/*
 * Copies an integer value record into one of the target's size and turns its bytes around where
 * the byte orders call for it. The categories of both sides decide on the reversal, the target's
 * width decides on the record, and one template does the copy for both sizes.
 */
#include "debugger/engine/evaluation/moves/binary_reorder.h"

#include <algorithm>
#include <cstring>

#include "debugger/engine/evaluation/moves/move_classes.h"

namespace debugengine {
namespace {

bool reverses(uint8_t from, uint8_t to) {
  // Equal byte order alone is not enough: eight big-endian bytes into four are reversed, four into
  // eight are not.
  if (mov_is_big_endian(from)) return !(mov_is_big_endian(to) && mov_binary_width(to) >= mov_binary_width(from));
  if (mov_is_native_binary(from)) return !(mov_is_native_binary(to) && mov_binary_width(to) >= mov_binary_width(from));
  return false;
}

template <typename Record>
uint16_t reorder(const void* source, operand_rec* target, bool reverse) {
  auto* result = static_cast<Record*>(mov_new_result(target, sizeof(Record)));
  if (result == nullptr) return kMoveShortage;
  // The source record may be the other size: its kind and as many value
  // bytes as both hold, from the start of the slot.
  const auto* from = static_cast<const uint8_t*>(source);
  std::memcpy(&result->kind, from, sizeof result->kind);
  uint32_t kind = result->kind;
  const size_t held = kind == kValueInt64 || kind == kValueUnsigned64 ? sizeof(int64_t) : sizeof(int32_t);
  uint8_t bytes[sizeof result->value] = {};
  std::memcpy(bytes, from + offsetof(Record, value), std::min(held, sizeof bytes));
  // The whole slot is reversed, zero fill included: 01 00 00 00 in an 8-byte slot becomes 00 00 00
  // 00 00 00 00 01.
  if (reverse) std::reverse(bytes, bytes + sizeof bytes);
  std::memcpy(&result->value, bytes, sizeof bytes);
  return kMoveDone;
}

}  // namespace

uint16_t cnv_binary_reorder(operand_rec* source, operand_rec* target, msg_rec**) {
  const uint8_t to = mov_category(target);
  const bool reverse = reverses(mov_category(source), to);
  if (mov_binary_width(to) > 4) return reorder<value_int64>(source->payload, target, reverse);
  return reorder<value_int32>(source->payload, target, reverse);
}

}  // namespace debugengine
