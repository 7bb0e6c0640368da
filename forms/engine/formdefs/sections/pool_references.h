// What the pool collectors share: the table of references, its sort, and
// the walk over the converted item list.
#pragma once

#include <cstdint>
#include <functional>

#include "forms/engine/formdefs/fields/section_access.h"
#include "forms/engine/formdefs/sections/pools.h"

namespace formdefs {

// Adds a reference; false when the table is full.
bool add_reference(PoolWork* work, const PoolReference& reference);

// Sorts the collected references by the offset they hold (then, when
// `by_length`, by the length), in the output's byte order.
void sort_references(PoolWork* work, uint8_t native, bool by_length);

// The offset a reference holds.
inline uint16_t held_offset(const PoolReference& reference, uint8_t native) {
  return load16(reference.offset_field, native);
}

// Which references share the value of the one before them in sorted order.
enum class Sharing { kSameOffset, kSameField, kSameFieldOrOffset };

// Walks the sorted references: one that shares the previous value gets the
// previous reference's new offset; every other one goes to `place` with the
// offset it held, which converts the value, writes the new offset into the
// reference and returns 0, warning bits or a negative code (which ends the
// walk). The OR of the results.
int32_t place_sorted(PoolWork* work, uint8_t native, Sharing sharing,
                     const std::function<int32_t(const PoolReference&, uint16_t)>& place);

// One entry of the converted item list, with what it addresses.
struct ItemEntry {
  uint8_t* entry;          // 16 bytes of output section 9
  uint8_t* record;         // its item record in output section 10; null when outside
  uint32_t record_room;    // bytes of section 10 from the record on
  uint8_t type;            // the record's byte 2 (0 without a record)
  uint8_t* reference;      // the field holding the text or attribute reference
  bool addresses_text;     // section 11, else an attribute record of section 14
  uint32_t attribute;      // byte offset of that attribute record
};

// Calls `visit` for every entry of the converted item list up to its
// 0xFFFF entry.
void for_each_item(const ConvSettings* settings, FormDefContext* context, const PoolWork* work,
                   const std::function<void(const ItemEntry&)>& visit);

// The output section `j` (entry 100 + j), writable.
struct OutputSection {
  uint8_t* data;
  uint32_t length;
  uint8_t* at(uint32_t offset, uint32_t width) const {
    return data != nullptr && offset <= length && width <= length - offset ? data + offset : nullptr;
  }
};
// The output section `j` of the context; empty when it holds none.
inline OutputSection output_section(FormDefContext* context, int j) {
  const SectionEntry& entry = context->entries[kOutputEntryBase + j];
  return {entry.data, entry.data == nullptr ? 0u : entry.length};
}

}  // namespace formdefs
