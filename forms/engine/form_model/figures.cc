// Figures of the figure list: lines, boxes and shapes, outside any group
// (free figures) or assigned to one by the figure-group list.
#include <cstring>

#include "forms/engine/form_model/definition_parts.h"

namespace formengine::form_model {
namespace {

// Colour codes of the low four bits of a colour byte below level 129.
constexpr uint8_t kEarlyColours[7] = {0x11, 0x08, 0x10, 0x07, 0x0F, 0x0B, 0x03};

uint8_t figure_kind(uint8_t type) {
  switch (type & 0xF0) {
    case 0x00: return kFigureLine;
    case 0x10: return kFigureShape;  // box
    case 0x30: return kFigureLine;   // line of the second form
    case 0x40: return kFigureShape;
    default: return 0;
  }
}

uint16_t colour_word(uint8_t colour, uint8_t level) {
  if (level >= 129) {
    if ((colour & 0x80) != 0) return static_cast<uint16_t>(kColourGiven | kColourPalette | (colour & 0x1F));
    return static_cast<uint16_t>(kColourGiven | (colour & 0x3F));
  }
  if ((colour & 0x80) == 0) return 0;
  const uint8_t low = colour & 0x0F;
  return static_cast<uint16_t>(kColourGiven | (low <= 6 ? kEarlyColours[low] : 0));
}

// The fill pattern codes a box keeps; 0xF7 gives 231, anything else none.
uint8_t fill_pattern(uint8_t code) {
  if ((code >= 0xE0 && code <= 0xE6) || code == 0xF0 || code == 0xF6) return code;
  return code == 0xF7 ? 231 : 0;
}

// The record lengths formdefs defines for the figure list.
bool known_length(uint8_t length) {
  switch (length) {
    case 10: case 12: case 16: case 30: case 32: case 42: return true;
    default: return false;
  }
}

// The prefix before the records: class 16 and 17 definitions whose header
// byte 36 has bit 3 keep a 4-byte head and 8 bytes per its first byte.
uint32_t prefix_size(const DefinitionView& d, uint32_t list) {
  const uint8_t definition_class = d.h8(9);
  if ((definition_class != 16 && definition_class != 17) || (d.h8(36) & 0x08) == 0) return 0;
  return 4 + 8u * d.u8(list);
}

}  // namespace

std::optional<FigureList> figure_list(const DefinitionView& d) {
  auto list = d.section(200);
  const uint16_t count = d.h16(94);
  FigureList figures;
  if (!list || count == 0) return figures;
  uint32_t at = *list + prefix_size(d, *list);
  figures.records.reserve(count);
  for (uint16_t i = 0; i < count; ++i) {
    const uint8_t length = d.u8(at);
    if (!d.has(at, 1) || !known_length(length) || !d.has(at, length)) return std::nullopt;
    figures.records.push_back(at);
    at += length;
  }
  return figures;
}

bool figure_entry_usable(const DefinitionView& d, uint32_t record) {
  const uint8_t type = d.u8(record + 2);
  return d.u8(record) >= 12 && type < 80 && figure_kind(type) != 0;
}

bool figure_in_group(const DefinitionView& d, uint32_t record) { return (d.u8(record + 1) & 0x04) != 0; }

void fill_figure(PMedFigure* f, const DefinitionView& d, uint32_t record, uint8_t level) {
  const uint8_t length = d.u8(record);
  const uint8_t type = d.u8(record + 2);
  PMedItemHead& h = f->head;
  PMedFigureTail& g = f->drawing;
  h.kind = figure_kind(type);
  h.count = 1;
  h.occurrences[0] = -1;
  h.pitch = kDefaultPitch;
  const int32_t unit = twips_geometry(d) ? kUnitsPerTwip : 10;
  for (int i = 0; i < 4; ++i) g.coordinates[i] = d.u16(record + 4 + 2 * i) * unit;
  const uint8_t style = type & 0x0F;
  g.line_style = style >= 1 && style <= 3 ? style : 0;
  const uint16_t width = length >= 16 ? d.u16(record + 12) : 0;
  if ((type & 0xF0) == 0x00) g.line_width = 0x80000000u | (width <= 1 ? 30u : 60u);
  else if (width != 0) g.line_width = 0x80000000u | (uint32_t{width} * kUnitsPerTwip);
  const uint16_t colour = colour_word(d.u8(record + 3), level);
  g.line_colour = colour;
  const bool shaped = length == 30 || length == 42;
  if ((type & 0xF0) == 0x10 && length >= 16) {
    const uint8_t code = shaped ? d.u8(record + 14) : static_cast<uint8_t>(d.u16(record + 14) & 0xFF);
    g.fill_pattern = fill_pattern(code);
    g.fill_colour = colour;
  }
  if ((type & 0xF0) == 0x40) {
    if (shaped) {
      g.shape_code = d.u8(record + 15);
      g.shape_flags = d.u8(record + 16) & 0x0F;
    }
    const uint32_t corners = shaped ? 18 : length == 32 ? 16 : 0;
    if (corners != 0)
      for (int i = 0; i < 4; ++i) g.corners[i] = d.u16(record + corners + 2 * i) * unit;
  }
}

uint16_t count_free_figures(const DefinitionView& d, const FigureList& list) {
  uint16_t n = 0;
  for (uint32_t record : list.records)
    if (figure_entry_usable(d, record) && !figure_in_group(d, record)) ++n;
  return n;
}

void fill_free_figures(PMACSTBL* t, const DefinitionView& d, const FigureList& list) {
  uint16_t next = 0;
  for (uint32_t record : list.records) {
    if (next >= t->figure_count) break;
    if (figure_entry_usable(d, record) && !figure_in_group(d, record))
      fill_figure(&t->figures[next++], d, record, t->constants->level);
  }
}

}  // namespace formengine::form_model
