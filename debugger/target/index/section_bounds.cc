#include "debugger/target/index/section_bounds.h"

#include <initializer_list>

#include "debugger/target/index/module_index.h"

namespace dbgtarget {

namespace {

void set_section(lmentry* module, int32_t type, uint64_t first, uint64_t last) {
  module->ranges[type] = {first, last};
  section_group& group = module->groups[type];
  group.present = 1;
  group.first = first;
  group.last = last;
}

// The span of the programs' uninitialised areas, when every area lies
// strictly inside (bss_first, bss_last); false when one breaks the rule or
// no program has such an area.
bool uninitialised_span(const ProgramSymbols* programs, uint64_t bss_first, uint64_t bss_last, uint64_t& lowest,
                        uint64_t& highest) {
  bool found = false;
  for (const ProgramSymbols* record = programs; record != nullptr; record = record->next) {
    if (!record->present[kSymBssStart] || !record->present[kSymBssSize]) continue;
    uint64_t start = record->value[kSymBssStart];
    uint64_t end = start + record->value[kSymBssSize] - 1;
    if (!(bss_first < start && end < bss_last)) return false;
    if (!found || start < lowest) lowest = start;
    if (!found || end > highest) highest = end;
    found = true;
  }
  return found;
}

}  // namespace

int32_t tgt_set_bounds(lmentry* module, const SectionSizes& sizes, const ProgramSymbols* programs) {
  if (module == nullptr) return kIndexDropped;
  if (module->program_count > 0) {
    for (int32_t type : {kSectText, kSectData, kSectRodata})
      if (sizes.start[type] == 0 || sizes.size[type] == 0) return kIndexDropped;
  }
  for (int32_t type = 0; type < kSectCount; ++type) {
    module->ranges[type] = {};
    module->groups[type].present = 0;
    module->groups[type].first = module->groups[type].last = 0;
  }
  for (int32_t type : {kSectText, kSectData, kSectRodata}) {
    uint64_t start = sizes.start[type];
    if (start != 0) set_section(module, type, start, sizes.size[type] == 0 ? start : start + sizes.size[type] - 1);
  }
  uint64_t bss = sizes.start[kSectBss], bss_size = sizes.size[kSectBss];
  if (bss != 0 && bss_size != 0) {
    set_section(module, kSectBss, bss, bss + bss_size - 1);
    return 0;
  }
  // The area starts are still relative to the load base here.
  uint64_t lowest = 0, highest = 0;
  uint64_t relative_bss = bss == 0 ? 0 : bss - module->load_base;
  if (!uninitialised_span(programs, relative_bss, relative_bss + bss_size - 1, lowest, highest)) return 0;
  lowest += module->load_base;
  highest += module->load_base;
  uint64_t last = sizes.size[kSectData] != 0 ? highest : lowest;
  set_section(module, kSectBss, lowest, last);
  if (module->groups[kSectData].present) {
    module->ranges[kSectData].last = lowest - 1;
    module->groups[kSectData].last = lowest - 1;
  }
  return 0;
}

}  // namespace dbgtarget
