// Locating the item entries and attribute records of the field list, and
// the table an item type chooses.
#include "forms/engine/form_model/field_items.h"

#include <cstring>

namespace formengine::form_model {

// Turns the references in the definition's list entries into offsets, and item type bytes into
// table choices. field_entry goes from a list entry through its item entry to the attribute
// record, whose type byte choose_item later maps to a table, kind and sub-kind. data_record,
// drawing_record and extension_data follow the other references, and header byte 33 bit 0 decides
// how each one is scaled.
std::optional<FieldEntry> field_entry(const DefinitionView& d, uint32_t at, bool* bad) {
  if (!d.has(at, kFieldEntrySize)) {
    *bad = true;
    return std::nullopt;
  }
  uint16_t reference = d.u16(at + 6);
  if ((reference & 0x8000) == 0) return std::nullopt;  // a group or drawing entry
  bool indexed = (d.h8(33) & 1) != 0;
  uint32_t item = reference & 0x7FFF;
  if (indexed) {
    auto base = d.section(176);
    if (!base) return *bad = true, std::nullopt;
    // Indexed references count 16-bit units: 0x8005 gives 5, so the item entry starts 10 bytes
    // into the section.
    item = *base + item * 2;
  }
  if (!d.has(item, 16)) return *bad = true, std::nullopt;
  // The attribute record: a byte offset within its section (header 180)
  // with indexed references, as formdefs keeps it; else from the header.
  uint32_t attributes = d.u16(item);
  if (indexed) {
    auto base = d.section(180);
    if (!base) return *bad = true, std::nullopt;
    attributes += *base;
  }
  if (!d.has(attributes, 3)) return *bad = true, std::nullopt;
  uint8_t length = d.u8(attributes);
  // The length must cover the type byte at 2, so anything below 3 is refused.
  if (length < 3 || !d.has(attributes, length)) return *bad = true, std::nullopt;
  // The name points into the definition, which must outlive the entry; ordinal stays 0 until
  // walk_field_list sets it.
  FieldEntry entry{d.at(at, 6), item, attributes, length, d.u8(attributes + 2)};
  entry.reference = reference & 0x7FFF;
  return entry;
}

void set_index_entry(PMedIndex* index, const uint8_t* name, uint16_t record, uint8_t item_class, uint8_t selector) {
  std::memset(index->name, ' ', 8);
  std::memcpy(index->name, name, 6);
  // Stops at the first nonzero byte from the end, so a zero between letters stays.
  for (int i = 5; i >= 0 && index->name[i] == '\0'; --i) index->name[i] = ' ';
  index->item = record;
  index->item_class = item_class;
  index->selector = selector;
}

// Only the section's start is checked, so callers test the result with has or at before reading.
std::optional<uint32_t> data_record(const DefinitionView& d, uint16_t reference) {
  const bool indexed = (d.h8(33) & 1) != 0;
  const uint32_t at = reference & 0x7FFFu;
  if ((reference & 0x8000) != 0) {
    auto base = d.section(332);
    if (!base) return std::nullopt;
    return *base + (indexed ? at * 2 : at);
  }
  if (!indexed) return reference;
  auto base = d.section(184);
  if (!base) return std::nullopt;
  return *base + reference * 2u;
}

std::optional<uint32_t> drawing_record(const DefinitionView& d, uint16_t reference) {
  auto base = d.section(192);
  if (!base) return std::nullopt;
  return *base + ((d.h8(33) & 1) != 0 ? (reference & 0x7FFFu) * 2 : reference & 0x7FFFu);
}

std::optional<uint32_t> extension_data(const DefinitionView& d, const FieldEntry& e) {
  uint16_t reference = d.u16(e.item + 2);
  if ((d.h8(33) & 1) == 0 || (reference & 0x8000) == 0) return std::nullopt;
  auto base = d.section(332);
  if (!base) return std::nullopt;
  uint32_t at = *base + (reference & 0x7FFFu) * 2;
  // 34 bytes reach the end of the 16-bit value at 32, the last one extension_entry reads.
  if (!d.has(at, 34) || (d.u8(at + 2) & 0x20) == 0) return std::nullopt;
  return at;
}

ItemChoice choose_item(uint8_t t) {
  // kItemTables is one past the end of convert_field_item's selector table, so this choice must
  // not be passed there.
  ItemChoice none{kItemTables, 0, 0, false};
  if (t == 0) return none;
  // Tested before the low nibble, else type 6 would go to selector 4.
  if (t < 16) return {kTableSelector0, kItemLayout, 0, false};
  bool literal = (t & 0xF0) == 0x40 && (t & 0x0F) != 14;
  switch (t & 0x0F) {
    case 0: case 1: return {kTableSelector0, kItemText, 1, literal};
    case 2: case 3: return {kTableSelector0, kItemText, static_cast<uint8_t>(t & 0x0F), literal};
    case 4: return {kTableSelector0, kItemText, 4, literal};
    case 11: case 12: case 13:
      // Literal 0x4C gives sub-kind 6, while 0x3C gives 4.
      return {kTableSelector0, kItemText, static_cast<uint8_t>(literal ? (t & 0x0F) - 6 : 4), literal};
    case 6: return {kTableSelector4, kItemSelector4, 0, false};
    case 7: return {kTableSelector8, kItemSelector8, 0, false};
    case 8: case 9: return {kTableSelector1, kItemSelector1, 0, false};
    case 10: return {kTableSelector2, kItemSelector2, 0, false};
    case 14: return {kTableSelector16, kItemSelector16, 0, false};
    default: return none;  // 5 and 15
  }
}

}  // namespace formengine::form_model
