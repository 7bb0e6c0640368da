// What DISPLAY and ACCEPT share: the operands compiled code hands over, the
// calling program's code set, and the conversions of an operand's text
// between the program's code set and a target's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/core/runcore.h"

namespace runcore {

// The PCB of a statement's program.
PCB* statement_pcb(const PROGRAM_CONTROL_AREA* area);

// The program's code set as the statements see it.
enum class ProgramText { kAnsi, kUnicode, kMaker };
ProgramText program_text(const PROGRAM_CONTROL_AREA* area);

// The bytes of an operand and whether it is national.
struct OperandBytes {
  std::string_view bytes;
  bool national;
};
OperandBytes operand_bytes(const STATEMENT_OPERAND& operand);

// A Unicode program's operand as UTF-16: a national operand in the
// program's byte order, an alphanumeric one from UTF-8 (a decoding error
// ends the run with message 86 only under @ZEV_RCS_CNVERR_CHECK=YES; else
// the operand gives nothing).
std::u16string unicode_operand_utf16(PCB* pcb, const PROGRAM_CONTROL_AREA* area, OperandBytes operand);

// A maker's-code-set operand in ANSI through the converter library; a
// national operand is framed by the shift bytes 0x38 and 0x29. A failure
// ends the run with message 82 naming `statement`, the step ("CONV N" or
// "CONV X" for DISPLAY, "CONV" otherwise) and the code.
std::string maker_operand_ansi(PCB* pcb, uint8_t code_set, OperandBytes operand, const char* statement);
// The national operand as the console window and the converter take it.
std::string framed_national(std::string_view bytes);

// UTF-16 as little-endian bytes.
std::string utf16_bytes(std::u16string_view text);

// Message 26 ("ARGUMENT-VALUE"/"ENVIRONMENT-VALUE" and the statement).
void report_missing_value(PCB* pcb, const char* source, const char* statement);

}  // namespace runcore
