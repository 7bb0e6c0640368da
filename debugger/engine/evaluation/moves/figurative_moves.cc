// Figurative constants into every kind of item they may be moved to.
#include <cstring>

#include "debugger/engine/evaluation/moves/char_moves.h"
#include "debugger/engine/evaluation/moves/move_classes.h"
#include "debugger/engine/evaluation/moves/text_moves.h"
#include "debugger/engine/debug_info/names/scope_lists.h"
#include "debugger/engine/operands/syntax/operand_state.h"
#include "debugger/engine/services/internal_error.h"

namespace debugengine {
namespace {

enum : uint16_t { kZero = 0, kSpace = 1, kHighValue = 2, kLowValue = 3, kQuote = 4, kNull = 5 };
// Passed to svc_abort for a constant the target can't take. The switches below have nothing to
// return or use after that call, so they depend on it not returning.
constexpr uint32_t kFigurativeRefused = 15842;
constexpr uint32_t kNoNationalSpace = 15843;
constexpr uint16_t kAllFlag = 1;

// Doesn't check the payload's kind; the source must already hold a value_figurative.
uint16_t code_of(const operand_rec* source) { return static_cast<const value_figurative*>(source->payload)->figurative; }

void require_zero(const operand_rec* source) {
  if (code_of(source) != kZero) svc_abort(kFigurativeRefused);
}

// The quotation mark when the program's QUOTE is one (the scope list's
// second header byte, bit 0), else the apostrophe.
uint8_t quote_char() {
  const scope_list* scopes = ses_operand().scopes;
  // With no scope list the apostrophe is used.
  const bool quotation = scopes != nullptr && (scopes->header[1] & 0x01) != 0;
  const bool ebcdic = ses_operand().ebcdic_switch != 0;
  if (quotation) return ebcdic ? 0x7F : 0x22;
  return ebcdic ? 0x7D : 0x27;
}

// The high and low values are the same bytes in both code sets, while zero, space and quote depend
// on the session. kNull has no fill character and is refused.
uint8_t fill_char(const operand_rec* source) {
  switch (code_of(source)) {
    case kZero: return mov_session_chars().zero;
    case kSpace: return mov_session_chars().space;
    case kHighValue: return 0xFF;
    case kLowValue: return 0x00;
    case kQuote: return quote_char();
    default: svc_abort(kFigurativeRefused);
  }
}

// The kind must be the one that belongs to Fixed, since mov_result gets both. The fill covers
// exactly the target's declared length, and a refused constant aborts only after the result has
// been obtained.
template <typename Fixed>
uint16_t filled(operand_rec* source, operand_rec* target, uint32_t kind) {
  const uint32_t length = target->desc->length;
  auto* result = mov_result<Fixed>(target, kind, length);
  if (result == nullptr) return kMoveShortage;
  result->all = kAllFlag;
  std::memset(value_bytes_of(result), fill_char(source), length);
  return kMoveDone;
}

}  // namespace

// Stores no number itself: the zero is whatever mov_result hands over, so this relies on the new
// record being cleared. The null constant is accepted here as well as zero.
uint16_t cnv_figurative_to_bin4(operand_rec* source, operand_rec* target, msg_rec**) {
  if (code_of(source) != kZero && code_of(source) != kNull) svc_abort(kFigurativeRefused);
  // Pointers hold 8-byte addresses.
  if (mov_category(target) == kCatPointer)
    return mov_result<value_int64>(target, kValueInt64) == nullptr ? kMoveShortage : kMoveDone;
  return mov_result<value_int32>(target, kValueInt32) == nullptr ? kMoveShortage : kMoveDone;
}

uint16_t cnv_figurative_to_bin8(operand_rec* source, operand_rec* target, msg_rec**) {
  require_zero(source);
  // Depends on a cleared result in the same way, as do the two float conversions below.
  return mov_result<value_int64>(target, kValueInt64) == nullptr ? kMoveShortage : kMoveDone;
}

uint16_t cnv_figurative_to_single(operand_rec* source, operand_rec* target, msg_rec**) {
  require_zero(source);
  return mov_result<value_float>(target, kValueFloat) == nullptr ? kMoveShortage : kMoveDone;
}

uint16_t cnv_figurative_to_double(operand_rec* source, operand_rec* target, msg_rec**) {
  require_zero(source);
  return mov_result<value_double>(target, kValueDouble) == nullptr ? kMoveShortage : kMoveDone;
}

uint16_t cnv_figurative_to_bits(operand_rec* source, operand_rec* target, msg_rec**) {
  require_zero(source);
  // The target's length counts bits here and is rounded up to whole bytes: 9 bits take (9 + 7) / 8
  // = 2.
  auto* result = mov_result<value_bytes>(target, kValueBytes, (target->desc->length + 7) / 8);
  if (result == nullptr) return kMoveShortage;
  result->all = kAllFlag;
  return kMoveDone;
}

uint16_t cnv_figurative_to_packed(operand_rec* source, operand_rec* target, msg_rec**) {
  require_zero(source);
  const uint32_t length = target->desc->length;
  auto* result = mov_result<value_bytes>(target, kValueBytes, length);
  if (result == nullptr) return kMoveShortage;
  // A signed packed zero ends in a byte with digit 0 in the high half and the plus sign C in the
  // low half. The length test keeps length - 1 from wrapping round.
  if (length > 0 && target->numeric != nullptr && (target->numeric->flags_1 & 0x04) != 0)
    value_bytes_of(result)[length - 1] = 0x0C;
  return kMoveDone;
}

uint16_t cnv_figurative_to_alnum(operand_rec* source, operand_rec* target, msg_rec**) {
  return filled<value_text>(source, target, kValueText);
}

uint16_t cnv_figurative_to_group(operand_rec* source, operand_rec* target, msg_rec**) {
  return filled<value_bytes>(source, target, kValueBytes);
}

uint16_t cnv_figurative_to_national(operand_rec* source, operand_rec* target, msg_rec**) {
  const uint16_t code_class = target->desc->code_class;
  uint8_t pattern[2];
  switch (code_of(source)) {
    case kSpace:
      // Class 0x84 is refused before the lookup is tried; for other classes the lookup fills the
      // pattern or its failure aborts.
      if (code_class == 0x84 || !mov_national_space(code_class, (target->desc->flags_2 & 0x04) != 0, pattern))
        svc_abort(kNoNationalSpace);
      break;
    case kHighValue: pattern[0] = pattern[1] = 0xFF; break;
    case kLowValue: pattern[0] = pattern[1] = 0x00; break;
    // Zero, quote and null end here, so the pattern is set whenever the code below is reached.
    default: svc_abort(kFigurativeRefused);
  }
  const uint32_t length = target->desc->length;
  auto* result = mov_result<value_national>(target, kValueNational, length);
  if (result == nullptr) return kMoveShortage;
  result->all = kAllFlag;
  // The length is in bytes and the two-byte pattern alternates over it, so an odd length would end
  // on the first half of a character.
  for (uint32_t at = 0; at < length; ++at) value_bytes_of(result)[at] = pattern[at % 2];
  return kMoveDone;
}

uint16_t cnv_figurative_to_zoned(operand_rec* source, operand_rec* target, msg_rec**) {
  const uint16_t code = code_of(source);
  // Checked before the result is obtained; space, quote and null have no zoned form here.
  if (code != kZero && code != kHighValue && code != kLowValue) svc_abort(kFigurativeRefused);
  const uint32_t length = target->desc->length;
  auto* result = mov_result<value_digits>(target, kValueZoned, length);
  if (result == nullptr) return kMoveShortage;
  result->code_set = mov_session_code_set();
  uint8_t* digits = value_bytes_of(result);
  std::memset(digits, fill_char(source), length);
  const num_attr* picture = target->numeric;
  // Only zero gets a sign. High and low values keep the same byte in each position, the sign
  // position included.
  if (code == kZero && length > 0 && picture != nullptr && (picture->flags_1 & 0x04) != 0) {
    // Bit 0x08 puts the sign at the front, otherwise it is at the end.
    uint8_t& sign = (picture->flags_1 & 0x08) != 0 ? digits[0] : digits[length - 1];
    const bool ebcdic = ses_operand().ebcdic_switch != 0;
    // With bit 0x10 the sign is a character of its own, so a trailing one turns a four-byte field
    // into three zeros and a plus. Without it the byte is a zero digit and the sign in one, such
    // as 0xC0 in EBCDIC.
    sign = (picture->flags_1 & 0x10) != 0 ? mov_session_chars().plus : (ebcdic ? 0xC0 : 0x40);
  }
  return kMoveDone;
}

}  // namespace debugengine
