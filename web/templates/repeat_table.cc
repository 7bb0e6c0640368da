/*
 * Keeps each name once in a list, its values joined in one text, and finds names through a hash
 * index whose keys are views of the names in that list. List and index must therefore change
 * together: an index entry may not outlive its list element. Adding takes the new list element
 * back when the index cannot hold it, and lookups hand out pointers to the elements themselves.
 */
#include "web/templates/repeat_table.h"

#include <list>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "web/services/keyed_list.h"

namespace websub {

// A name's values one after another in one text, with where each ends.
struct RepeatName {
  std::string name;
  std::string bytes;
  // Values "ab", "" and "cde" give bytes "abcde" and ends 2, 2, 5.
  std::vector<uint32_t> ends;
};

struct RepeatTable {
  std::list<RepeatName> names;  // in the order added; elements never move
  std::unordered_map<std::string_view, std::list<RepeatName>::iterator> index;
};

RepeatTable* repeat_table_create() { return new (std::nothrow) RepeatTable; }

void repeat_table_destroy(RepeatTable* table) { delete table; }

int32_t repeat_table_add(RepeatTable* table, std::string_view name, std::string_view value) {
  if (name.size() >= size_t(kKeyedListLimit)) return WBSUB_LIST_KEY_TOO_LONG;
  if (value.size() >= size_t(kKeyedListLimit)) return WBSUB_LIST_VALUE_TOO_LONG;
  try {
    auto found = table->index.find(name);
    if (found == table->index.end()) {
      table->names.push_back(RepeatName{std::string(name), {}, {}});
      auto last = std::prev(table->names.end());
      try {
        found = table->index.emplace(std::string_view(last->name), last).first;
      } catch (...) {
        table->names.pop_back();
        throw;
      }
    }
    RepeatName& entry = *found->second;
    // Room for the end is made before the bytes are appended, so that push_back below cannot throw
    // and leave bytes without an end.
    if (entry.ends.size() == entry.ends.capacity()) entry.ends.reserve(entry.ends.size() * 2 + 16);
    entry.bytes.append(value);
    entry.ends.push_back(uint32_t(entry.bytes.size()));
  } catch (const std::bad_alloc&) {
    return WBSUB_LIST_NO_MEMORY;
  }
  return 0;
}

int32_t repeat_table_delete(RepeatTable* table, std::string_view name) {
  auto found = table->index.find(name);
  if (found == table->index.end()) return 1;
  auto entry = found->second;
  // The index goes first, while the name its key views still exists; `entry` was copied because
  // this erase invalidates `found`.
  table->index.erase(found);
  table->names.erase(entry);
  return 0;
}

const RepeatName* repeat_table_name(const RepeatTable* table, std::string_view name) {
  if (table == nullptr) return nullptr;
  auto found = table->index.find(name);
  return found == table->index.end() ? nullptr : &*found->second;
}

bool repeat_name_value(const RepeatName* entry, int32_t n, std::string_view* value, int32_t* count) {
  *count = 0;
  if (entry == nullptr) return false;
  *count = int32_t(entry->ends.size());
  if (n < 1 || size_t(n) > entry->ends.size()) return false;
  // A value starts where the one before it ends: with ends 2, 2, 5, n = 3 starts at 2 and takes 3
  // bytes.
  const uint32_t begin = n == 1 ? 0 : entry->ends[size_t(n - 2)];
  *value = std::string_view(entry->bytes).substr(begin, entry->ends[size_t(n - 1)] - begin);
  return true;
}

bool repeat_table_has_names(const RepeatTable* table) { return table != nullptr && !table->names.empty(); }

void release_repeat_table(WBSUB_INTERNAL_AREA* area) {
  repeat_table_destroy(static_cast<RepeatTable*>(area->WBSUB_REPEAT_TABLE));
  area->WBSUB_REPEAT_TABLE = nullptr;
}

}  // namespace websub
