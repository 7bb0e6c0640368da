// Where an address of the failed process lies, written as report lines:
// its module, the offset in the module's code, the nearest export and the
// symbol or COBOL area that holds it.
#pragma once

#include <cstdint>

#include "debugger/engine/debug_info/reader/debug_units.h"
#include "diagnostics/faultreport/modules/module_record.h"

namespace faultreport {

// How a position is described: module and section only, a COBOL program
// area, or a function of the module's symbol table.
enum class PositionKind : int32_t { kPlain = 0, kCobol = 1, kSymbols = 2 };

PositionKind position_kind(const AddressDescriptor& where);

// The section suffix of the area or symbol that holds the position.
const char* section_suffix(int32_t section_type);

void write_position_plain(const AddressDescriptor& where);
void write_position_symbols(const AddressDescriptor& where);
// A position in a COBOL program area; with the program's debug information
// (read first when `load` is set) its compilation, program and source
// lines follow those of the module and the area. The nested program that
// holds it, or null: its callers are found through its return item. With
// the frame pointer of its frame the diverged position follows.
debugengine::prg_node* write_position_cobol(const AddressDescriptor& where, bool load, uint64_t frame_pointer = 0);

// The position by its kind; the nested program that holds it, or null.
debugengine::prg_node* write_position(const AddressDescriptor& where, uint64_t frame_pointer = 0);

}  // namespace faultreport
