/*
 * Moves characters to and from bit digits, packs bit digits into real bits, and turns characters
 * into floats. The digit moves lay the text straight into a result of the target's length through
 * cnv_move_chars. The float moves share chars_to_float, which goes by way of an 18-digit zoned
 * scratch value unless the source is a group.
 */
#include <cstring>

#include "debugger/engine/evaluation/moves/char_moves.h"
#include "debugger/engine/evaluation/moves/move_classes.h"
#include "debugger/engine/evaluation/moves/number_moves.h"
#include "debugger/engine/evaluation/moves/packed_moves.h"
#include "debugger/engine/evaluation/moves/zoned_moves.h"

namespace debugengine {
namespace {

// Eighteen digits at scale 0 fill exactly the places before the decimal point in the zoned
// alignment: its window starts at 18 - 18 = 0.
constexpr uint8_t kZonedDigits = 18;

text_view text_of(const operand_rec* source) { return mov_text_of(source->payload); }

// Record and kind must name the same float value, and from_zoned must produce it, since the group
// branch writes the record directly and the other branch leaves that to from_zoned.
template <typename Record>
uint16_t chars_to_float(operand_rec* source, operand_rec* target, msg_rec** slot, uint32_t kind,
                        move_routine from_zoned) {
  const text_view text = text_of(source);
  // A group is not read as a number: its bytes become the float's own storage, cut or filled with
  // spaces to the float's size.
  if (mov_category(source) == kCatGroup) {
    auto* result = mov_result<Record>(target, kind);
    if (result == nullptr) return kMoveShortage;
    uint8_t bytes[sizeof result->value];
    cnv_move_chars(text.bytes, text.length, 0, 0, kFillSpaces, bytes, sizeof bytes, nullptr, 0, 0);
    std::memcpy(&result->value, bytes, sizeof bytes);
    return kMoveDone;
  }
  // Scale and flags stay zero, so the text counts as an unsigned whole number: "12" becomes
  // sixteen zeros and 12, then 12.0. The picture and the scratch operand live on the stack and
  // serve only this call.
  num_attr picture{};
  picture.kind_code = kNumAttrRecord;
  picture.digits = kZonedDigits;
  operand_rec zoned{};
  zoned.kind_code = kOperandRecord;
  zoned.desc = source->desc;
  zoned.numeric = &picture;
  const uint16_t status = cnv_chars_to_zoned(source, &zoned, slot);
  if (status == kMoveShortage || status == kMoveRefused) return status;
  const uint16_t moved = from_zoned(&zoned, target, slot);
  // A failure of the second step wins; otherwise the first step's status is handed on.
  return moved != kMoveDone ? moved : status;
}

}  // namespace

// Digits are laid from the left and zeros fill the rest, so "101" into five places gives "10100".
uint16_t cnv_chars_to_bitdigits(operand_rec* source, operand_rec* target, msg_rec**) {
  const text_view text = text_of(source);
  const uint32_t length = target->desc->length;
  auto* result = mov_result<value_digits>(target, kValueBoolean, length);
  if (result == nullptr) return kMoveShortage;
  result->code_set = mov_session_code_set();
  return cnv_move_chars(text.bytes, text.length, text.all, 0, kFillDigitZeros, value_bytes_of(result), length,
                        nullptr, 0, 0);
}

uint16_t cnv_bitdigits_to_chars(operand_rec* source, operand_rec* target, msg_rec**) {
  const text_view text = text_of(source);
  const uint32_t length = target->desc->length;
  auto* result = mov_result<value_text>(target, kValueText, length);
  if (result == nullptr) return kMoveShortage;
  result->code_set = mov_session_code_set();
  return cnv_move_chars(text.bytes, text.length, text.all, mov_justified_right(target) ? 1 : 0, kFillSpaces,
                        value_bytes_of(result), length, nullptr, 0, 0);
}

uint16_t cnv_bitdigits_to_bits(operand_rec* source, operand_rec* target, msg_rec**) {
  const text_view text = text_of(source);
  const uint32_t bits = target->desc->length;
  // The digits laid into a string of the item's bit count first.
  auto* digits = static_cast<uint8_t*>(mov_new_result(target, bits + 1));
  if (digits == nullptr) return kMoveShortage;
  cnv_move_chars(text.bytes, text.length, text.all, 0, kFillDigitZeros, digits, bits, nullptr, 0, 0);
  // Only digits that came from the source are looked at, unless an ALL value was repeated to the
  // end; the places after them stay zero bits.
  const uint32_t count = text.length < bits && text.all == 0 ? text.length : bits;
  auto* result = mov_result<value_bytes>(target, kValueBytes, (bits + 7) / 8);
  if (result == nullptr) return kMoveShortage;
  uint8_t* out = value_bytes_of(result);
  // The low bit decides, which is 1 for the character "1" in ASCII (0x31) and EBCDIC (0xF1) alike.
  // The first digit goes to the highest bit: "101" into ten bits gives A0 00. Bits are only ever
  // set, so the result has to start out zeroed.
  for (uint32_t at = 0; at < count; ++at)
    if ((digits[at] & 1) != 0) out[at / 8] |= static_cast<uint8_t>(0x80 >> (at % 8));
  return kMoveDone;
}

uint16_t cnv_chars_to_single(operand_rec* source, operand_rec* target, msg_rec** slot) {
  return chars_to_float<value_float>(source, target, slot, kValueFloat, cnv_zoned_to_single);
}

uint16_t cnv_chars_to_double(operand_rec* source, operand_rec* target, msg_rec** slot) {
  return chars_to_float<value_double>(source, target, slot, kValueDouble, cnv_zoned_to_double);
}

}  // namespace debugengine
