// PRTPAGE's page list: items "a", "a-b", "a-" and "-b" separated by commas,
// each within 1 to the highest page that PRTPAGEDGT!!! allows.
#include <cstring>
#include <optional>
#include <string_view>

#include "forms/engine/printerinfo/table_operations.h"

namespace printerinfo {
namespace {

constexpr int32_t kPageDigits = 141;
constexpr size_t kListLimit = 511;

std::optional<uint32_t> page_number(std::string_view digits, uint32_t highest) {
  if (digits.empty()) return std::nullopt;
  uint32_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint32_t>(c - '0');
    if (value > highest) return std::nullopt;  // also keeps long digit runs from wrapping
  }
  return value;
}

void mark(uint8_t* map, uint32_t page) { map[page / 8] = static_cast<uint8_t>(map[page / 8] | (0x80 >> (page % 8))); }

}  // namespace

int32_t pinf_page_ranges(PrintInfTbl* table, const char* list) {
  const int32_t digits = table->codes[kPageDigits];
  const uint32_t highest = digits == 4 ? 9999 : digits == 5 ? 99999 : 999;
  std::string_view rest(list, strnlen(list, kListLimit));
  static thread_local uint8_t map[kPageMapSize];
  std::memset(map, 0, sizeof map);
  bool any = false;
  while (true) {
    const size_t comma = rest.find(',');
    const std::string_view item = rest.substr(0, comma);
    const size_t minus = item.find('-');
    if (minus != std::string_view::npos && item.find('-', minus + 1) != std::string_view::npos) {
      // A second minus sign drops the item.
    } else {
      std::optional<uint32_t> first;
      std::optional<uint32_t> last;
      if (minus == std::string_view::npos) {
        first = last = page_number(item, highest);
      } else {
        const std::string_view a = item.substr(0, minus);
        const std::string_view b = item.substr(minus + 1);
        first = a.empty() ? std::optional<uint32_t>(1) : page_number(a, highest);
        last = b.empty() ? std::optional<uint32_t>(highest) : page_number(b, highest);
        if (a.empty() && b.empty()) first.reset();
      }
      if (first && last && *first >= 1 && *first <= *last) {
        for (uint32_t page = *first; page <= *last; ++page) mark(map, page);
        map[0] |= 0x80;
        any = true;
      }
    }
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  if (!any) return -1;
  std::memcpy(table->page_map, map, sizeof map);
  return 0;
}

}  // namespace printerinfo
