/*
 * Turns zoned, packed and floating values into text. Each converter reduces its value to a run of
 * bytes and passes it to chars_into_text, which makes a result as long as the target and lets
 * cnv_move_chars pad and justify it. Zoned and packed values come out as digits in the session's
 * code set. The floating ones hand over their stored bytes under code set 0, without formatting
 * them.
 */
#include <algorithm>

#include "debugger/engine/evaluation/moves/char_moves.h"
#include "debugger/engine/evaluation/moves/item_moves.h"
#include "debugger/engine/evaluation/moves/packed_moves.h"
#include "debugger/engine/evaluation/moves/zoned_moves.h"

namespace debugengine {
namespace {

constexpr uint32_t kMostPackedDigits = 19;

// The characters into a text result of the target's length: spaces around,
// justified as the target's attributes say, cut silently.
uint16_t chars_into_text(const uint8_t* chars, uint32_t count, operand_rec* target, uint8_t code_set) {
  const uint32_t length = target->desc->length;
  auto* result = mov_result<value_text>(target, kValueText, length);
  if (result == nullptr) return kMoveShortage;
  result->code_set = code_set;
  // The two closing zeros are read for the national fill alone, so they have no effect with a fill
  // of spaces.
  return cnv_move_chars(chars, count, 0, mov_justified_right(target) ? 1 : 0, kFillSpaces, value_bytes_of(result),
                        length, nullptr, 0, 0);
}

}  // namespace

uint16_t cnv_zoned_to_chars(operand_rec* source, operand_rec* target, msg_rec**) {
  const auto* zoned = static_cast<const value_digits*>(source->payload);
  const num_attr* attributes = source->numeric;
  // Without attributes, or with this bit clear, the stored bytes go out as they stand, sign
  // included.
  if (attributes == nullptr || (attributes->flags_2 & 0x01) == 0)
    return chars_into_text(value_bytes_of(zoned), zoned->length, target, mov_session_code_set());
  // Zoned values met as unsigned digits: aligned to an unsigned number of
  // as many digits as they hold, without the sign.
  const bool separate = (attributes->flags_1 & 0x14) == 0x14;
  num_attr picture{};
  picture.kind_code = kNumAttrRecord;
  // A separate sign takes one byte of the length, so five bytes hold four digits. The length test
  // keeps an empty value at 0 digits, where subtracting would wrap to 255.
  picture.digits = static_cast<uint8_t>(zoned->length - (separate && zoned->length > 0 ? 1 : 0));
  picture.scale = static_cast<int8_t>(static_cast<int16_t>(zoned->scale));
  operand_rec scratch{};
  uint16_t status = mov_align_zoned(source, &picture, &scratch, nullptr);
  if (status == kMoveShortage) return status;
  // A refused alignment is no failure here: the unaligned bytes are moved instead.
  if (status == kMoveRefused) return chars_into_text(value_bytes_of(zoned), zoned->length, target, mov_session_code_set());
  const auto* digits = static_cast<const value_digits*>(scratch.payload);
  return chars_into_text(value_bytes_of(digits), digits->length, target, mov_session_code_set());
}

uint16_t cnv_packed_to_chars(operand_rec* source, operand_rec* target, msg_rec**) {
  const auto* packed = static_cast<const value_bytes*>(source->payload);
  const uint8_t* bytes = value_bytes_of(packed);
  // Without attributes the length decides: three bytes have six halves, the last of them the sign,
  // so five digits.
  uint32_t digits = source->numeric != nullptr ? source->numeric->digits : 2 * packed->length - 1;
  digits = std::min(digits, kMostPackedDigits);
  // The digits end in the half before the sign, whatever the length the
  // value record claims beyond them.
  const uint32_t used = std::min(digits / 2 + 1, packed->length);
  // An empty value arrives here with a wrapped digit count that the cap brought down to 19. It has
  // to leave before 2 * used - 1 wraps again.
  if (used == 0) return chars_into_text(nullptr, 0, target, mov_session_code_set());
  digits = std::min(digits, 2 * used - 1);
  const uint8_t zero = mov_session_chars().zero;
  uint8_t chars[kMostPackedDigits];
  // An even digit count leaves an unused half in front. Four digits in 01 23 4C use three bytes,
  // so first_half is 5 - 4 = 1 and the loop reads 1, 2, 3, 4.
  const uint32_t first_half = 2 * used - 1 - digits;
  for (uint32_t at = 0; at < digits; ++at) {
    uint32_t half = first_half + at;
    uint8_t byte = bytes[half / 2];
    chars[at] = static_cast<uint8_t>(zero + (half % 2 == 0 ? byte >> 4 : byte & 0x0F));
  }
  return chars_into_text(chars, digits, target, mov_session_code_set());
}

uint16_t cnv_extfloat_to_chars(operand_rec* source, operand_rec* target, msg_rec**) {
  const auto* text = static_cast<const value_digits*>(source->payload);
  return chars_into_text(value_bytes_of(text), text->length, target, 0);
}

uint16_t cnv_single_to_chars(operand_rec* source, operand_rec* target, msg_rec**) {
  const auto* single = static_cast<const value_float*>(source->payload);
  // These are the bytes of the number in storage, not its decimal digits; a longer target gets
  // spaces beside them.
  return chars_into_text(reinterpret_cast<const uint8_t*>(&single->value), sizeof single->value, target, 0);
}

uint16_t cnv_double_to_chars(operand_rec* source, operand_rec* target, msg_rec**) {
  const auto* value = static_cast<const value_double*>(source->payload);
  return chars_into_text(reinterpret_cast<const uint8_t*>(&value->value), sizeof value->value, target, 0);
}

}  // namespace debugengine
