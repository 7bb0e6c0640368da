/*
 * Derives from a program's control area the zone, space and double-byte space its data uses, so
 * that other entries need not test code sets themselves. The result is a plain value that holds no
 * pointer to the area. Single characters are translated by table lookup.
 */
#include "runtime/nucleus/datamanip/code_sets/code_set.h"

#include <array>

#include "runtime/nucleus/ebcdic_characters.h"

namespace datamanip {
namespace {

constexpr uint8_t kCodeSetMask = 0x1F;
constexpr uint8_t kNationalSpaceIsAscii = 0x80;  // U+0020 instead of U+3000
constexpr uint8_t kNationalBigEndian = 0x20;

constexpr const nucleus::EbcdicCharacters& kTranslation = nucleus::kEbcdicCharacters;

}  // namespace

uint8_t ascii_to_ebcdic(uint8_t c) { return kTranslation.to_ebcdic[c]; }
uint8_t ebcdic_to_ascii(uint8_t c) { return kTranslation.to_ascii[c]; }

CodeSet code_set_of(const PROGRAM_CONTROL_AREA* control) {
  CodeSet set{};
  // The upper three bits are dropped before any test: 0x28 reads as 8 and is EBCDIC.
  set.program_code_set = control ? (control->code_set & kCodeSetMask) : 0;
  if (set.program_code_set == 8 || set.program_code_set == 24) {
    set.kind = CodeSetClass::ebcdic;
    set.digit_zone = 0xF0;
    set.space = 0x40;
    set.national_space[0] = set.national_space[1] = 0x40;
  } else if (set.program_code_set == CODE_SET_UNICODE) {
    set.kind = CodeSetClass::unicode;
    set.digit_zone = 0x30;
    set.space = 0x20;
    const uint8_t flags = control->national_flags;
    const uint16_t unit = (flags & kNationalSpaceIsAscii) ? 0x0020 : 0x3000;
    set.national_big_endian = (flags & kNationalBigEndian) != 0;
    // With flags 0x20 the unit 0x3000 is stored as 30 00, with 0 as 00 30, and with 0xA0 the unit
    // 0x0020 as 00 20.
    const uint8_t high = static_cast<uint8_t>(unit >> 8), low = static_cast<uint8_t>(unit);
    set.national_space[0] = set.national_big_endian ? high : low;
    set.national_space[1] = set.national_big_endian ? low : high;
  } else {
    set.kind = CodeSetClass::shift_jis;
    set.digit_zone = 0x30;
    set.space = 0x20;
    set.national_space[0] = 0x81;
    set.national_space[1] = 0x40;
  }
  return set;
}

}  // namespace datamanip
