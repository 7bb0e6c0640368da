/*
 * Converts between external floating-point text and the other number forms, in both directions. On
 * the way out, source_text normalises the text and a reader yields fixed digits, a binary integer
 * or a double for the result. On the way in, decimal and binary values become an array of single
 * digits with a scale and sign, which write_digits turns into text by the target's picture; floats
 * go straight to the text writer. Ungrouped characters travel through an 18-digit zoned value
 * first. Where overflow is checked it adds a warning and the move goes on, unless the warning
 * itself fails.
 */
#include "debugger/engine/evaluation/moves/extfloat_moves.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "debugger/engine/evaluation/moves/binary_reorder.h"
#include "debugger/engine/evaluation/moves/char_moves.h"
#include "debugger/engine/evaluation/moves/move_classes.h"
#include "debugger/engine/evaluation/moves/number_moves.h"
#include "debugger/engine/evaluation/moves/extfloat_text.h"
#include "debugger/engine/evaluation/moves/packed_moves.h"
#include "debugger/engine/evaluation/moves/zoned_moves.h"

namespace debugengine {
namespace {

// The windows also size the digit buffers, so the clamped digit counts below cannot run past them.
constexpr int kFixedWindow = 18, kPackedWindow = 19, kZonedDigits = 18;

eftext source_text(const operand_rec* source) {
  return mov_normalise_eftext(static_cast<const value_digits*>(source->payload));
}
// A target without attributes reads as one with every attribute zero, so callers need no null
// test. The fallback is static because a reference to it is returned.
const num_attr& picture_of(const operand_rec* target) {
  static const num_attr none{kNumAttrRecord, 0, 0, 0, 0};
  return target->numeric != nullptr ? *target->numeric : none;
}
bool is_signed(const operand_rec* target) { return (picture_of(target).flags_1 & 0x04) != 0; }
uint16_t warn_on(int status, msg_rec** slot) {
  return status == kEfOverflow ? mov_warn_truncated(slot) : kMoveDone;
}

// The mantissa width counts the point as a place: five digits with a point give 6. Code that needs
// digits alone takes the point off again, and a negative scale is treated as 0.
ef_picture text_picture(const operand_rec* target) {
  const num_attr& p = picture_of(target);
  const bool point = (p.flags_2 & 0x10) != 0;
  return {p.digits + (point ? 1 : 0), std::max<int>(p.scale, 0), point, (p.flags_2 & 0x20) != 0,
          (p.flags_1 & 0x01) != 0, (p.flags_1 & 0x02) != 0};
}

// A 0x4112 result holding the written text.
uint16_t text_result(operand_rec* target, const std::string& text, const ef_picture& picture) {
  auto* result = mov_result<value_digits>(target, kValueExternalFloat, static_cast<uint32_t>(text.size()));
  if (result == nullptr) return kMoveShortage;
  result->code_set = mov_session_code_set();
  result->mantissa_digits = static_cast<uint16_t>(picture.mantissa - (picture.point ? 1 : 0));
  result->scale = static_cast<uint16_t>(picture.scale);
  std::memcpy(value_bytes_of(result), text.data(), text.size());
  return kMoveDone;
}

// The significant digits of a digit string (most significant first).
struct significant_digits {
  uint8_t digits[40];
  int count;
  // Counts digits beyond those kept as well, so cutting the digits does not change the number's
  // magnitude.
  int total;  // significant digits of the whole number
};
// Skips leading zeros and keeps at most `most` digits, which must not exceed the 40 places. For 0
// 0 1 2 3 with `most` 2 it keeps 1 2, with count 2 and total 3. A string of zeros gives 0 for
// both.
significant_digits significant_of(const uint8_t* digits, int count, int most) {
  significant_digits s{};
  int first = 0;
  while (first < count && digits[first] == 0) ++first;
  s.total = count - first;
  s.count = std::min(s.total, most);
  std::memcpy(s.digits, digits + first, static_cast<size_t>(s.count));
  return s;
}

uint16_t write_digits(operand_rec* target, const uint8_t* digits, int count, int scale, bool negative, int most) {
  const ef_picture picture = text_picture(target);
  const significant_digits s = significant_of(digits, count, most);
  // The picture's digit places before the decimal point.
  const int t = std::max(picture.mantissa - picture.scale - (picture.point ? 1 : 0), 0);
  // The exponent is the number's places before the point less the picture's. 00123 at scale 2 is
  // 1.23, so 3 - 2 = 1 place; with two places in the picture the exponent is -1, as in 12.3E-1.
  return text_result(target, mov_write_eftext(s.digits, s.count, s.total - scale - t, negative, picture), picture);
}

}  // namespace

uint16_t cnv_extfloat_to_zoned(operand_rec* source, operand_rec* target, msg_rec** slot) {
  const num_attr& p = picture_of(target);
  // A picture without digits is worked as one digit, since the reader is asked for at least one.
  const int digits = std::clamp<int>(p.digits, 1, kFixedWindow);
  uint8_t out[kFixedWindow];
  bool negative = false;
  const int status = mov_eftext_to_fixed(source_text(source), digits, p.scale, kFixedWindow, out, &negative);
  if (uint16_t warned = warn_on(status, slot); warned != kMoveDone) return warned;
  // The D digits as a signed zoned value of the target's scale, aligned to
  // the target's own sign form.
  num_attr aligned{kNumAttrRecord, static_cast<uint8_t>(digits), p.scale, 0x04, 0};
  // The scratch descriptor and attributes live on this stack frame, so the operand built on them
  // serves just for the call that ends the function.
  item_desc zoned_desc = *source->desc;
  zoned_desc.category = 31;
  zoned_desc.length = static_cast<uint32_t>(digits);
  operand_rec zoned{kOperandRecord, kOperandValue, &zoned_desc, &aligned, nullptr, 1, 0, nullptr};
  if (mov_zoned_result(&zoned, &aligned, out, negative) == nullptr) return kMoveShortage;
  // The field is unsigned, so a negative scale is kept sign-extended: -2 is stored as 0xFFFE and
  // comes back through a cast to int16_t.
  static_cast<value_digits*>(zoned.payload)->scale = static_cast<uint16_t>(static_cast<int16_t>(p.scale));
  return cnv_zoned_to_zoned(&zoned, target, slot);
}

uint16_t cnv_extfloat_to_bin4(operand_rec* source, operand_rec* target, msg_rec** slot) {
  const num_attr& p = picture_of(target);
  int64_t value = 0;
  const int status = mov_eftext_to_binary(source_text(source), p.digits, p.scale, &value);
  if (uint16_t warned = warn_on(status, slot); warned != kMoveDone) return warned;
  auto* result = mov_result<value_int32>(target, kValueInt32);
  if (result == nullptr) return kMoveShortage;
  // Keeps the low 32 bits, so 4294967301 becomes 5. The sign test below looks at this low half,
  // not at the full value.
  auto low = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
  // An unsigned target takes the magnitude. The negation is done in unsigned arithmetic because
  // negating the lowest int32_t would overflow.
  if (!is_signed(target) && low < 0) low = static_cast<int32_t>(0u - static_cast<uint32_t>(low));
  result->value = low;
  return kMoveDone;
}

uint16_t cnv_extfloat_to_bin8(operand_rec* source, operand_rec* target, msg_rec** slot) {
  const num_attr& p = picture_of(target);
  int64_t value = 0;
  const int status = mov_eftext_to_binary(source_text(source), p.digits, p.scale, &value);
  if (uint16_t warned = warn_on(status, slot); warned != kMoveDone) return warned;
  if (is_signed(target)) {
    auto* result = mov_result<value_int64>(target, kValueInt64);
    if (result == nullptr) return kMoveShortage;
    result->value = value;
    return kMoveDone;
  }
  // For an unsigned target the value is dressed as a signed operand of the same digits and scale,
  // and the last step is left to the binary move. The records on the stack need to last just for
  // that call.
  value_int64 signed_value{kValueInt64, nullptr, value};
  num_attr signed_picture{kNumAttrRecord, p.digits, p.scale, 0x04, 0};
  item_desc eight = *target->desc;
  eight.category = '8';
  eight.length = 8;
  operand_rec from{kOperandRecord, kOperandValue, &eight, &signed_picture, &signed_value, 1, 0, nullptr};
  return cnv_bin8_to_bin8(&from, target, slot);
}

uint16_t cnv_extfloat_to_packed(operand_rec* source, operand_rec* target, msg_rec** slot) {
  const num_attr& p = picture_of(target);
  const int digits = std::clamp<int>(p.digits, 1, kPackedWindow);
  uint8_t out[kPackedWindow];
  bool negative = false;
  const int status = mov_eftext_to_fixed(source_text(source), digits, p.scale, kPackedWindow, out, &negative);
  if (uint16_t warned = warn_on(status, slot); warned != kMoveDone) return warned;
  // Two digits a byte plus a half for the sign: four digits and five digits both need three bytes.
  const uint32_t bytes = static_cast<uint32_t>(digits / 2 + 1);
  auto* result = mov_result<value_bytes>(target, kValueBytes, bytes);
  if (result == nullptr) return kMoveShortage;
  uint8_t* packed = value_bytes_of(result);
  // An even count leaves the first half empty so that the sign lands in the last one: 1234 is laid
  // out as 01 23 4C.
  const uint32_t pad = digits % 2 == 0 ? 1 : 0;
  for (int k = 0; k < digits; ++k) {
    const uint32_t half = pad + static_cast<uint32_t>(k);
    // The halves are or-ed in, so this relies on the new result's bytes starting at zero.
    packed[half / 2] |= static_cast<uint8_t>(half % 2 == 0 ? out[k] << 4 : out[k]);
  }
  // The last low half is still free here, as the digits end just before it. F marks an unsigned
  // target, D a negative value and C any other.
  packed[bytes - 1] |= !is_signed(target) ? 0x0F : negative ? 0x0D : 0x0C;
  return kMoveDone;
}

uint16_t cnv_extfloat_to_single(operand_rec* source, operand_rec* target, msg_rec**) {
  auto* result = mov_result<value_float>(target, kValueFloat);
  if (result == nullptr) return kMoveShortage;
  // The reader is told the width of 4 although it returns a double, which is then narrowed.
  result->value = static_cast<float>(mov_eftext_to_float(source_text(source), 4));
  return kMoveDone;
}

uint16_t cnv_extfloat_to_double(operand_rec* source, operand_rec* target, msg_rec**) {
  auto* result = mov_result<value_double>(target, kValueDouble);
  if (result == nullptr) return kMoveShortage;
  result->value = mov_eftext_to_float(source_text(source), 8);
  return kMoveDone;
}

uint16_t cnv_extfloat_to_extfloat(operand_rec* source, operand_rec* target, msg_rec**) {
  // The source's collected digits with the exponent X = e + i - T - z,
  // which the reader's fixed-point placement gives as the digits' own.
  const eftext text = source_text(source);
  const ef_picture picture = text_picture(target);
  const int t = std::max(picture.mantissa - picture.scale - (picture.point ? 1 : 0), 0);
  uint8_t digits[16];
  int count = 0, exponent = 0;
  bool negative = false;
  // The reader supplies the exponent itself, so this move subtracts the picture's places directly
  // instead of going through write_digits, which derives the exponent from a scale.
  mov_eftext_digits(text, digits, &count, &exponent, &negative);
  const significant_digits s = significant_of(digits, count, 16);
  return text_result(target, mov_write_eftext(s.digits, s.count, exponent - t, negative, picture), picture);
}

uint16_t cnv_zoned_to_extfloat(operand_rec* source, operand_rec* target, msg_rec** slot) {
  // The value's own scale, which the alignment keeps.
  const auto scale = static_cast<int8_t>(static_cast<int16_t>(static_cast<const value_digits*>(source->payload)->scale));
  // Eighteen places at the value's own scale, with the sign bit set so that a negative value keeps
  // its sign through the alignment.
  num_attr eighteen{kNumAttrRecord, kZonedDigits, scale, 0x04, 0};
  operand_rec aligned{};
  // A refusal ends the move here, whereas cnv_zoned_to_chars falls back on the unaligned bytes.
  if (uint16_t moved = mov_align_zoned(source, &eighteen, &aligned, slot); moved != kMoveDone) return moved;
  const auto* zoned = static_cast<const value_digits*>(aligned.payload);
  const uint8_t* chars = value_bytes_of(zoned);
  uint8_t digits[kZonedDigits];
  // Masking off the zone matters most for the last byte, where the sign shares the byte with the
  // eighteenth digit.
  for (int k = 0; k < kZonedDigits; ++k) digits[k] = static_cast<uint8_t>(chars[k] & 0x0F);
  const uint8_t zone = chars[kZonedDigits - 1] & 0xF0;
  return write_digits(target, digits, kZonedDigits, scale, zone == 0x50 || zone == 0xD0 || zone == 0xB0, 40);
}

uint16_t cnv_packed_to_extfloat(operand_rec* source, operand_rec* target, msg_rec**) {
  const auto* packed = static_cast<const value_bytes*>(source->payload);
  const uint8_t* bytes = value_bytes_of(packed);
  // Fifteen bytes hold 29 digits and the sign, which fits the 30 places.
  const uint32_t length = std::min<uint32_t>(packed->length, 15);
  // Right-aligned in 30 places, the last half-byte the sign.
  uint8_t digits[30] = {};
  // An empty value gives -1, so the loop does not run and the digits stay zero; the sign below
  // then defaults to C.
  const int halves = static_cast<int>(2 * length) - 1;
  for (int k = 0; k < halves; ++k) {
    const uint8_t byte = bytes[k / 2];
    // For 12 3C there are three halves, so 1, 2, 3 land in places 27 to 29. A half above 9 counts
    // as 9.
    digits[30 - halves + k] = static_cast<uint8_t>(std::min(k % 2 == 0 ? byte >> 4 : byte & 0x0F, 9));
  }
  const uint8_t sign = length == 0 ? 0x0C : bytes[length - 1] & 0x0F;
  const int scale = source->numeric != nullptr ? source->numeric->scale : 0;
  // At most 18 significant digits are written; further ones still count towards the exponent.
  return write_digits(target, digits, 30, scale, sign == 0x0D || sign == 0x0B, 18);
}

namespace {

uint16_t binary_to_extfloat(operand_rec* source, operand_rec* target, int64_t value) {
  // The magnitude's 19 digits (the most negative value keeps its own).
  const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  uint8_t digits[19];
  uint64_t rest = magnitude;
  // Fills from the right and leaves zeros in front, which significant_of skips. Nineteen places
  // suffice because the largest magnitude, 9223372036854775808, has 19 digits.
  for (int k = 18; k >= 0; --k, rest /= 10) digits[k] = static_cast<uint8_t>(rest % 10);
  const int scale = source->numeric != nullptr ? source->numeric->scale : 0;
  return write_digits(target, digits, 19, scale, value < 0, 19);
}

}  // namespace

uint16_t cnv_bin4_to_extfloat(operand_rec* source, operand_rec* target, msg_rec**) {
  return binary_to_extfloat(source, target, static_cast<const value_int32*>(source->payload)->value);
}

uint16_t cnv_bin8_to_extfloat(operand_rec* source, operand_rec* target, msg_rec**) {
  return binary_to_extfloat(source, target, static_cast<const value_int64*>(source->payload)->value);
}

uint16_t cnv_chars_to_extfloat(operand_rec* source, operand_rec* target, msg_rec** slot) {
  const num_attr& p = picture_of(target);
  if (mov_category(source) == kCatGroup) {
    // A group's bytes as they stand, as the text of the target's picture.
    const bool point = (p.flags_2 & 0x10) != 0 && p.scale > 0;
    // Six digits with scale 2 and the point bit set give 6 + 5 + 1 = 12 bytes.
    const uint32_t length = p.digits + 5u + (point ? 1 : 0);
    const text_view text = mov_text_of(source->payload);
    auto* result = mov_result<value_digits>(target, kValueExternalFloat, length);
    if (result == nullptr) return kMoveShortage;
    result->code_set = mov_session_code_set();
    result->mantissa_digits = p.digits;
    result->scale = static_cast<uint16_t>(static_cast<int16_t>(p.scale));
    // The null slot means a longer group is cut without a message for the caller; a shorter one is
    // padded with spaces.
    return cnv_move_chars(text.bytes, text.length, 0, 0, kFillSpaces, value_bytes_of(result), length, nullptr, 0, 0);
  }
  // Other characters are read as an unsigned whole number of 18 digits, then converted like any
  // zoned value. The payload starts null and is supplied by the first move; both moves share the
  // caller's slot.
  num_attr eighteen{kNumAttrRecord, kZonedDigits, 0, 0, 0};
  item_desc zoned_desc = *source->desc;
  zoned_desc.category = kCatZoned;
  zoned_desc.length = kZonedDigits;
  operand_rec zoned{kOperandRecord, kOperandValue, &zoned_desc, &eighteen, nullptr, 1, 0, nullptr};
  if (uint16_t moved = cnv_chars_to_zoned(source, &zoned, slot); moved != kMoveDone) return moved;
  return cnv_zoned_to_extfloat(&zoned, target, slot);
}

namespace {

uint16_t float_to_extfloat(double value, operand_rec* target, msg_rec** slot) {
  const ef_picture picture = text_picture(target);
  std::string text;
  // A value that is not finite is flagged to the writer rather than turned away here, and its text
  // is stored like any other unless the warning fails.
  const int status = mov_float_to_eftext(value, !std::isfinite(value), picture, &text);
  if (uint16_t warned = warn_on(status, slot); warned != kMoveDone) return warned;
  return text_result(target, text, picture);
}

}  // namespace

uint16_t cnv_single_to_extfloat(operand_rec* source, operand_rec* target, msg_rec** slot) {
  // Widening the single to double is exact, so both float forms can share one writer.
  return float_to_extfloat(static_cast<const value_float*>(source->payload)->value, target, slot);
}

uint16_t cnv_double_to_extfloat(operand_rec* source, operand_rec* target, msg_rec** slot) {
  return float_to_extfloat(static_cast<const value_double*>(source->payload)->value, target, slot);
}

}  // namespace debugengine
