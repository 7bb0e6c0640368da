/*
 * Resolves an address in two separate steps: first to a module and one of its sections, then to a
 * program area inside that section. Both walk linked lists and change nothing in them. The module
 * is stored as soon as its ranges match, so it can be set even when the section search then fails.
 */
#include "debugger/target/queries/section_search.h"

namespace dbgtarget {

namespace {

bool in_range(const address_range& range, uint64_t address) {
  // Both bounds are inclusive, and a range of 0 to 0 counts as empty.
  return range.first <= address && address <= range.last && !(range.first == 0 && range.last == 0);
}

}  // namespace

int32_t tgt_find_section(lmentry* first, uint64_t address, lmentry** module, int32_t* section, int32_t* detail) {
  if (address == 0) return kTgtNoModule;
  for (lmentry* entry = first; entry != nullptr; entry = entry->next) {
    bool held = false;
    for (const address_range& range : entry->ranges) held = held || in_range(range, address);
    if (!held) continue;
    *module = entry;
    for (int32_t type = 0; type < kSectCount; ++type) {
      const section_group& group = entry->groups[type];
      if (!group.present) {
        *detail = 22500;
        return kTgtSystemCall;
      }
      if (group.first <= address && address <= group.last) {
        *section = type;
        return 0;
      }
    }
    // The first module whose ranges hold the address settles the search; later ones are not tried.
    return kTgtNoProgram;
  }
  return kTgtNoModule;
}

int32_t tgt_find_program(const section_group& group, uint64_t address, const char** program_id, uint32_t* offset,
                         int32_t* detail) {
  if (group.areas == nullptr) {
    *detail = 22501;
    return kTgtSystemCall;
  }
  const pgmarea* holder = nullptr;
  // The walk stops at the first area that starts beyond the address, so it relies on areas sorted
  // by ascending start.
  for (const pgmarea* area = group.areas; area != nullptr && area->start <= address; area = area->next) holder = area;
  // The size bound is exclusive: an area at 0x1000 of size 0x20 holds 0x101F but not 0x1020.
  if (holder == nullptr || address - holder->start >= holder->size) return kNoProgramArea;
  *program_id = holder->program_id;
  *offset = static_cast<uint32_t>(address - holder->start);
  return 0;
}

}  // namespace dbgtarget
