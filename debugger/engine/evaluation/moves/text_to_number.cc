/*
 * Turns texts into numbers by first building a decimal scratch value and then letting the move for
 * that decimal kind do the scaling. Packed and binary targets go through a packed scratch number,
 * zoned targets through an 18-digit zoned one. The zoned to packed move works the other way round:
 * it aligns in zoned form first and packs the finished digits last.
 */
#include <cstring>

#include "debugger/engine/evaluation/moves/char_moves.h"
#include "debugger/engine/evaluation/moves/number_moves.h"
#include "debugger/engine/evaluation/moves/packed_moves.h"
#include "debugger/engine/evaluation/moves/zoned_moves.h"

namespace debugengine {
namespace {

constexpr int kMostPackedDigits = 19;
constexpr uint32_t kZonedDigits = 18;

// Text and group values share the layout of their ALL flag and length.
const value_text* text_of(const operand_rec* source) { return static_cast<const value_text*>(source->payload); }

// The text's low half-bytes as the k integer digits of a packed number
// (its last k characters with 4617 when it is longer; repeated when it is
// an ALL value and shorter), moved by `move` with the target's attributes
// changed to k digits and scale 0.
uint16_t through_packed(const operand_rec* source, operand_rec* target, msg_rec** slot, move_routine move) {
  const num_attr* to = target->numeric;
  // Only the places before the decimal point are taken from the text: 5 digits with scale 2 leave
  // k = 3. A picture with no integer places gives k = 0 and the value zero.
  const int k = to->digits - to->scale > 0 ? to->digits - to->scale : 0;
  if (k > kMostPackedDigits) return mov_refuse_picture(slot);
  const value_text* text = text_of(source);
  const uint8_t* chars = value_bytes_of(text);
  const uint32_t length = text->length;
  // The warning goes by length alone, so "00012" into three integer places gives it although only
  // zeros are dropped.
  if (length > static_cast<uint32_t>(k) && mov_warn_truncated(slot) != kMoveDone) return kMoveShortage;

  num_attr picture = *to;
  picture.digits = static_cast<uint8_t>(k);
  picture.scale = 0;
  operand_rec packed{};
  packed.kind_code = kOperandRecord;
  packed.desc = source->desc;
  packed.numeric = &picture;
  // Room for k digits and the sign half-byte: 3 digits take 2 bytes, 4 take 3 with the first
  // half-byte left zero.
  const uint32_t bytes = static_cast<uint32_t>(k / 2 + 1);
  auto* value = mov_result<value_bytes>(&packed, kValueBytes, bytes);
  if (value == nullptr) return kMoveShortage;
  uint8_t* out = value_bytes_of(value);
  out[bytes - 1] = (to->flags_1 & 0x04) != 0 ? 0x0C : 0x0F;
  // Digits from the right: the text's last character is the units digit.
  for (int digit = 0; digit < k && length > 0; ++digit) {
    if (static_cast<uint32_t>(digit) >= length && text->all == 0) break;
    const uint8_t value_digit = chars[length - 1 - static_cast<uint32_t>(digit) % length] & 0x0F;
    const uint32_t half = 2 * bytes - 2 - static_cast<uint32_t>(digit);
    out[half / 2] |= static_cast<uint8_t>(half % 2 == 0 ? value_digit << 4 : value_digit);
  }
  // The scratch number has scale 0, so this move supplies the target's decimal places.
  return move(&packed, target, slot);
}

}  // namespace

uint16_t cnv_chars_to_packed(operand_rec* source, operand_rec* target, msg_rec** slot) {
  return through_packed(source, target, slot, cnv_packed_to_packed);
}
uint16_t cnv_chars_to_bin4(operand_rec* source, operand_rec* target, msg_rec** slot) {
  return through_packed(source, target, slot, cnv_packed_to_bin4);
}
uint16_t cnv_chars_to_bin8(operand_rec* source, operand_rec* target, msg_rec** slot) {
  return through_packed(source, target, slot, cnv_packed_to_bin8);
}

// The text is set against the right end of 18 zero-filled digits, so its last character is the
// units digit and a sign held there is found by the alignment. "45" into 4 digits with scale 1
// gives 0450.
uint16_t cnv_chars_to_zoned(operand_rec* source, operand_rec* target, msg_rec** slot) {
  const value_text* text = text_of(source);
  operand_rec zoned{};
  zoned.kind_code = kOperandRecord;
  zoned.desc = source->desc;
  auto* digits = mov_result<value_digits>(&zoned, kValueZoned, kZonedDigits);
  if (digits == nullptr) return kMoveShortage;
  digits->code_set = mov_session_code_set();
  if (cnv_move_chars(value_bytes_of(text), text->length, text->all, 1, kFillDigitZeros, value_bytes_of(digits),
                     kZonedDigits, slot, 0, 0) != kMoveDone)
    return kMoveShortage;
  return cnv_zoned_to_zoned(&zoned, target, slot);
}

uint16_t cnv_zoned_to_packed(operand_rec* source, operand_rec* target, msg_rec** slot) {
  const num_attr* to = target->numeric;
  num_attr picture = *to;
  // Without a separate sign the aligned value has exactly one character per digit, which the
  // indexing from the right below depends on.
  picture.flags_1 = static_cast<uint8_t>(picture.flags_1 & ~0x18);  // sign trailing and embedded
  operand_rec aligned{};
  aligned.kind_code = kOperandRecord;
  // The aligned digits hang on a scratch operand, so a refusal leaves the target's payload
  // untouched.
  const uint16_t status = mov_align_zoned(source, &picture, &aligned, slot);
  if (status == kMoveShortage || status == kMoveRefused) return status;
  const auto* zoned = static_cast<const value_digits*>(aligned.payload);
  const uint32_t digits = to->digits;
  const uint32_t bytes = (digits + 2) / 2;
  auto* result = mov_result<value_bytes>(target, kValueBytes, bytes);
  if (result == nullptr) return kMoveShortage;
  uint8_t* out = value_bytes_of(result);
  const uint8_t* chars = value_bytes_of(zoned);
  // Digits are packed from the right, beside the sign half-byte, and the mask removes the zone,
  // embedded sign included. A negative 123 in three signed digits becomes 12 3D.
  for (uint32_t at = 0; at < digits; ++at) {
    const uint32_t half = 2 * bytes - 2 - at;
    const uint8_t digit = chars[digits - 1 - at] & 0x0F;
    out[half / 2] |= static_cast<uint8_t>(half % 2 == 0 ? digit << 4 : digit);
  }
  const bool is_signed = (to->flags_1 & 0x04) != 0;
  out[bytes - 1] |= !is_signed ? 0x0F : zoned->form_flags == 1 ? 0x0D : 0x0C;
  // The alignment's status is returned only now, after the packed value is complete.
  return status;
}

}  // namespace debugengine
