#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/debug_info/statements/section_table.h"

#include <cstring>

#include "debugger/engine/debug_info/reader/qdi_format.h"
#include "debugger/engine/entries/records/counted_texts.h"

namespace debugengine {
namespace {

constexpr uint32_t kRecordHead = 56;  // up to the section list's offset

// The size of the entry at `entry`, of which `room` bytes lie in the
// record (at least the 8 every entry has). A named entry's name length is
// read only when its 12-byte head lies there; without it the head alone
// already runs past the room.
uint32_t entry_size(const uint8_t* entry, uint32_t room) {
  switch (get_u16(entry)) {
    case 1: case 2: case 3: case 11: case 12: case 13: case 14:
      return room < 12 ? 12 : 12 + pad4(get_u16(entry + 8));
    case 4: case 10: return 16;
    case 5: return 20;
    default: return 8;
  }
}

// The first entry of one node's table that `match` accepts, or null. Every
// entry, and every name in it, lies inside the program record.
template <typename Match>
const uint8_t* find_in_node(prg_node* node, Match match) {
  const uint8_t* record = node->info_ref == 0 ? nullptr : dbi_area_span(node, node->info_ref, kRecordHead);
  if (record == nullptr) return nullptr;
  const int32_t record_length = get_s32(record);
  const uint32_t count = get_u32(record + 48);
  uint32_t at = get_u32(record + 52);
  if (record_length <= 0 || dbi_area_span(node, node->info_ref, static_cast<uint32_t>(record_length)) == nullptr)
    return nullptr;
  const auto length = static_cast<uint32_t>(record_length);
  for (uint32_t i = 0; i < count && at != 0; ++i) {
    if (at > length || length - at < 8) return nullptr;
    const uint8_t* entry = record + at;
    uint32_t size = entry_size(entry, length - at);
    if (size > length - at) return nullptr;
    if (match(entry)) return entry;
    at += size;
  }
  return nullptr;
}

// From the program (language 1) or its unit's root up the parent chain.
template <typename Match>
const uint8_t* find_entry(prg_node* program, Match match) {
  prg_node* node = program->language == 1 ? program : prg_root(program);
  for (;;) {
    if (const uint8_t* entry = find_in_node(node, match)) return entry;
    if (node->level == 0) return nullptr;
    node = node->parent;
  }
}

}  // namespace

int16_t rec_find_section_number(prg_node* program, const counted_text* name) {
  if (name == nullptr) return 0;
  const uint8_t* entry = find_entry(program, [name](const uint8_t* at) {
    const uint16_t kind = get_u16(at);
    return (kind == 2 || kind == 11) && get_u16(at + 8) >= name->length &&
           std::memcmp(at + 12, text_bytes(name), name->length) == 0;
  });
  return entry == nullptr ? 0 : get_s16(entry + 2);
}

uint16_t rec_storage_entry(prg_node* program, int16_t number, counted_text** name, uint32_t* value) {
  if (name != nullptr) *name = nullptr;
  if (value != nullptr) *value = 0;
  const uint8_t* entry = find_entry(program, [number](const uint8_t* at) { return get_s16(at + 2) == number; });
  if (entry == nullptr) return kNoStorageEntry;
  // The entries have kinds 1 to 15; a damaged one past them is an entry of
  // no usable kind (0), never one of this lookup's own answers 32 and 100.
  const uint16_t stored = get_u16(entry);
  const uint16_t kind = stored <= 15 ? stored : 0;
  const bool named = kind <= 3 || (kind >= 11 && kind <= 14);
  if (named && kind != 0 && name != nullptr) {
    *name = txt_make(kSessionPool, get_u16(entry + 8), entry + 12);
    if (*name == nullptr) return kStorageNoMemory;
  }
  if ((kind == 4 || kind == 10) && value != nullptr) *value = get_u32(entry + (kind == 4 ? 8 : 12));
  return kind;
}

}  // namespace debugengine
