// Drawing items: the entries of the drawing item list as class-2 index
// entries and 160-byte records of kind 9.
#include <cstring>

#include "forms/engine/form_model/definition_parts.h"
#include "forms/engine/form_model/field_items.h"

namespace formengine::form_model {
namespace {

constexpr uint32_t kDrawingData = 28;

// The class code of a drawing type byte; 0 for a type that is no drawing.
uint8_t class_code(uint8_t type) {
  switch (type) {
    case 4: return 112;
    case 8: return 96;
    case 16: return 80;
    case 32: return 32;
    case 64: return 64;
    case 128: return 16;
    default: return 0;
  }
}

// Colour codes of the three low bits of a drawing's colour byte.
constexpr uint8_t kDrawingColours[8] = {0x11, 0x08, 0x10, 0x07, 0x0F, 0x0B, 0x03, 0x04};

// The initial value of a drawing item filled from the record: records of
// 20, 24 and 28 bytes (their length byte) with bit 7 of byte 17 name an
// entry of the value pool (header 336) by its distance from the pool, at
// 18 (20 bytes) or 20; the value's length is the item's (the record's 14).
const uint8_t* initial_value(const DefinitionView& d, uint32_t data, uint32_t length) {
  const uint8_t size = d.u8(data);
  auto pool = d.section(336);
  if ((size != 20 && size != 24 && size != 28) || (d.u8(data + 17) & 0x80) == 0 || !pool) return nullptr;
  return d.at(*pool + d.u16(data + (size == 20 ? 18 : 20)), length > 0 ? length : 1);
}

}  // namespace

std::optional<std::vector<DrawingEntry>> drawing_entries(const DefinitionView& d) {
  std::vector<DrawingEntry> out;
  auto list = d.section(168);
  if (!list) return out;
  for (uint32_t at = *list, ordinal = 0;; at += kFieldEntrySize, ++ordinal) {
    if (!d.has(at, 2)) return std::nullopt;
    if (d.u16(at) == 0xFFFF) return out;
    if (!d.has(at, kFieldEntrySize)) return std::nullopt;
    uint16_t reference = d.u16(at + 6);
    if ((reference & 0x8000) != 0) continue;
    auto data = drawing_record(d, reference);
    if (!data || !d.has(*data, kDrawingData)) return std::nullopt;
    uint8_t code = class_code(d.u8(*data + 2));
    if (code == 0) continue;
    if (out.size() == UINT16_MAX) return std::nullopt;
    out.push_back({d.at(at, 6), *data, code, ordinal});
  }
}

void fill_drawing(PMACSTBL* t, const DefinitionView& d, const DrawingEntry& e, uint16_t record, PMedIndex* index) {
  PMedItem* item = drawing_at(t, record);
  PMedItemHead& h = item->head;
  h.kind = kItemDrawing;
  h.count = 1;
  h.occurrences[0] = -1;
  h.pitch = kDefaultPitch;
  h.name_address = reinterpret_cast<const char*>(e.name);
  std::memcpy(h.name, e.name, 6);
  const uint32_t data = e.data;
  const bool twips = twips_geometry(d);
  const int32_t line = d.u16(data + 4), column = d.u16(data + 6);
  const int32_t height = d.u16(data + 8), width = d.u16(data + 10);
  h.line = twips ? line * kUnitsPerTwip + 4 : line * 10 + 10;
  h.column = twips ? column * kUnitsPerTwip : column * 10 + 10;
  const uint8_t flags = d.u8(data + 3);
  // Data of kind 1 is filled from the program record.
  if ((flags & 3) == 1) {
    h.length = d.u16(data + 14);
    h.data_offset = d.u16(data + 12);
    h.initial_value = initial_value(d, data, h.length);
  }
  // The tail's template, then the drawing's own values.
  PMedDrawingTail& tail = item->drawing;
  tail.class_code = e.class_code;
  uint8_t attribute = 0x80;
  const uint8_t sub_kind = flags & 3;
  if (t->constants->level > 1 && (sub_kind == 1 || sub_kind == 2)) attribute |= static_cast<uint8_t>(sub_kind - 1);
  attribute |= flags & 0x50;
  tail.attribute = attribute;
  tail.flags117 = d.u8(data + 24) & 7;
  for (int i = 0; i < 3; ++i) tail.colour[i] = d.u8(data + 25 + i);
  const int32_t unit = twips ? kUnitsPerTwip : 10;
  const int32_t geometry[4] = {line, column, height, width};
  for (int i = 0; i < 4; ++i) tail.geometry[i] = geometry[i] * unit;
  tail.values[3] = -1;
  const uint8_t colour = d.u8(data + 16);
  if ((colour & 0x80) != 0)
    tail.colour_word = kColourGiven | ((colour & 0x08) != 0 ? 0 : kDrawingColours[colour & 7]);
  set_index_entry(index, e.name, record, kIndexDrawing, 0);
}

}  // namespace formengine::form_model
