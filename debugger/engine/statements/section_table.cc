#include "debugger/engine/statements/section_table.h"

#include <cstring>

#include "debugger/engine/debuginfo/qdi_format.h"

namespace debugengine {
namespace {

constexpr uint32_t kRecordHead = 56;  // up to the section list's offset

uint32_t entry_size(const uint8_t* entry) {
  switch (get_u16(entry)) {
    case 1: case 2: case 3: case 11: case 12: case 13: case 14: return 12 + pad4(get_u16(entry + 8));
    case 4: case 10: return 16;
    case 5: return 20;
    default: return 8;
  }
}

// The number of the matching entry in one node's table, or 0.
int16_t find_in_node(prg_node* node, const counted_text* name) {
  const uint8_t* record = node->info_ref == 0 ? nullptr : dbi_area_span(node, node->info_ref, kRecordHead);
  if (record == nullptr) return 0;
  const int32_t record_length = get_s32(record);
  const uint32_t count = get_u32(record + 48);
  uint32_t at = get_u32(record + 52);
  if (record_length <= 0 || dbi_area_span(node, node->info_ref, static_cast<uint32_t>(record_length)) == nullptr)
    return 0;
  const auto length = static_cast<uint32_t>(record_length);
  for (uint32_t i = 0; i < count && at != 0; ++i) {
    // Every entry, and every name in it, lies inside the record.
    if (at > length || length - at < 12) return 0;
    const uint8_t* entry = record + at;
    uint16_t kind = get_u16(entry);
    uint32_t size = entry_size(entry);
    if (size > length - at) return 0;
    if ((kind == 2 || kind == 11) && get_u16(entry + 8) >= name->length &&
        std::memcmp(entry + 12, text_bytes(name), name->length) == 0)
      return get_s16(entry + 2);
    at += size;
  }
  return 0;
}

}  // namespace

int16_t rec_find_section_number(prg_node* program, const counted_text* name) {
  if (name == nullptr) return 0;
  prg_node* node = program->language == 1 ? program : prg_root(program);
  for (;;) {
    if (int16_t number = find_in_node(node, name)) return number;
    if (node->level == 0) return 0;
    node = node->parent;
  }
}

}  // namespace debugengine
