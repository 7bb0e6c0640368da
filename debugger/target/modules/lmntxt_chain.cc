#include "debugger/target/modules/lmntxt_chain.h"

#include "debugger/target/common/names.h"
#include "debugger/target/common/target_memory.h"

namespace dbgtarget {

namespace {

void free_entry(lmntxt* entry) {
  release(entry->loadname);
  release(entry->pathname);
  release(entry);
}

}  // namespace

bool push_lmntxt(lmntxt** chain, const char* load_name, const char* directory, const lmentry* module) {
  auto* entry = allocate_record<lmntxt>();
  if (entry == nullptr) return false;
  entry->loadname = copy_text(load_name);
  entry->pathname = directory == nullptr ? nullptr : copy_text(directory);
  if (entry->loadname == nullptr || (directory != nullptr && entry->pathname == nullptr)) {
    free_entry(entry);
    return false;
  }
  if (module != nullptr) {
    entry->dwTextStart = module->ranges[kSectText].first;
    entry->dwTextEnd = module->ranges[kSectText].last;
  }
  entry->next = *chain;
  *chain = entry;
  return true;
}

lmntxt* find_lmntxt(lmntxt* chain, const char* load_name) {
  for (; chain != nullptr; chain = chain->next)
    if (same_file_name(chain->loadname, load_name)) return chain;
  return nullptr;
}

uint32_t count_lmntxt(const lmntxt* chain) {
  uint32_t count = 0;
  for (; chain != nullptr; chain = chain->next) ++count;
  return count;
}

lmntxt** lmntxt_array(lmntxt** chain) {
  uint32_t count = count_lmntxt(*chain);
  auto** entries = static_cast<lmntxt**>(allocate_zeroed(sizeof(lmntxt*) * (count == 0 ? 1 : count)));
  if (entries == nullptr) return nullptr;
  uint32_t i = 0;
  while (*chain != nullptr) {
    lmntxt* entry = *chain;
    *chain = entry->next;
    entry->next = nullptr;
    entries[i++] = entry;
  }
  return entries;
}

void free_lmntxt_array(lmntxt** entries, uint32_t count) {
  if (entries == nullptr) return;
  for (uint32_t i = 0; i < count; ++i) free_entry(entries[i]);
  release(entries);
}

void free_lmntxt_chain(lmntxt* chain) {
  while (chain != nullptr) {
    lmntxt* next = chain->next;
    free_entry(chain);
    chain = next;
  }
}

}  // namespace dbgtarget
