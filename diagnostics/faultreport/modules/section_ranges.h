// The four section ranges of a module record, from its image's sections
// and, for a module without a ".bss" section, from its programs'
// uninitialised areas.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "diagnostics/faultreport/modules/module_record.h"

namespace faultreport {

struct SectionLengths {
  uint64_t start[kSectionCount];  // absolute; 0 for none
  uint64_t length[kSectionCount];
};

// One program ID's symbols (kind 1) or one function (kind 2) while an
// image is read; values by the symbol kinds of the compiler's names (areas
// 0-3 absolute, sizes 4-7).
struct ProgramRecord {
  std::string name;
  SymbolKind kind = SymbolKind::kCobolProgram;
  bool present[8] = {};
  uint64_t value[8] = {};
  uint64_t raw_value = 0;
};

// Sets the ranges; false when the module has COBOL programs but lacks its
// code, data or read-only range (the module is then dropped).
bool set_section_ranges(ModuleRecord& record, const SectionLengths& sections,
                        const std::vector<ProgramRecord>& programs);

}  // namespace faultreport
