// The inner operations of the item reader: checked bytes of one record,
// and the conversion of fine units into columns and lines.
#pragma once

#include <cstdint>

#include "forms/engine/formdefs/reading/definition_view.h"

namespace formdefs {

// A record's bytes up to the end of its section; every byte past that
// end reads as 0, and an empty record is one that lies in no section.
struct RecordBytes {
  const uint8_t* data = nullptr;
  uint32_t room = 0;

  bool present() const { return data != nullptr; }
  uint8_t b(uint32_t at) const { return at < room ? data[at] : 0; }
  uint16_t w(uint32_t at) const { return at + 2 <= room ? native16(data + at) : 0; }
};

// The record at `at` of `section`, when it starts inside it.
inline RecordBytes record_in(const SectionBytes& section, uint32_t at) {
  if (section.data == nullptr || at >= section.length) return {};
  return {section.data + at, section.length - at};
}
// The record a distance from the header names, when it lies in `section`.
inline RecordBytes record_from_header(const DefinitionView& view, const SectionBytes& section, uint32_t distance) {
  if (section.data == nullptr) return {};
  const uint8_t* at = view.header + distance;
  if (at < section.data || at >= section.data + section.length) return {};
  return record_in(section, static_cast<uint32_t>(at - section.data));
}

// Positions into columns and lines (`R` a section 13 record, or empty):
// 1, or -1 for a pitch the list does not know (positions left partly
// converted).
int32_t frmdgeom(FrmdItemElement& item, const DefinitionView& view, const RecordBytes& record);
// Width 1 into a line count by the item record of section 10: 1.
int32_t frmdlines(const DefinitionView& view, const RecordBytes& item_record, FrmdItemElement& item);
// The size code of an item text: the code in the high byte, the low byte
// of the text's +2 in the low byte.
uint16_t frmdsizecode(const RecordBytes& text);

}  // namespace formdefs
