/*
 * Tells whether a program's items are in EBCDIC form and translates external floating items
 * between that form and ASCII. Both directions go byte by byte through one pair of tables built at
 * compile time, with an entry for every byte value.
 */
#include "runtime/nucleus/floatconv/code_set.h"

#include "runtime/core/runcore.h"

#include <array>

namespace floatconv {
namespace {

// Only the low five bits count: 0x28 is taken as 8.
constexpr uint8_t kCodeSetMask = 0x1F;

struct Translation {
  std::array<uint8_t, 256> to_ebcdic;
  std::array<uint8_t, 256> to_ascii;
  constexpr Translation() : to_ebcdic{}, to_ascii{} {
    // Identity goes in first and the pairs overwrite it, so unlisted bytes pass through. Both "@"
    // and blank therefore become 0x40, which reads back as blank.
    for (int b = 0; b < 256; ++b) to_ebcdic[b] = to_ascii[b] = static_cast<uint8_t>(b);
    constexpr struct { uint8_t ascii, ebcdic; } kPairs[] = {
        {' ', 0x40}, {'+', 0x4E}, {'-', 0x60}, {'E', 0xC5}, {'.', 0x4B}, {',', 0x6B}};
    for (auto p : kPairs) {
      to_ebcdic[p.ascii] = p.ebcdic;
      to_ascii[p.ebcdic] = p.ascii;
    }
    for (int d = 0; d < 10; ++d) {
      to_ebcdic['0' + d] = static_cast<uint8_t>(0xF0 + d);
      to_ascii[0xF0 + d] = static_cast<uint8_t>('0' + d);
    }
  }
};
constexpr Translation kTranslation;

}  // namespace

bool is_ebcdic_type(const PROGRAM_CONTROL_AREA* control) {
  if (control == nullptr) return false;
  // The runtime core owns the control area; this is the one place that reads it.
  const uint8_t code = control->code_set & kCodeSetMask;
  return code == 8 || code == 24;
}

void external_floating_to_ebcdic(uint8_t* item, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) item[i] = kTranslation.to_ebcdic[item[i]];
}

void external_floating_from_ebcdic(const uint8_t* item, uint8_t* ascii, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) ascii[i] = kTranslation.to_ascii[item[i]];
}

}  // namespace floatconv
