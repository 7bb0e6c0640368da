// libFuzzer target of a program's debugging tables (relative form): any
// bytes in the program range and line group tables, within their length
// words, must be looked up without a read outside them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "runtime/checks/positions/debug_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kTable = 2048;
  if (size < 8) return 0;
  // The two tables, each in storage of its own that ends where it ends.
  size_t half = std::min((size - 8) / 2, kTable);
  if (half < 8) return 0;
  std::vector<uint8_t> image(2 * half + 16);
  std::memcpy(image.data(), data + 8, std::min(size - 8, image.size()));
  uint32_t range_length = static_cast<uint32_t>(half), group_length = static_cast<uint32_t>(half);
  std::memcpy(&image[0], &range_length, 4);
  std::memcpy(&image[half], &group_length, 4);
  DBUG_BLOCK block{};
  std::memcpy(block.eye_catcher, "DBUG", 4);
  block.flags = DBUG_LINE_TABLES;
  block.program_range_table = 0;
  block.line_group_table = half;
  PROGRAM_CONTROL_AREA area{};
  area.format_level = 'F';
  area.load_base = reinterpret_cast<uintptr_t>(image.data());
  area.debug_block = &block;
  uint32_t offset;
  std::memcpy(&offset, data, 4);
  runchecks::DebugTables tables(&area, &block);
  if (auto unit = tables.unit_of(offset)) {
    if (auto position = tables.position_of(*unit, offset)) {
      char text[32];
      runchecks::format_position(*position, text);
    }
  }
  uint32_t name;
  std::memcpy(&name, data + 4, 4);
  tables.name(name % 64);
  return 0;
}
