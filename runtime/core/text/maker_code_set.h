// Texts of programs of the maker's code set YMK (code sets 8 and 24): the
// conversions between ANSI and YMK that charsetlib does through the
// CONVERSION_LIBRARY_TABLE, and the shaping of ANSI text before it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/core/runcore.h"

namespace runcore {

// Code sets 8 and 24 (the low 5 bits of a code-set byte).
bool is_maker_code_set(uint8_t code_set);

// The code set of the program a run unit is running (the low 5 bits of its
// control area's code-set byte); 0 without a run unit or a program.
inline uint8_t run_unit_code_set(const RCB* rcb) {
  if (rcb == nullptr) return 0;
  const auto* area = static_cast<const PROGRAM_CONTROL_AREA*>(rcb->program_control_area);
  return area == nullptr ? 0 : static_cast<uint8_t>(area->code_set & 0x1F);
}

// Letters a-z of single-byte characters in upper case; Shift-JIS
// double-byte pairs (lead 0x81-0x9F, 0xE0-0xFC; second byte 0x40-0x7E,
// 0x80-0xFC) are left alone.
std::string upper_case_single_bytes(std::string_view ansi);

// A YMK text cut to at most `limit` bytes at a character boundary, a cut
// double-byte run closed with its shift-in byte.
std::string cut_ymk_text(std::string_view ymk, size_t limit);

// The result of one open-convert-close round: the text, or the step that
// failed ("OPEN", "CONV", "CLOSE") with the code charsetlib returned (-1
// when the library's entries are not loaded).
struct YmkConversion {
  std::optional<std::string> text;
  const char* failed_step = nullptr;
  int32_t code = 0;
};

YmkConversion ansi_to_ymk(PCB* pcb, uint8_t code_set, std::string_view ansi);
YmkConversion ymk_to_ansi(PCB* pcb, uint8_t code_set, std::string_view ymk);

}  // namespace runcore
