// The characters an entry writes or recognises, chosen by the calling
// program's code set (the low 5 bits of the control area's code-set byte).
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/nucleus/datamanip/datamanip.h"

namespace datamanip {

enum class CodeSetClass { ebcdic, unicode, shift_jis };

struct CodeSet {
  uint8_t program_code_set;    // the low 5 bits, as compiled
  CodeSetClass kind;
  uint8_t digit_zone;          // 0x30 or 0xF0
  uint8_t space;               // 0x20 or 0x40
  uint8_t national_space[2];   // the double-byte space, in storage order
  bool national_big_endian;    // Unicode programs: UTF-16 byte order

  bool ebcdic() const { return kind == CodeSetClass::ebcdic; }
};

// A missing control area reads as code set 0, which behaves as Shift-JIS.
CodeSet code_set_of(const PROGRAM_CONTROL_AREA* control);

// Translation of the display characters the conversions build (digits,
// space, "+", "-", ".", ",", "E"); other bytes pass unchanged.
uint8_t ascii_to_ebcdic(uint8_t c);
uint8_t ebcdic_to_ascii(uint8_t c);

}  // namespace datamanip
