// Whether a program fits its process and run unit: thread mode, Unicode
// support, code-set kind and UTF-16 byte order. Shared by the first entry of
// a program and by its later entries.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/core/runcore.h"

namespace runcore {

// What the checks need to know of a program or of a method's class.
struct ProgramDescription {
  uint8_t code_set;          // the low 5 bits of the code-set byte
  bool takes_no_part;        // takes no part in code-set checks
  bool opposite_order;       // UTF-16 in the opposite byte order
  bool multithread;          // compiled for multithreading
  bool method;
  uint8_t format_level;
  std::string name_insert;   // "PGM=name" or "CLASS=class METHOD=method"
  bool unicode() const { return code_set == CODE_SET_UNICODE; }
};

ProgramDescription describe_program(const ENTRY_INFORMATION_BLOCK* block);
ProgramDescription describe_method(const METHOD_INFORMATION_BLOCK* method);
const CLASS_INFORMATION_BLOCK* class_of_method(const METHOD_INFORMATION_BLOCK* method);

// Issues `number` (mode 1, the program's name as insert, "RCS(UCS2)" first
// for 36) and ends the run with the same number.
[[noreturn]] void refuse_program(PCB* pcb, const ProgramDescription& program, uint32_t number);

// The process code-set kind taken from a program (under lock 42 when asked).
void fix_process_kind(PCB* pcb, const ProgramDescription& program);
// The run unit takes the program's code-set kind, fixing the process's
// when it is not fixed yet, and in full check mode must agree with it.
void settle_run_unit_kind(PCB* pcb, RCB* rcb, const ProgramDescription& program);
// Checks 3 and 4 of an entry: settle the run unit when due, then the
// program must suit the run unit.
void check_code_set(PCB* pcb, RCB* rcb, const ProgramDescription& program);

}  // namespace runcore
