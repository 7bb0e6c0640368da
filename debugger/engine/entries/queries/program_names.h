// Program name records as the front end passes them (program_name_record,
// debugengine.h): their validity, their text for messages, and the program
// node they name.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/debug_info/reader/debug_units.h"

namespace debugengine {

inline constexpr uint16_t kInvalidProgramName = 53253;
inline constexpr uint16_t kProgramNotFound = 53254;
inline constexpr uint16_t kNoThread = 53267;

// The thread a query asks about: the given one, or for 0 the selected
// one (0 when none is).
uint32_t qry_thread(uint32_t thread);

// True for a record a query accepts: a kind of the program (0x1xxx) or
// class (0x2xxx) family other than 0x1200 and 0x1300, a first name, a
// second name exactly when bits 8-11 are 1, bits 8-11 not 4, bits 4-7 not 1.
bool qry_valid_name_record(const program_name_record* record);
// The record as one name: the first name, then "." (programs) or ":"
// (classes) and the second name, "FACTORY" or "OBJECT" where the kind has
// one (pool 0, NUL-terminated; null when memory fails).
char* qry_program_text(const program_name_record* record);
// The program node the record names, for the given thread or, for 0, the
// selected one: 0 with the node; 1 refused (53253 invalid record, 53267 no
// thread, 53254 not found with the record's text); 100 when work memory fails.
int qry_resolve_program(const program_name_record* record, uint32_t thread, prg_node** found);
// The node an entry name names: for a program kind the first name as the
// name of an outermost program or of one of its secondary entries (the
// second name not used), for a class kind as qry_resolve_program. The
// thread is checked first (53267), then the record (53253); not found is
// 53254 with the name as a program's for program kinds.
int qry_resolve_entry(const program_name_record* record, uint32_t thread, prg_node** found);
// The node of qry_resolve_program or qry_resolve_entry for an entry's
// work: null when refused (the messages queued); work memory failing
// leaves the call (-3).
prg_node* qry_program_node(const program_name_record* record, uint32_t thread);
prg_node* qry_entry_node(const program_name_record* record, uint32_t thread);

}  // namespace debugengine
