// Texts into groups and back, and the same-kind fallback.
#include "debugger/engine/evaluation/moves/text_moves.h"

#include "debugger/engine/evaluation/moves/binary_reorder.h"
#include "debugger/engine/evaluation/moves/char_moves.h"
#include "debugger/engine/evaluation/moves/extfloat_moves.h"
#include "debugger/engine/evaluation/moves/move_classes.h"
#include "debugger/engine/evaluation/moves/packed_moves.h"
#include "debugger/engine/evaluation/moves/zoned_moves.h"

namespace debugengine {
namespace {

uint8_t right_of(const operand_rec* target) { return mov_justified_right(target) ? 1 : 0; }
// Goes to the character engine as 0 or 1 beside the code class.
uint8_t half_width(const operand_rec* target) { return (target->desc->flags_2 & 0x04) != 0 ? 1 : 0; }

// A result of the target's length with the source's ALL flag, the source
// laid into it by the character engine.
template <typename Fixed>
uint16_t into(operand_rec* source, operand_rec* target, uint32_t kind, uint32_t length, uint8_t fill,
              msg_rec** slot) {
  const text_view text = mov_text_of(source->payload);
  auto* result = mov_result<Fixed>(target, kind, length);
  if (result == nullptr) return kMoveShortage;
  // The flag travels with the value, so a later move of this result can still treat it as an ALL
  // value.
  result->all = text.all;
  return cnv_move_chars(text.bytes, text.length, text.all, right_of(target), fill, value_bytes_of(result), length,
                        slot, target->desc->code_class, half_width(target));
}

// Widened before the addition, since a count near the 32-bit limit would wrap to a tiny size. 9
// bits need (9 + 7) / 8 = 2 bytes.
uint32_t bytes_of_bits(uint32_t bits) { return static_cast<uint32_t>((uint64_t{bits} + 7) / 8); }

}  // namespace

// The three moves between groups and texts hand the engine no message slot, so the caller's slot
// stays as it was; the same-kind move below passes it on.
uint16_t cnv_group_to_alnum(operand_rec* source, operand_rec* target, msg_rec**) {
  return into<value_text>(source, target, kValueText, target->desc->length, kFillSpaces, nullptr);
}

uint16_t cnv_group_to_national(operand_rec* source, operand_rec* target, msg_rec**) {
  return into<value_national>(source, target, kValueNational, target->desc->length, kFillNational, nullptr);
}

uint16_t cnv_chars_to_group(operand_rec* source, operand_rec* target, msg_rec**) {
  return into<value_bytes>(source, target, kValueBytes, target->desc->length, kFillSpaces, nullptr);
}

// The target's category alone picks the branch, and several branches cast the source's payload to
// that category's record. The caller must therefore pair operands whose payloads have the same
// layout.
uint16_t cnv_move_same_kind(operand_rec* source, operand_rec* target, msg_rec** slot) {
  const uint8_t to = mov_category(target);
  const uint32_t length = target->desc->length;
  switch (to) {
    case kCatBit: {
      // A bit source's length counts bits.
      text_view text = mov_text_of(source->payload);
      // Lengths are brought to bytes on both sides because the engine moves whole bytes. A 12-bit
      // source is 2 bytes and a 20-bit target 3, the third filled with zero. A source of another
      // category already counts bytes and is left alone.
      if (mov_category(source) == kCatBit) text.length = bytes_of_bits(text.length);
      auto* result = mov_result<value_bytes>(target, kValueBytes, bytes_of_bits(length));
      if (result == nullptr) return kMoveShortage;
      result->all = text.all;
      return cnv_move_chars(text.bytes, text.length, text.all, right_of(target), kFillZeroBytes,
                            value_bytes_of(result), bytes_of_bits(length), slot, 0, 0);
    }
    case kCatBytes: case kCatGroup: case kCatText36:
      return into<value_bytes>(source, target, kValueBytes, length, kFillSpaces, slot);
    case kCatAlnum: case kCatText37: case kCatText38:
      return into<value_text>(source, target, kValueText, length, kFillSpaces, slot);
    case kCatNational: case kCatNationalText:
      return into<value_national>(source, target, kValueNational, length, kFillNational, slot);
    // The character move carries only the digits, so the digit count and the scale are copied by
    // hand.
    case kCatBitDigits: {
      const auto* from = static_cast<const value_digits*>(source->payload);
      auto* result = mov_result<value_digits>(target, kValueZoned, length);
      if (result == nullptr) return kMoveShortage;
      result->mantissa_digits = from->mantissa_digits;
      result->scale = from->scale;
      return cnv_move_chars(value_bytes_of(from), from->length, from->all, 0, kFillDigitZeros,
                            value_bytes_of(result), length, slot, 0, 0);
    }
    // Numbers of one kind may still differ in digits, scale or sign form, so they go through their
    // own alignment and not through a copy of characters.
    case kCatZoned: return cnv_zoned_to_zoned(source, target, slot);
    case kCatPacked: return cnv_packed_to_packed(source, target, slot);
    case kCatExtFloat: return cnv_extfloat_to_extfloat(source, target, slot);
    case kCatPointer: {
      // Pointers hold 8-byte addresses: the value as it is.
      auto* result = mov_result<value_int64>(target, kValueInt64);
      if (result == nullptr) return kMoveShortage;
      const auto* from = static_cast<const value_int32*>(source->payload);
      // The kind is read first through the 32-bit record, which relies on both records keeping it
      // in the same place. A 32-bit value is widened without its sign: 0xFFFFFFFF becomes
      // 0x00000000FFFFFFFF, where a signed widening would set the upper half as well.
      if (from->kind == kValueInt64 || from->kind == kValueUnsigned64)
        result->value = static_cast<const value_int64*>(source->payload)->value;
      else
        result->value = static_cast<uint32_t>(from->value);
      return kMoveDone;
    }
    default:
      // Widths 1 to 4 and index values share the 4-byte routine, and wider ones take the 8-byte
      // routine. A category with no binary width falls through to the end, where the move reports
      // success without touching the target.
      if (to == kCatIndex || (mov_binary_width(to) >= 1 && mov_binary_width(to) <= 4))
        return cnv_bin4_to_bin4(source, target, slot);
      if (mov_binary_width(to) > 4) return cnv_bin8_to_bin8(source, target, slot);
      // Other kinds keep the target's payload.
      return kMoveDone;
  }
}

}  // namespace debugengine
