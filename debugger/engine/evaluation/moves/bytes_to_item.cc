/*
 * Moves the bytes of a literal into a new value record for the target's category. The bytes are
 * not converted as text: they become the integer's or floating-point number's own bytes, or the
 * content of a field. The category picks a record type, a width, a justification and a fill, and
 * the helpers share one character move that places the bytes and reports on the fit.
 */
#include <cstring>
#include <utility>

#include "debugger/engine/evaluation/moves/char_moves.h"
#include "debugger/engine/evaluation/moves/item_moves.h"
#include "debugger/engine/evaluation/moves/move_classes.h"
#include "debugger/engine/services/internal_error.h"

namespace debugengine {
namespace {

constexpr uint16_t kBytesTarget = 15803;

// A window of `width` bytes at the low-order end of a native integer: the
// literal's bytes right-justified in it are the integer's digits in base
// 256, most significant first, sign-extended from the window's top bit.
template <typename Record, typename Integer>
uint16_t into_integer(const value_bytes* source, operand_rec* target, msg_rec** slot, uint32_t kind,
                      uint32_t width) {
  // The width must not exceed the size of the integer, which is also the size of the window.
  auto* result = mov_result<Record>(target, kind);
  if (result == nullptr) return kMoveShortage;
  uint8_t window[sizeof(Integer)] = {};
  uint16_t status = cnv_move_chars(value_bytes_of(source), source->length, source->all, 1, kFillNone, window,
                                   width, slot, 0, 0);
  // On any status but done the record exists already, but its value is not set from the window.
  if (status != kMoveDone) return status;
  // Starting from all ones makes the bits above the window copies of its top bit. With two bytes,
  // FF FE gives -2 and 00 05 gives 5; with eight bytes the starting bits are all shifted out.
  uint64_t bits = (window[0] & 0x80) != 0 ? ~uint64_t{0} : 0;
  for (uint32_t at = 0; at < width; ++at) bits = bits << 8 | window[at];
  result->value = static_cast<Integer>(bits);
  return kMoveDone;
}

template <typename Record>
uint16_t into_float(const value_bytes* source, operand_rec* target, msg_rec** slot, uint32_t kind) {
  auto* result = mov_result<Record>(target, kind);
  if (result == nullptr) return kMoveShortage;
  uint8_t window[sizeof result->value] = {};
  uint16_t status = cnv_move_chars(value_bytes_of(source), source->length, source->all, 1, kFillNone, window,
                                   sizeof window, slot, 0, 0);
  // The window is taken as the number's memory image, with no numeric conversion. It is copied
  // whatever the status, which is then handed on.
  std::memcpy(&result->value, window, sizeof window);
  return status;
}

// The text kinds: a field of the target's length.
template <typename Record>
uint16_t into_field(const value_bytes* source, operand_rec* target, msg_rec** slot, uint32_t kind, uint32_t length,
                    uint8_t right, uint8_t fill) {
  auto* result = mov_result<Record>(target, kind, length);
  if (result == nullptr) return kMoveShortage;
  // Records without a code set member skip this at compile time, so one template serves text,
  // digits and plain bytes.
  if constexpr (requires { result->code_set; }) result->code_set = mov_session_code_set();
  return cnv_move_chars(value_bytes_of(source), source->length, source->all, right, fill, value_bytes_of(result),
                        length, slot, 0, 0);
}

uint16_t into_national(value_bytes* source, operand_rec* target) {
  const item_desc* desc = target->desc;
  uint8_t* bytes = value_bytes_of(source);
  // National text kept in the opposite byte order: the literal's pairs are
  // turned in the literal itself.
  if ((desc->flags_2 & 0x80) != 0)
    for (uint32_t at = 0; at + 1 < source->length; at += 2) std::swap(bytes[at], bytes[at + 1]);
  auto* result = mov_result<value_national>(target, kValueNational, desc->length);
  if (result == nullptr) return kMoveShortage;
  result->code_set = mov_session_code_set();
  // No message slot is passed on, so the caller gets the status only.
  return cnv_move_chars(bytes, source->length, source->all, mov_justified_right(target) ? 1 : 0, kFillNational,
                        value_bytes_of(result), desc->length, nullptr, desc->code_class,
                        (desc->flags_2 & 0x04) != 0 ? 1 : 0);
}

}  // namespace

uint16_t cnv_bytes_to_item(operand_rec* source, operand_rec* target, msg_rec** slot) {
  auto* bytes = static_cast<value_bytes*>(source->payload);
  const uint32_t length = target->desc->length;
  const uint8_t right = mov_justified_right(target) ? 1 : 0;
  // Integer targets of one to four bytes share the 4-byte record and those of five to eight the
  // 8-byte one; the last argument is the item's true width, which fixes where the sign bit lies.
  switch (mov_category(target)) {
    case 1: case '5': return into_integer<value_int32, int32_t>(bytes, target, slot, kValueInt32, 1);
    case 2: case '6': return into_integer<value_int32, int32_t>(bytes, target, slot, kValueInt32, 2);
    case '@': case 'D': return into_integer<value_int32, int32_t>(bytes, target, slot, kValueInt32, 3);
    case 3: case kCatPointer: case '7': case kCatIndex: case kCatIndex2:
      return into_integer<value_int32, int32_t>(bytes, target, slot, kValueInt32, 4);
    case 'F': case 'J': return into_integer<value_int64, int64_t>(bytes, target, slot, kValueInt64, 5);
    case 'L': case 'P': return into_integer<value_int64, int64_t>(bytes, target, slot, kValueInt64, 6);
    case 'R': case 'V': return into_integer<value_int64, int64_t>(bytes, target, slot, kValueInt64, 7);
    case 4: case '8': return into_integer<value_int64, int64_t>(bytes, target, slot, kValueInt64, 8);
    case kCatSingle: return into_float<value_float>(bytes, target, slot, kValueFloat);
    case kCatDouble: return into_float<value_double>(bytes, target, slot, kValueDouble);
    case kCatAlnum: case kCatText37:
      // Only the text and group fields follow the item's own justification. The null slot leaves
      // the move no place for a message.
      return into_field<value_text>(bytes, target, nullptr, kValueText, length, right, kFillSpaces);
    case kCatNational: case kCatNationalText: return into_national(bytes, target);
    // Numeric fields are set to the right whatever the item says, so the low-order digits line up.
    case kCatZoned: return into_field<value_digits>(bytes, target, slot, kValueZoned, length, 1, kFillDigitZeros);
    case kCatExtFloat:
      return into_field<value_digits>(bytes, target, slot, kValueExternalFloat, length, 1, kFillDigitZeros);
    case kCatBitDigits:
      return into_field<value_digits>(bytes, target, nullptr, kValueBoolean, length, 0, kFillDigitZeros);
    case kCatPacked: return into_field<value_bytes>(bytes, target, slot, kValueBytes, length, 1, kFillNone);
    case kCatGroup: return into_field<value_bytes>(bytes, target, nullptr, kValueBytes, length, right, kFillSpaces);
    // The length of a bit item counts bits, so 12 bits take 12 / 8 + 1 = 2 bytes.
    case kCatBit: return into_field<value_bytes>(bytes, target, nullptr, kValueBytes, length / 8 + 1, 0, kFillSpaces);
    // No value is returned after this call, so it must not come back; a new target category needs
    // its own case above.
    default: svc_abort(kBytesTarget);
  }
}

}  // namespace debugengine
