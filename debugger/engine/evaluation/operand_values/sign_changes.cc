/*
 * Negates an evaluated value according to the category of its last descriptor. Binary and
 * floating-point values are negated arithmetically, zoned and packed ones by rewriting the sign in
 * their stored bytes, and external floating-point texts by exchanging or inserting a sign
 * character. Payload, descriptors and numeric attributes describe the same value, so a step that
 * changes the value's length or form updates those present. Only the external floating-point and
 * ZERO paths allocate, and so only they can return 100.
 */
#include "debugger/engine/evaluation/operand_values/sign_changes.h"

#include <cstring>

#include "debugger/engine/evaluation/moves/move_contract.h"
#include "debugger/engine/operands/syntax/value_records.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

constexpr uint16_t kNoSignChange = 18810;
constexpr uint16_t kNoValue = 18811;
constexpr uint8_t kSeparate = 0x10, kLeading = 0x08;  // num_attr flags 1
constexpr uint8_t kZonedLiteral = '?';

// The sign forms of zoned and external floating-point values.
struct sign_forms {
  uint8_t unsigned_zone, positive_zone, negative_zone, plus, minus;
};
// Zones sit in the high half of a digit byte. In EBCDIC a positive 5 is 0xC5 and a negative one
// 0xD5; otherwise they are 0x45 and 0x55.
sign_forms forms_of(uint8_t value_code_set) {
  if (mov_value_in_ebcdic(value_code_set)) return {0xF0, 0xC0, 0xD0, 0x4E, 0x60};
  return {0x30, 0x40, 0x50, '+', '-'};
}

// Digit values and text values have different headers, so the start of the bytes depends on the
// record's kind. This relies on each value record beginning with its 32-bit kind.
uint8_t* bytes_of(void* payload) {
  const uint32_t kind = *static_cast<const uint32_t*>(payload);
  if (kind == kValueZoned || kind == kValueExternalFloat || kind == kValueBoolean)
    return value_bytes_of(static_cast<value_digits*>(payload));
  return value_bytes_of(static_cast<value_text*>(payload));
}

void zoned_sign(operand_rec* operand) {
  auto* value = static_cast<value_digits*>(operand->payload);
  // An empty value has no sign byte, and length - 1 would index outside it.
  if (value->length == 0) return;
  uint8_t* bytes = bytes_of(value);
  const sign_forms f = forms_of(value->code_set);
  const uint8_t flags = operand->numeric != nullptr ? operand->numeric->flags_1 : 0;
  const bool leading = (flags & kLeading) != 0;
  uint8_t& sign = bytes[leading ? 0 : value->length - 1];
  // A separate sign is a whole character; a byte that is neither plus nor minus stays as it is.
  if ((flags & kSeparate) != 0) {
    if (sign == f.plus) sign = f.minus;
    else if (sign == f.minus) sign = f.plus;
    return;
  }
  // The low half, the digit, is kept. An unsigned digit counts as positive, so 0x35 becomes 0x55,
  // and a second change gives 0x45, not 0x35 again. Other zones are left alone.
  const uint8_t zone = sign & 0xF0;
  if (zone == f.negative_zone) sign = static_cast<uint8_t>(f.positive_zone | (sign & 0x0F));
  else if (zone == f.unsigned_zone || zone == f.positive_zone) sign = static_cast<uint8_t>(f.negative_zone | (sign & 0x0F));
}

void packed_sign(operand_rec* operand) {
  const text_view text = mov_text_of(operand->payload);
  if (text.length == 0) return;
  uint8_t& last = bytes_of(operand->payload)[text.length - 1];
  // The sign is the low half of the last byte. C and F both turn into D, and D into C: 0x5F
  // becomes 0x5D, then 0x5C. Other sign codes stay unchanged.
  const uint8_t sign = last & 0x0F;
  if (sign == 0x0C || sign == 0x0F) last = static_cast<uint8_t>((last & 0xF0) | 0x0D);
  else if (sign == 0x0D) last = static_cast<uint8_t>((last & 0xF0) | 0x0C);
}

// An external floating-point text: the leading sign exchanged, or a minus
// put in front of a text without one.
uint16_t external_float_sign(operand_rec* operand) {
  auto* value = static_cast<value_digits*>(operand->payload);
  const sign_forms f = forms_of(value->code_set);
  uint8_t* bytes = bytes_of(value);
  if (value->length > 0 && (bytes[0] == f.plus || bytes[0] == f.minus)) {
    bytes[0] = bytes[0] == f.plus ? f.minus : f.plus;
  } else {
    // One byte more than the old text, for the minus: "1.5E2" becomes "-1.5E2". If memory fails,
    // the operand still has its old value.
    auto* made = static_cast<value_digits*>(svc_alloc(sizeof(value_digits) + value->length + 1, kWorkPool, 1, 0));
    if (made == nullptr) return 100;
    std::memcpy(made, value, sizeof(value_digits));
    uint8_t* into = value_bytes_of(made);
    into[0] = f.minus;
    if (value->length > 0) std::memcpy(into + 1, bytes, value->length);
    made->length = value->length + 1;
    // Freed only after header and text have been copied. `value` and `bytes` then move to the new
    // record, because the attribute step below reads bytes[0].
    svc_free(value);
    operand->payload = made;
    if (operand->desc != nullptr) operand->desc->length += 1;
    value = made;
    bytes = into;
  }
  // Bit 0x01 is set from the sign now in the text instead of being toggled, so it is right even if
  // it disagreed before.
  if (operand->numeric != nullptr) {
    if (bytes[0] == f.minus) operand->numeric->flags_1 |= 0x01;
    else operand->numeric->flags_1 &= static_cast<uint8_t>(~0x01);
  }
  return 0;
}

// Outer descriptors may precede the item's own, which is the last in the chain; null when the
// operand has no descriptors.
item_desc* item_level(operand_rec* operand) {
  item_desc* d = operand->desc;
  while (d != nullptr && d->next != nullptr) d = d->next;
  return d;
}

}  // namespace

uint16_t cnv_signed_zero(operand_rec* operand) {
  auto* made = static_cast<value_digits*>(svc_alloc(sizeof(value_digits) + 1, kWorkPool, 1, 0));
  // The new record is obtained before the old payload is freed, so a failure leaves the operand
  // intact.
  if (made == nullptr) return 100;
  made->kind = kValueZoned;
  made->length = 1;
  made->mantissa_digits = 1;
  made->code_set = mov_session_code_set();
  value_bytes_of(made)[0] = 0x40;  // zero with the positive zone
  if (operand->payload != nullptr) svc_free(operand->payload);
  operand->payload = made;
  item_desc* item = item_level(operand);
  // The literal now has the zoned category, so a later cnv_change_sign treats it through
  // zoned_sign.
  if (item != nullptr) {
    item->category = kZonedLiteral;
    item->length = 1;
  }
  if (operand->numeric != nullptr) {
    operand->numeric->digits = 1;
    operand->numeric->flags_1 |= 0x04;
  }
  return 0;
}

uint16_t cnv_change_sign(operand_rec* operand) {
  const item_desc* item = item_level(operand);
  if (item == nullptr || operand->payload == nullptr) svc_abort(kNoValue);
  switch (item->category) {
    case 9: {
      auto* v = static_cast<value_float*>(operand->payload);
      v->value = -v->value;
      if (operand->numeric != nullptr) operand->numeric->flags_1 ^= 0x01;
      return 0;
    }
    case 10: {
      auto* v = static_cast<value_double*>(operand->payload);
      v->value = -v->value;
      if (operand->numeric != nullptr) operand->numeric->flags_1 ^= 0x01;
      return 0;
    }
    case 31: case kZonedLiteral: zoned_sign(operand); return 0;
    case 32: packed_sign(operand); return 0;
    case 33: return external_float_sign(operand);
    case 39: return cnv_signed_zero(operand);
    case 42: case 43: case 44: case 53: case 54: case 55: case 66: case 68: {
      auto* v = static_cast<value_int32*>(operand->payload);
      // Subtracting as unsigned avoids signed overflow: the smallest value, -2147483648, has no
      // positive counterpart and comes back as itself. The 64-bit case below works the same way.
      v->value = static_cast<int32_t>(0u - static_cast<uint32_t>(v->value));
      return 0;
    }
    case 56: case 74: case 80: case 86: {
      auto* v = static_cast<value_int64*>(operand->payload);
      v->value = static_cast<int64_t>(0u - static_cast<uint64_t>(v->value));
      return 0;
    }
    default: svc_abort(kNoSignChange);
  }
}

}  // namespace debugengine
