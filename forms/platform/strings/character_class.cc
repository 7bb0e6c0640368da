// ExZqStrCharType: the class and length of one character of any code set.
#include "forms/platform/strings/character_class.h"

#include "platform/os/codepages/lead_bytes.h"
#include "forms/platform/text_services.h"

namespace printplatform {
namespace {

// Bytes at or past `left` read as zero, so the classifiers below look ahead without checking
// bounds themselves.
class Reader {
 public:
  Reader(const uint8_t* text, size_t left) : text_(text), left_(left) {}
  uint8_t operator[](size_t i) const { return i < left_ ? text_[i] : 0; }

 private:
  const uint8_t* text_;
  size_t left_;
};

// A four-byte escape (lead byte 0xFF) with kind k.
uint8_t escape_type(uint8_t kind) {
  // Bit 0x80 matters only with bit 0x20 set: kind 0xA4 gives the narrow escape, kind 0x84 the
  // plain one. Both are four bytes long.
  if ((kind & 0x20) == 0) return kTypeEscape;
  return (kind & 0x80) != 0 ? kTypeNarrowEscape : kTypeEscape;
}

uint8_t system_code_type(const ExZqTbl* context, const Reader& at, size_t left) {
  const uint8_t lead = at[0];
  if (lead != 0xFF) return system_byte_class(lead) == 2 ? kTypeDouble : kTypeSingle;
  const uint8_t kind = at[1];
  // Two escapes in a row carry one surrogate pair, its halves at bytes 2-3 and 6-7. The returned
  // type still has 4 in its length bits, so a walker must step 8 itself. With fewer than 8 bytes
  // left, the first escape is typed alone.
  if ((kind & 0x20) != 0 && (kind & 0x0F) == 4 && left >= 8) {
    const uint8_t pair[4] = {at[2], at[3], at[6], at[7]};
    return character_width(context, pair, kWidthKindPair) == 2 ? kTypeWidePair : kTypeNarrowPair;
  }
  return escape_type(kind);
}

uint8_t euc_type(const Reader& at) {
  const uint8_t lead = at[0];
  // 0x8E, 0x8F and 0xFF must be tested before the general lead >= 0x80, which would class them as
  // double. Trail bytes are not checked.
  if (lead == 0x8E) return 0x12;
  if (lead == 0x8F) return 0x23;
  if (lead == 0xFF) return escape_type(at[1]);
  return lead >= 0x80 ? kTypeDouble : kTypeSingle;
}

uint8_t ymk_type(const Reader& at, uint8_t mode, uint8_t* shift_state) {
  const uint8_t lead = at[0];
  if (lead == 0x28 || lead == 0x29) {
    // The state belongs to the caller and carries over to the next characters; without it, mode 0
    // reads them as single.
    if (shift_state != nullptr) *shift_state = lead;
    return kTypeYmkShift;
  }
  const uint8_t next = at[1];
  if (lead == 0x30 && (next == 0xC0 || next == 0xC1 || next == 0xC4 || next == 0xC7)) return kTypeYmkControl;
  // A zero byte stays single even in forced double mode, so a terminator is one byte long.
  if (mode == 1) return lead != 0 ? kTypeDouble : kTypeSingle;
  if (mode == 2) return kTypeSingle;
  return shift_state != nullptr && *shift_state == 0x28 ? kTypeDouble : kTypeSingle;
}

uint8_t ucs2_type(const ExZqTbl* context, const Reader& at, size_t left, bool native) {
  if (context == nullptr) return 0x02;
  auto unit_at = [&](size_t i) {
    return static_cast<uint16_t>(native ? at[i] | at[i + 1] << 8 : at[i] << 8 | at[i + 1]);
  };
  const uint16_t unit = unit_at(0);
  if (unit >= 0xD800 && unit <= 0xDBFF && left >= 4) {
    const uint16_t low = unit_at(2);
    if (low >= 0xDC00 && low <= 0xDFFF) {
      // The pair is laid out low byte first whatever order the text has, as character_width
      // expects: D83D DE00 becomes 3D D8 00 DE. A high surrogate without its low half is classed
      // as a lone unit below.
      const uint8_t pair[4] = {static_cast<uint8_t>(unit), static_cast<uint8_t>(unit >> 8),
                               static_cast<uint8_t>(low), static_cast<uint8_t>(low >> 8)};
      return character_width(context, pair, kWidthKindPair) == 2 ? kTypeWidePair : kTypeNarrowPair;
    }
  }
  if (unit_is_wide(context, unit)) return kTypeDouble;
  return unit < 0x80 ? 0x12 : 0x32;
}

uint8_t utf8_type(const Reader& at) {
  const uint8_t lead = at[0];
  int length = 0;
  if (lead < 0x80) return 0x41;
  if ((lead & 0xE0) == 0xC0) length = 2;
  else if ((lead & 0xF0) == 0xE0) length = 3;
  else if ((lead & 0xF8) == 0xF0) length = 4;
  else if ((lead & 0xFC) == 0xF8) length = 5;
  else if ((lead & 0xFE) == 0xFC) length = 6;
  else return 0x51;
  for (int i = 1; i < length; ++i) {
    // A broken sequence keeps the length its lead byte promises, under class 5: E3 41 gives 0x53,
    // whole E3 81 82 gives 0x43. A sequence cut by `left` fails here too, since the missing bytes
    // read as zero.
    if ((at[i] & 0xC0) != 0x80) return static_cast<uint8_t>(0x50 + length);
  }
  return static_cast<uint8_t>(0x40 + length);
}

}  // namespace

int32_t system_byte_class(uint8_t byte) {
  if (byte < 0x20) return 0;
  return platform::os::ansi_lead_byte(byte) ? 2 : 1;
}

uint8_t classify(const ExZqTbl* context, const uint8_t* text, size_t left, uint8_t mode, uint8_t* shift_state,
                 uint8_t code_set) {
  const Reader at(text, left);
  switch (code_set) {
    case kCodeShiftJis:
      return system_code_type(context, at, left);
    case kCodeEuc:
    case kCodeEucSecond:
      return euc_type(at);
    case kCodeEbcdicKana:
    case kCodeEbcdicAsciiOther:
    case kCodeEbcdicAscii:
      return ymk_type(at, mode, shift_state);
    case kCodeUcs2Big:
    case kCodeUcs2Little:
      // The code set equal to ExZqEnvByteOrder() is read low byte first, the other high byte
      // first.
      return ucs2_type(context, at, left, code_set == ExZqEnvByteOrder());
    case kCodeUtf8:
      return utf8_type(at);
    default:
      return kTypeSingle;
  }
}

}  // namespace printplatform

// The text is read as far as its character needs.
PRINTPLATFORM_API uint8_t ExZqStrCharType(ExZqTbl* context, const char* text, uint8_t mode, uint8_t* shift_state,
                                          uint8_t code_set) {
  // SIZE_MAX turns off the zero padding, so the caller's text must hold the whole character, up to
  // 8 bytes for a pair escape.
  return printplatform::classify(context, reinterpret_cast<const uint8_t*>(text), SIZE_MAX, mode, shift_state,
                                 code_set);
}
