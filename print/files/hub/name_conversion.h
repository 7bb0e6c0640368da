// The ASSIGN name of a UTF-8 or EBCDIC-type program, converted to the code
// page the runtime options and file names use before the print method is
// chosen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/core/runcore.h"

namespace printfiles {

// The room a converted name has (bytes), and a UTF-8 name's in UTF-16 units.
inline constexpr size_t kConvertedNameLimit = 512;
inline constexpr size_t kWideNameLimit = 256;

struct ConvertedName {
  enum class Outcome { kConverted, kTooLong, kFailed } outcome = Outcome::kConverted;
  std::string text;
  uint32_t error = 0;                   // kFailed: -1 for a character without a mapping, else the system's code
};

// Whether a program's names need converting: UTF-8 programs, and EBCDIC-type
// programs once the process's EBCDIC conversion service is set up.
bool name_needs_conversion(const PROGRAM_CONTROL_AREA* area);
bool ebcdic_service_ready(const PCB* pcb);
uint8_t program_code_set(const PROGRAM_CONTROL_AREA* area);

// Text of an EBCDIC-type program through the process's EBCDIC conversion
// service (begin, convert, end), into at most `room` bytes.
ConvertedName convert_ebcdic_text(const PROGRAM_CONTROL_AREA* area, std::string_view text, size_t room);

// Converts the name of a file of ASSIGN kind `kind`. A UTF-8 program's
// file-identifier is an option name and is kept as it is.
ConvertedName convert_assign_name(const PROGRAM_CONTROL_AREA* area, uint8_t kind, std::string_view name);

}  // namespace printfiles
