// The trailing-blank rule of text records written with
// "@ZEV_TRAILING_BLANK_RECORD" REMOVE, shared by the text print driver and
// the pipe's text driver: the length of a record without its trailing
// blanks. A Unicode program's alphanumeric records lose single-byte blanks,
// its national records whole UTF-16 blanks (U+0020 when the national-blank
// flag 0x80 is set, else U+3000; big-endian with flag 0x20); other programs
// lose single-byte blanks and the double-byte blank of their code set
// (0x81 0x40 in ANSI-type programs, else 0xA1 0xA1) in any mix.
#pragma once

#include <stdint.h>

#include "runtime/core/runcore.h"

namespace access_methods {

inline uint32_t without_trailing_blanks(const uint8_t* record, uint32_t length, uint8_t code_set, bool national,
                                        uint8_t national_flags) {
  uint8_t kind = code_set & 0x1F;
  if (kind == CODE_SET_UNICODE) {
    if (!national) {
      while (length > 0 && record[length - 1] == 0x20) --length;
      return length;
    }
    char16_t blank = (national_flags & 0x80) ? u' ' : u'\u3000';
    bool big_endian = (national_flags & 0x20) != 0;
    uint8_t high = static_cast<uint8_t>(blank >> 8), low = static_cast<uint8_t>(blank & 0xFF);
    uint8_t first = big_endian ? high : low, second = big_endian ? low : high;
    if (length % 2 != 0) return length;  // no whole UTF-16 units to take from
    while (length >= 2 && record[length - 2] == first && record[length - 1] == second) length -= 2;
    return length;
  }
  uint8_t lead = kind == CODE_SET_ANSI ? 0x81 : 0xA1;
  uint8_t trail = kind == CODE_SET_ANSI ? 0x40 : 0xA1;
  while (length > 0) {
    if (record[length - 1] == 0x20) {
      --length;
    } else if (length >= 2 && record[length - 2] == lead && record[length - 1] == trail) {
      length -= 2;
    } else {
      break;
    }
  }
  return length;
}

}  // namespace access_methods
