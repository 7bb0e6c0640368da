// What the console window, the system console and the SYSIN and SYSOUT files
// share: texts of the runtime's text library, the calling program's code
// set, and the conversion of ANSI text as those services do it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/core/runcore.h"
#include "runtime/core/text/maker_code_set.h"

namespace runcore {

// Text `id` of the runtime's text library (runcoretext), cut to `size`
// bytes less the terminator; empty when it has none.
std::string runtime_text(PCB* pcb, uint16_t id, uint16_t size = 512);

inline bool unicode_program(const RCB* rcb) { return run_unit_code_set(rcb) == CODE_SET_UNICODE; }
// The calling thread's run unit, or null.
RCB* current_run_unit(PCB* pcb);

// Whether a byte begins a double-byte character of the ANSI code page (the
// PCB's lead-byte table when it has one).
bool lead_byte(const PCB* pcb, unsigned char byte);

// ANSI text to UTF-16 character by character: a lead byte takes the next
// byte with it; a character that does not convert is passed on as units of
// its byte values (for a pair, the second byte's value first).
std::u16string ansi_to_utf16_by_character(const PCB* pcb, std::string_view text);

}  // namespace runcore
