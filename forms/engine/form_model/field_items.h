// The items of a definition's field list: where each item entry and its
// attribute record lie, and which table and kind the item type chooses.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>

#include "forms/engine/form_model/access_table.h"
#include "forms/engine/form_model/definition_view.h"

namespace formengine::form_model {

struct FieldEntry {
  const uint8_t* name;      // 6 bytes
  uint32_t item;            // the item entry's offset (eight 16-bit words)
  uint32_t attributes;      // the attribute record's offset
  uint8_t attribute_length;
  uint8_t type;             // item type byte
  uint32_t ordinal = 0;     // the entry's place in the field list
  uint16_t reference = 0;   // the list entry's reference to the item entry (bit 15 cleared)
};

struct ItemChoice {
  int table;                // kItemTables: no record
  uint8_t kind;
  uint8_t sub_kind;
  bool literal;
};

// Walks the field list (header slot 164) until its end mark, calling `visit`
// for every item entry. false when an entry, item entry or attribute record
// lies outside the definition.
template <typename Visit>
bool walk_field_list(const DefinitionView& d, Visit&& visit);

// The field entry at `entry_offset`; none for a group or drawing entry (*bad set: one outside).
std::optional<FieldEntry> field_entry(const DefinitionView& d, uint32_t entry_offset, bool* bad);
// The item table, kind and sub-kind an item type byte makes; table kItemTables for none.
ItemChoice choose_item(uint8_t type);

// Fills one item record and its index entry from a field entry; -1 when the
// item's data lies outside the definition.
int32_t convert_field_item(PMACSTBL* table, const DefinitionView& d, const FieldEntry& entry,
                           const ItemChoice& choice, uint16_t record, PMedIndex* index,
                           const struct ConversionSession& session);

// Linked texts of a text field: the text table's entry of the item (header
// 528, 16-byte entries, their length at 776) gives the linked text (header
// 532 plus its value at 4: a 16-bit length, then from byte 4 the text) and
// the definition text (header 536 plus its value at 6). 0, or -1 when what
// the entry names lies outside the definition.
int32_t linked_texts(PMACSTBL* table, PMedItem* item, const DefinitionView& d, const FieldEntry& entry);

// The data record a 16-bit data reference names, as formdefs keeps them:
// with bit 15 a record of the data records (header 332; its low 15 bits in
// 16-bit units with indexed references, else in bytes); without it a text
// (header 184, in 16-bit units with indexed references, else a byte offset
// from the header).
std::optional<uint32_t> data_record(const DefinitionView& d, uint16_t reference);
// The data record of a drawing item list entry: a record of the drawing
// records (header 192), in 16-bit units with indexed references, else in
// bytes.
std::optional<uint32_t> drawing_record(const DefinitionView& d, uint16_t reference);

// The data record that carries an item's extension values (indexed
// references only, data reference bit 15, bit 5 of the record's byte 2).
std::optional<uint32_t> extension_data(const DefinitionView& d, const FieldEntry& entry);

inline constexpr uint32_t kFieldEntrySize = 8;

// A 32-bit value at a record offset (112 on) of an item's tail.
inline void put_tail32(uint8_t* tail, size_t record_offset, int32_t value) {
  std::memcpy(tail + (record_offset - 112), &value, 4);
}

// An index entry named by a list entry's 6 bytes (zero bytes at its end
// become spaces) for record `record` of its table.
void set_index_entry(PMedIndex* index, const uint8_t* name, uint16_t record, uint8_t item_class, uint8_t selector);

// Visits the entries in list order, each with its place in the list; a
// visit that gives false ends the walk with false.
template <typename Visit>
bool walk_field_list(const DefinitionView& d, Visit&& visit) {
  auto list = d.section(164);
  if (!list) return true;
  for (uint32_t at = *list;; at += kFieldEntrySize) {
    if (!d.has(at, 2)) return false;
    if (d.u16(at) == 0xFFFF) return true;
    bool bad = false;
    auto entry = field_entry(d, at, &bad);
    if (bad) return false;
    if (entry) entry->ordinal = (at - *list) / kFieldEntrySize;
    if (entry && !visit(*entry)) return false;
  }
}

}  // namespace formengine::form_model
