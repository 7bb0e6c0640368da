#include "diagnostics/faultreport/modules/section_ranges.h"

#include <algorithm>

#include "debugger/target/index/symbol_names.h"

namespace faultreport {

namespace {

void set_range(SectionEntry& entry, uint64_t start, uint64_t end) {
  entry.present = true;
  entry.start = start;
  entry.end = end;
}

bool has_range(const SectionLengths& sections, int32_t type) {
  return sections.start[type] != 0 && sections.length[type] != 0;
}

}  // namespace

bool set_section_ranges(ModuleRecord& record, const SectionLengths& sections,
                        const std::vector<ProgramRecord>& programs) {
  bool cobol = std::any_of(programs.begin(), programs.end(),
                           [](const ProgramRecord& program) { return program.kind == SymbolKind::kCobolProgram; });
  if (cobol && (!has_range(sections, kSectionCode) || !has_range(sections, kSectionData) ||
                !has_range(sections, kSectionReadOnly)))
    return false;
  for (int32_t type = 0; type < kSectionCount; ++type) {
    uint64_t start = sections.start[type];
    uint64_t length = sections.length[type];
    if (start == 0 && length == 0) continue;
    if (type == kSectionUninitialised && (start == 0 || length == 0)) continue;  // half a .bss gives none
    set_range(record.sections[type], start, length == 0 ? start : start + length - 1);
  }
  if (sections.start[kSectionUninitialised] != 0 || sections.length[kSectionUninitialised] != 0) return true;

  // No .bss: the programs' uninitialised areas make one, cut from .data.
  uint64_t lowest = UINT64_MAX;
  uint64_t highest = 0;
  for (const ProgramRecord& program : programs) {
    if (program.kind != SymbolKind::kCobolProgram || !program.present[dbgtarget::kSymBssStart] ||
        !program.present[dbgtarget::kSymBssSize])
      continue;
    uint64_t start = program.value[dbgtarget::kSymBssStart];
    uint64_t size = program.value[dbgtarget::kSymBssSize];
    lowest = std::min(lowest, start);
    highest = std::max(highest, size == 0 ? start : start + size - 1);
  }
  if (lowest == UINT64_MAX) return true;
  set_range(record.sections[kSectionUninitialised], lowest,
            sections.length[kSectionData] == 0 ? lowest : highest);
  if (record.sections[kSectionData].present) record.sections[kSectionData].end = lowest - 1;
  return true;
}

}  // namespace faultreport
