/*
 * Lines zoned digits up at the decimal point in a fixed work area and cuts the target's picture
 * out of it. mov_align_zoned finds the source's sign and places the digits, and mov_zoned_result
 * writes the chosen window in the target's sign form. The float moves use the same alignment into
 * a scratch operand and convert its digits afterwards.
 */
#include "debugger/engine/evaluation/moves/zoned_moves.h"

#include "debugger/engine/evaluation/moves/packed_moves.h"
#include "debugger/engine/services/internal_error.h"

namespace debugengine {
namespace {

constexpr int kWorkDigits = 36;
// Places 0 to 17 stand before the decimal point and 18 to 35 after it, so the units digit is at
// 17.
constexpr int kPoint = 18;
constexpr uint16_t kFloatEngine = 15808;

// Any other zone counts as positive, the unsigned one included.
bool negative_zone(uint8_t zone, bool ebcdic) { return ebcdic ? zone == 0xD || zone == 0xB : zone == 0x5; }

template <typename Record>
uint16_t zoned_to_float(operand_rec* source, operand_rec* target, msg_rec** slot, uint32_t kind) {
  const auto* zoned = static_cast<const value_digits*>(source->payload);
  num_attr picture{};
  picture.kind_code = kNumAttrRecord;
  // Eighteen digits at the source's own scale end at the same place as the source, so a source of
  // up to 18 digits loses none.
  picture.digits = 18;
  // The scale is stored unsigned; passing through int16_t brings back a negative one, 0xFFFF as
  // -1.
  picture.scale = static_cast<int8_t>(static_cast<int16_t>(zoned->scale));
  // Signed, with neither leading nor separate set: the sign sits in the zone of the last digit,
  // and the block is exactly 18 characters long.
  picture.flags_1 = 0x04;
  operand_rec scratch{};
  uint16_t status = mov_align_zoned(source, &picture, &scratch, slot);
  if (status == kMoveShortage || status == kMoveRefused) return status;
  auto* result = mov_result<Record>(target, kind);
  if (result == nullptr) return kMoveShortage;
  const auto* aligned = static_cast<const value_digits*>(scratch.payload);
  digits_block block{value_bytes_of(aligned), picture.scale, 18, &result->value, sizeof result->value};
  if (cnv_digits_to_float(block) != 0) svc_abort(kFloatEngine);
  return status;
}

}  // namespace

value_digits* mov_zoned_result(operand_rec* target, const num_attr* picture, const uint8_t* digits, bool negative) {
  const bool is_signed = (picture->flags_1 & 0x04) != 0;
  const bool leading = (picture->flags_1 & 0x08) != 0;
  // An unsigned picture gets no sign character even when its separate bit is set, and so no extra
  // byte.
  const bool separate = is_signed && (picture->flags_1 & 0x10) != 0;
  const uint32_t count = picture->digits;
  auto* result = mov_result<value_digits>(target, kValueZoned, count + (separate ? 1 : 0));
  if (result == nullptr) return nullptr;
  result->form_flags = is_signed ? (negative ? 1 : 0) : 2;
  result->scale = static_cast<uint16_t>(static_cast<int16_t>(picture->scale));
  result->code_set = mov_session_code_set();
  // The characters and zones follow the session's code, whatever code the source was in.
  const char_forms& chars = mov_session_chars();
  uint8_t* out = value_bytes_of(result);
  uint8_t* first_digit = out + (separate && leading ? 1 : 0);
  for (uint32_t at = 0; at < count; ++at) first_digit[at] = static_cast<uint8_t>(chars.zero + digits[at]);
  if (separate) {
    out[leading ? 0 : count] = negative ? chars.minus : chars.plus;
  } else if (is_signed && count > 0) {
    const bool ebcdic = mov_session_code_set() != 0;
    const uint8_t zone = negative ? (ebcdic ? 0xD0 : 0x50) : (ebcdic ? 0xC0 : 0x40);
    // The digit keeps its low half and only the zone is replaced: a negative 3 becomes 0x53, or
    // 0xD3 under EBCDIC. A picture without digits has no character to carry the sign.
    uint8_t& signed_digit = first_digit[leading ? 0 : count - 1];
    signed_digit = static_cast<uint8_t>(zone | (signed_digit & 0x0F));
  }
  return result;
}

uint16_t mov_align_zoned(const operand_rec* source, const num_attr* picture, operand_rec* target, msg_rec** slot) {
  const auto* zoned = static_cast<const value_digits*>(source->payload);
  const uint8_t* text = value_bytes_of(zoned);
  uint32_t first = 0, count = zoned->length;
  // The source's sign is read in the code it was made in: a literal's is
  // ASCII (zone 0x5 negative) beside an item of an EBCDIC program too.
  const bool ebcdic = mov_value_in_ebcdic(zoned->code_set);
  const char_forms& chars = mov_char_forms(ebcdic);
  const uint8_t unsigned_zone = ebcdic ? 0xF : 0x3;
  bool negative = false;
  // The last character is tried first: a separate sign there, or a zone other than the unsigned
  // one, settles the matter. Only a plain last digit sends the search to the first character, for
  // a separate sign or a signed zone. In 0x51 "23" the 3 is plain, and zone 5 of the first
  // character makes the value -123.
  if (count > 0) {
    const uint8_t last = text[count - 1];
    if (last == chars.plus || last == chars.minus) {
      negative = last == chars.minus;
      --count;
    } else if ((last >> 4) == unsigned_zone) {
      if (text[0] == chars.plus || text[0] == chars.minus) {
        negative = text[0] == chars.minus;
        first = 1;
        --count;
      } else {
        negative = negative_zone(text[0] >> 4, ebcdic);
      }
    } else {
      negative = negative_zone(last >> 4, ebcdic);
    }
  }
  // Source and target places around the decimal point.
  const int source_scale = static_cast<int16_t>(zoned->scale);
  // "12345" with scale 2 has three integer digits and starts at 18 - 3 = 15, which puts the 4 at
  // place 18, just after the point.
  const int source_start = kPoint - (static_cast<int>(count) - source_scale);
  const int window = kPoint + picture->scale - picture->digits;
  // This check has to come before the digits are written, as it is what keeps them inside the work
  // area.
  if (source_start < 0 || source_start + static_cast<int>(count) > kWorkDigits || window < 0 ||
      window + picture->digits > kWorkDigits)
    return mov_refuse_picture(slot);
  uint8_t work[kWorkDigits] = {};
  for (uint32_t at = 0; at < count; ++at) work[source_start + static_cast<int>(at)] = text[first + at] & 0x0F;
  bool lost = false;
  // Only digits other than zero count as lost, so dropped zeros pass without a warning.
  for (int at = 0; at < kWorkDigits; ++at)
    if ((at < window || at >= window + picture->digits) && work[at] != 0) lost = true;
  // The source's digits are already in the work area, and the result is hung before the warning is
  // raised, so a truncated value is there together with its message.
  if (mov_zoned_result(target, picture, work + window, negative) == nullptr) return kMoveShortage;
  return lost ? mov_warn_truncated(slot) : kMoveDone;
}

uint16_t cnv_zoned_to_zoned(operand_rec* source, operand_rec* target, msg_rec** slot) {
  return mov_align_zoned(source, target->numeric, target, slot);
}

uint16_t cnv_zoned_to_single(operand_rec* source, operand_rec* target, msg_rec** slot) {
  return zoned_to_float<value_float>(source, target, slot, kValueFloat);
}

uint16_t cnv_zoned_to_double(operand_rec* source, operand_rec* target, msg_rec** slot) {
  return zoned_to_float<value_double>(source, target, slot, kValueDouble);
}

}  // namespace debugengine
