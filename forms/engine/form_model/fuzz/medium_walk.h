// What the fuzz targets over media check of every medium they build: each
// scan and search reaches only the medium's own records.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "forms/engine/form_model/medium_scan.h"

namespace formengine::form_model {

// A failed check names its line before the abort.
inline void require(bool holds, int line = __builtin_LINE()) {
  if (holds) return;
  std::fprintf(stderr, "check of line %d failed\n", line);
  std::abort();
}

// Runs every scan and search over a medium; aborts when one leaves the medium's records.
inline void walk_medium(PMACSTBL* medium) {
  for (uint16_t kind : {0x8001, 0x8002, 0x8003}) {
    for (uint32_t n = 0; get_field(medium, kind) != nullptr; ++n) require(n <= medium->index_count + medium->figure_count);
  }
  for (uint16_t kind = 1; kind <= 7; ++kind) {
    while (PMedGroup* group = get_group(medium, kind)) {
      require(group->kind == kind);
      for (uint16_t kind_of_item : {1, 2})
        for (uint32_t n = 0; get_field(medium, kind_of_item) != nullptr; ++n) require(n < group->index_count);
      for (uint16_t f = 0; f < group->figure_count; ++f) require(get_field(medium, 3) != nullptr);
    }
  }
  void* found = nullptr;
  for (uint16_t i = 0; i < medium->index_count; ++i) {
    char name[9] = {};
    std::memcpy(name, medium->index[i].name, 8);
    search_name(&found, medium, name, 1);
    search_name(&found, medium, name, 2);
    if (const PMedItem* item = indexed_item(medium, medium->index[i]); item != nullptr && item->head.program_name)
      require(program_to_field(medium, item->head.program_name) != nullptr);
  }
  for (uint16_t g = 0; g < medium->group_count; ++g) {
    char name[9] = {};
    std::memcpy(name, medium->groups[g].name, 8);
    // A group without a name is found by its place alone.
    if (std::strspn(name, " ") < 8) require(search_name(&found, medium, name, 0) == 0);
    PMedGroup* group = nullptr;
    PMedIndex* index = nullptr;
    uint16_t count = 0;
    if (PMedGroupAt(&group, medium, medium->constants, g, &index, &count) == 0)
      require(PMedNextItem(medium, index, count, 0) != nullptr || count == 0 || index != nullptr);
  }
  while (PMedNextFreeFigure(medium) != nullptr) {
  }
}

}  // namespace formengine::form_model
