// What EXTERNAL data and files share: which table and memory a call uses
// (the run unit's or the process's), the creator's identification, and
// the conversions of names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/core/runcore.h"

namespace runcore {

// Where a call keeps its table and takes its memory.
struct ExternalScope {
  PCB* pcb;
  RCB* rcb;            // the run unit of the calling program
  bool process;        // QTR1MEXD, QTR1MEXF: the process's tables and memory
  PROGRAM_CONTROL_AREA* area;

  // Zeroed storage from the scope's memory; the run ends when there is none.
  void* allocate(uint32_t size) const;
  // The program's code set (low five bits of the control area's byte 39).
  uint8_t code_set() const { return static_cast<uint8_t>(area->code_set & 0x1F); }
  bool method() const { return (area->method_flags & PCA_METHOD) != 0; }
  // The base of the program's pointer slots: its data (the process's slot
  // area at control-area offset 60), or for a method its slot area.
  char* slot_base() const;
};

// The program (or for a method its class) that declares, as the control
// area holds the name (UTF-8 from format level 70, ANSI below), and the
// same name in UTF-8 and in UTF-16; nothing when it cannot be converted.
std::string_view declaring_name(const PROGRAM_CONTROL_AREA* area);
std::optional<std::string> declaring_name_utf8(const PROGRAM_CONTROL_AREA* area);
std::optional<std::u16string> declaring_name_utf16(const PROGRAM_CONTROL_AREA* area);

// A text of the program's code set in UTF-16 (UTF-8 for a Unicode program,
// else ANSI); nothing when it does not convert.
std::optional<std::u16string> program_text_utf16(uint8_t code_set, std::string_view text);

}  // namespace runcore
