// The ANSI code page (COBPLAT_ANSI_CODEPAGE) as two tables, built once per
// process from the C library's converter: every byte and byte pair to its
// UCS-2 unit, and every UCS-2 unit to its bytes. The conversions of the
// system code then need no converter call per text.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::os {

struct CodePageTable {
  static constexpr uint16_t kNone = 0xFFFF;    // no bytes for this unit
  static constexpr uint16_t kUnmapped = 0x30FB;  // unit of bytes without a character
  bool lead[256];
  uint16_t single[256];       // unit of a single byte
  uint16_t pair[256][256];    // unit of a lead byte and its second byte
  uint16_t bytes[65536];      // a byte (below 0x100) or lead << 8 | second; kNone
};

const CodePageTable& system_code_page();

// The unit of the character at `at` of the code page's text, `at` moved
// past it: a lead byte and the byte after it, whatever that is, are one
// character (the default character when the pair has none), a lead byte
// that ends the text is the default character. The one reading of the
// ANSI code page's bytes that every conversion to UCS-2 shares.
inline uint16_t next_unit(const CodePageTable& table, const uint8_t* text, size_t length, size_t* at) {
  const uint8_t b = text[*at];
  if (table.lead[b] && *at + 1 < length) {
    const uint16_t unit = table.pair[b][text[*at + 1]];
    *at += 2;
    return unit;
  }
  ++*at;
  return table.lead[b] ? CodePageTable::kUnmapped : table.single[b];
}

}  // namespace platform::os
