// Lookups over the module table: an address to its module, section, symbol
// and export, and the names of a module's objects and programs.
#pragma once

#include <string>
#include <vector>

#include "diagnostics/faultreport/modules/module_record.h"

namespace faultreport {

// Fills `where` for `where.address`: 0; kNoAddress for 0 or an address in
// no module; kBelowSymbols when the address lies before the first symbol
// of its section's list (nothing is filled then).
int32_t describe_address(const ModuleList& modules, AddressDescriptor& where);

// A function or export name as a person reads it: a C++ name demangled
// ("_ZN7payroll5totalEv" gives "payroll::total()"), any other name as it is.
std::string readable_symbol(const std::string& name);

// Detail codes of resolve_address (result kSystemFailure).
enum : int32_t { kDetailNoSuchSection = 20100, kDetailNotAProgram = 20101 };

// The address of `where.offset`-th byte of the COBOL program area named
// `where.cobol_symbol` in section `where.section_type` (0-3) of the module
// of `where.module_folder` and `where.module_name`, into `where.address`:
// 0; kBadArgument for a field missing or out of range; kNoAddress for a
// module not in the list; kSymbolNotFound for a name not in that section;
// kOffsetBeyondSymbol for an offset not below the area's size;
// kSystemFailure with a detail code for a missing section or a name that
// is a function, not a program area.
int32_t resolve_address(const ModuleList& modules, AddressDescriptor& where, uint64_t offset, int32_t& detail);

// The module of that folder and name (compared without regard to case), or null.
const ModuleRecord* find_module(const ModuleList& modules, const std::string& folder, const std::string& name);

// Copies of a module's object names: 0, kModuleNotFound or kNoObjectNames.
int32_t module_object_names(const ModuleList& modules, const std::string& folder, const std::string& name,
                            std::vector<std::string>& names);
// The COBOL program names of a module's code section: 0 or kModuleNotFound.
int32_t module_program_names(const ModuleList& modules, const std::string& folder, const std::string& name,
                             std::vector<std::string>& names);

}  // namespace faultreport
