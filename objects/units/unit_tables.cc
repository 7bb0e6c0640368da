/*
 * Lays a unit's class names out as a byte pool, then builds a handler table that stores offsets
 * into it, so a table holds only with the pool it was built from.
 */
#include "objects/units/unit_tables.h"

#include <cstring>

#include "objects/units/unit_names.h"
#include "runtime/core/objects/object_blocks.h"

namespace object_units {

std::vector<uint8_t> name_pool(const std::set<std::string>& names) {
  std::vector<uint8_t> pool = {'\0', 'C', 'C', 'B'};
  for (const std::string& name : names) {
    pool.push_back(static_cast<uint8_t>(name.size()));
    pool.insert(pool.end(), name.begin(), name.end());
  }
  return pool;
}

uint32_t pool_offset(const std::vector<uint8_t>& pool, std::string_view name, const std::string& owner) {
  // Offsets point at a name's length byte, and the first one follows the four eye-catcher bytes. A
  // 3-character name at 4 puts the next name at 8.
  for (size_t at = 4; at < pool.size(); at += 1 + pool[at]) {
    if (std::string_view(reinterpret_cast<const char*>(&pool[at + 1]), pool[at]) == name) {
      return static_cast<uint32_t>(at);
    }
  }
  definition_fault("no name " + std::string(name) + " in the pool of " + owner);
}

std::vector<uint8_t> handler_table(const std::vector<std::string>& declaratives, const std::vector<uint8_t>& pool,
                                   const std::string& owner) {
  std::vector<uint8_t> table;
  if (declaratives.empty()) return table;
  auto count = static_cast<uint32_t>(declaratives.size());
  table.assign(sizeof count + count * HANDLER_TABLE_ENTRY_BYTES, 0);
  std::memcpy(table.data(), &count, sizeof count);
  for (uint32_t d = 0; d < count; ++d) {
    uint8_t* entry = table.data() + sizeof count + d * HANDLER_TABLE_ENTRY_BYTES;
    uint32_t offset = pool_offset(pool, declaratives[d], owner), number = d + 1;
    // The table was zeroed when sized, so bytes 1 to 3 of an entry stay 0 beside the flags.
    entry[0] = HANDLER_FOR_INSTANCES;
    std::memcpy(entry + 4, &offset, sizeof offset);
    std::memcpy(entry + 8, &number, sizeof number);
  }
  return table;
}

}  // namespace object_units
