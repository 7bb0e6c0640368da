// The key list handed to the sort library: each key of the program's key
// description with its offset, length, order and the engine's type code.
#include <cstddef>

#include "sort/statements/statement_context.h"

namespace sortstatements {

uint8_t key_order_code(uint8_t order) {
  if (order == 0) return 0x10;
  if (order == 1) return 0x20;
  if ((order >= 16 && order <= 19) || (order >= 32 && order <= 34) || (order >= 48 && order <= 50)) return 255;
  return 0;
}

uint8_t key_type_code(uint8_t item_type, bool is_unsigned, uint8_t code_set, bool registry_library,
                      bool big_endian, bool collating_table) {
  const bool ebcdic = code_set == CODE_SET_MAKER || code_set == CODE_SET_MAKER_LATIN;
  const bool unicode = code_set == CODE_SET_UNICODE;
  switch (item_type) {
    case 1: return is_unsigned ? 173 : 199;
    case 2: return is_unsigned ? 198 : 194;
    case 8: return 197;
    case 12: case 46: return 162;
    case 13: return 164;
    case 14: return 165;
    case 15: return 163;
    case 16: case 17: return 195;
    case 64: return 194;
    case 136: return 193;
    case 28: case 44: case 129: case 130: case 146: case 192:
      if (collating_table && item_type != 28 && item_type != 44) return 202;
      if (ebcdic) return 177;
      return unicode && registry_library ? 215 : 161;
    case 132: case 148:
      if (ebcdic) return 177;
      if (unicode) return big_endian ? 214 : 213;
      return 161;
    case 138: case 164: case 165: case 224: return 255;
    default: return 0;
  }
}

SortKeyList* build_key_list(const Statement& s, bool registry_library) {
  const SortKeyDescription& description = s.keys();
  uint32_t count = description.key_count > 0 ? static_cast<uint32_t>(description.key_count) : 0;
  auto* list = static_cast<SortKeyList*>(
      run_unit_memory(s.rcb(), static_cast<uint32_t>(offsetof(SortKeyList, keys) + count * sizeof(SortKeyEntry))));
  if (list == nullptr) return nullptr;
  list->count = count;
  const auto* items = reinterpret_cast<const SortKeyItem*>(reinterpret_cast<const uint8_t*>(&description) +
                                                           description.items_offset);
  const bool big_endian = (s.area->national_flags & 0x20) != 0;
  for (uint32_t i = 0; i < count; ++i) {
    const SortKeyItem& item = items[i];
    SortKeyEntry& key = list->keys[i];
    key.offset = item.position - 1;
    key.length = item.length;
    key.order = key_order_code(item.order);
    key.type = key_type_code(item.item_type, (item.flags & kSortKeyUnsigned) != 0, s.code_set(), registry_library,
                             big_endian, s.block->collating_table != nullptr);
    if (key.type == 202) key.collating_table = s.block->collating_table;
  }
  return list;
}

}  // namespace sortstatements
