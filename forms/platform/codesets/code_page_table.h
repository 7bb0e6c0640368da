// The ANSI code page (COBPLAT_ANSI_CODEPAGE) as two tables, built once per
// process from the C library's converter: every byte and byte pair to its
// UCS-2 unit, and every UCS-2 unit to its bytes. The conversions of the
// system code then need no converter call per text.
#pragma once

#include <cstdint>

namespace printplatform {

struct CodePageTable {
  static constexpr uint16_t kNone = 0xFFFF;    // no bytes for this unit
  static constexpr uint16_t kUnmapped = 0x30FB;  // unit of bytes without a character
  bool lead[256];
  uint16_t single[256];       // unit of a single byte
  uint16_t pair[256][256];    // unit of a lead byte and its second byte
  uint16_t bytes[65536];      // a byte (below 0x100) or lead << 8 | second; kNone
};

const CodePageTable& system_code_page();

}  // namespace printplatform
