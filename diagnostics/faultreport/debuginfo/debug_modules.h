// The report program's table of COBOL debug information: one record per
// module of the failed process whose programs' debug information files
// were read and match the code in memory, each with its translation units.
// Units are the debugger engine's (`prg_node` trees in the engine session's
// pools); they are read once per module and run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "debugger/engine/debug_info/reader/debug_units.h"

namespace faultreport {

struct DebugUnit {
  debugengine::prg_node* root = nullptr;
  std::string object_name;  // as the module's object list gives it
  bool matches = false;     // its check bytes equal the module's
  uint16_t number = 0;      // 1, 2, ... in the module, by program name
};

struct DebugModule {
  std::string name;
  std::string folder;  // ends with '/'
  uint16_t number = 0;
  std::vector<DebugUnit> units;
};

// A program-section name ("HELLO.rodata"): the program ID before the
// section's suffix and the section type; false without a known suffix.
bool split_program_section(const std::string& section, std::string& program_id, int32_t& section_type);

// The record of that name (same bytes) and folder (case ignored), newest
// first; null when the module has none.
DebugModule* rpt_dbi_find_module(const std::string& name, const std::string& folder);

// The module whose table holds the unit `root`; null when none does.
const DebugModule* rpt_dbi_module_of(const debugengine::prg_node* root);

// Reads the debug information file of `object_name` (found in the listed
// folders, then in `module_folder`): the units read and parsed, the file's
// last unit first; none when the file is missing, damaged (0x40000110) or
// of another version (0x40000113). A unit that cannot be parsed is dropped
// (0x40000114).
std::vector<debugengine::prg_node*> rpt_dbi_load(const std::string& module_folder, const std::string& object_name);

// 1 when the unit's check bytes equal the module's at the place the unit
// names; 0 when they differ (0x40000112) or cannot be read.
int rpt_dbi_check_unit(const DebugModule& module, const DebugUnit& unit);

// Reads the debug information of every object of the module, once per
// run: the units whose outermost program is one of the module's programs
// and whose check bytes match, numbered by program name.
void load_module_debug_info(const std::string& folder, const std::string& name);

// Where a program of the table holds a code offset.
struct ProgramPlace {
  debugengine::prg_node* program = nullptr;
  int16_t range_kind = 0;  // 0 statement code, 1 entry code, 2 exit code
  int16_t section = 0;     // the object's code section in the unit's section table
  const DebugUnit* unit = nullptr;
};

// The program whose code ranges hold `offset` in the code area of the
// COBOL object `object_name` (program ID + ".text") of the module: 1 with
// the place, 0 when there is none.
int rpt_dbi_program_at(const std::string& module_name, const std::string& module_folder,
                       const std::string& object_name, uint32_t offset, ProgramPlace& place);

// Forgets every module and frees the engine session.
void release_debug_info();

}  // namespace faultreport
