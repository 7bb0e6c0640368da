// The source position of a COBOL statement, from the program's debug
// information: the program's names, its attributes, and the source file
// and line of the statement with the route of included texts down to it;
// and the report lines that show it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/debug_info/reader/debug_units.h"

namespace faultreport {

struct SourceEntry {
  std::string file;  // the file-name part only, UTF-8
  uint32_t line = 0;
  uint32_t number_start = 0;
  uint32_t number_end = 0;
  uint32_t statement_number = 0;  // the statement's ordinal within its line
};

enum : uint16_t { kInStatement = 0, kInEntryCode = 1, kInExitCode = 2 };

struct SourcePosition {
  bool optimized = false;
  bool sequence_numbers = false;
  uint16_t name_kind = 0;  // 0 program, 1 nested program, 2 class member
  std::string external_name;
  std::string internal_name;
  uint16_t position_kind = kInStatement;
  std::vector<SourceEntry> entries;  // the program's own file first, then the include route
};

// The statement of `program` that holds `offset` in code section
// `section`, with its ordinal within its line: 0 found, 1 none (engine
// code; the caller frees the position with svc_free_position).
int statement_at_offset(debugengine::prg_node* program, int16_t section, uint32_t offset,
                        debugengine::stmt_pos& statement);

// The names and flags of `program` (engine code, in the engine session).
void set_program_names(debugengine::prg_node* program, SourcePosition& position);
// The position of statement `statement` of `program`, by the program's
// optimization and sequence-number attributes (engine code).
SourcePosition build_source_position(debugengine::prg_node* program, const debugengine::stmt_pos& statement);
// The position of the program's entry or exit code (engine code).
SourcePosition build_code_position(debugengine::prg_node* program, uint16_t position_kind);

// "External Program/Class", "Internal Program/Method" and the source lines.
void write_program_lines(const SourcePosition& position);
void write_source_lines(const SourcePosition& position);

}  // namespace faultreport
