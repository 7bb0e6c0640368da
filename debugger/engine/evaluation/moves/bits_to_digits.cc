#include <algorithm>
#include <cstring>

#include "debugger/engine/evaluation/moves/item_moves.h"

namespace debugengine {

uint16_t cnv_bits_to_digits(operand_rec* source, operand_rec* target, msg_rec**) {
  const auto* bits = static_cast<const value_bytes*>(source->payload);
  const uint32_t length = target->desc->length;
  auto* result = mov_result<value_digits>(target, kValueBoolean, length);
  if (result == nullptr) return kMoveShortage;
  result->code_set = mov_session_code_set();
  const uint8_t zero = mov_session_chars().zero;
  uint8_t* chars = value_bytes_of(result);
  std::memset(chars, zero, length);
  // The item's length counts its bits; its value holds them from the most
  // significant bit of the first byte on.
  const uint64_t held = uint64_t{bits->length} * 8;
  const uint32_t count = static_cast<uint32_t>(std::min<uint64_t>({source->desc->length, held, length}));
  const uint8_t* bytes = value_bytes_of(bits);
  for (uint32_t at = 0; at < count; ++at) chars[at] = static_cast<uint8_t>(zero + ((bytes[at / 8] >> (7 - at % 8)) & 1));
  return kMoveDone;
}

}  // namespace debugengine
