// Figures of the figure list: lines, boxes and shapes, outside any group
// (free figures) or assigned to one by the figure-group list.
#include <cstring>

#include "forms/engine/media/definition_parts.h"

namespace formengine::media {
namespace {

// Colour codes of the low four bits of a colour byte below level 129.
constexpr uint8_t kEarlyColours[7] = {0x11, 0x08, 0x10, 0x07, 0x0F, 0x0B, 0x03};

// The upper four bits of the type choose the kind; the lower four hold the line style and are
// ignored here. 0 means no known kind, which figure_entry_usable takes as a reason to skip the
// entry.
uint8_t figure_kind(uint8_t type) {
  switch (type & 0xF0) {
    case 0x00: return kFigureLine;
    case 0x10: return kFigureShape;  // box
    case 0x30: return kFigureLine;   // line of the second form
    case 0x40: return kFigureShape;
    default: return 0;
  }
}

// From level 129 on a colour is always given: bit 0x80 marks a five-bit palette number, otherwise
// six bits are kept. Below that level bit 0x80 says whether there is a colour at all, so 0x82
// gives entry 2 of the table, 0x10, with the given mark. Low values 7 to 15 keep the mark with
// colour 0.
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
  // 231 is 0xE7, yet 0xE7 as input lies outside the accepted range and gives 0.
  if ((code >= 0xE0 && code <= 0xE6) || code == 0xF0 || code == 0xF6) return code;
  return code == 0xF7 ? 231 : 0;
}

}  // namespace

// A missing section or a zero count is a valid empty list; no value comes back only when the
// entries would run past the data. Callers must keep the two apart.
std::optional<FigureList> figure_list(const DefinitionView& d) {
  auto list = d.section(200);
  const uint16_t count = d.h16(94);
  if (!list || count == 0) return FigureList{};
  if (!d.has(*list, uint32_t{count} * kFigureEntrySize)) return std::nullopt;
  return FigureList{*list, count};
}

// Types 0x20 to 0x2F pass the limit of 80 but have no kind, so they are refused as well.
bool figure_entry_usable(const DefinitionView& d, uint32_t entry) {
  const uint8_t type = d.u8(entry);
  return type < 80 && figure_kind(type) != 0;
}

bool figure_in_group(const DefinitionView& d, uint32_t entry) { return (d.u8(entry + 1) & 0x04) != 0; }

// Expects an entry already found usable and inside the data. Several fields are set only for
// certain types, so the others keep what the record held before.
void fill_figure(PMedFigure* f, const DefinitionView& d, uint32_t entry, uint8_t level) {
  const uint8_t type = d.u8(entry);
  PMedItemHead& h = f->head;
  PMedFigureTail& g = f->drawing;
  h.kind = figure_kind(type);
  h.count = 1;
  h.occurrences[0] = -1;
  h.pitch = kDefaultPitch;
  const int32_t unit = twips_geometry(d) ? kUnitsPerTwip : 10;
  for (int i = 0; i < 4; ++i) g.coordinates[i] = d.u16(entry + 4 + 2 * i) * unit;
  const uint8_t style = type & 0x0F;
  g.line_style = style >= 1 && style <= 3 ? style : 0;
  const uint16_t width = d.u16(entry + 12);
  // A line of the first form knows two widths only, 30 and 60, so a stored 5 becomes 60. Other
  // types scale the stored width, and a zero leaves the field untouched.
  if ((type & 0xF0) == 0x00) g.line_width = 0x80000000u | (width <= 1 ? 30u : 60u);
  else if (width != 0) g.line_width = 0x80000000u | (uint32_t{width} * kUnitsPerTwip);
  const uint16_t colour = colour_word(d.u8(entry + 3), level);
  g.line_colour = colour;
  // A box has a single colour byte, which serves both its outline and its fill.
  if ((type & 0xF0) == 0x10) {
    g.fill_pattern = fill_pattern(d.u8(entry + 2));
    g.fill_colour = colour;
  }
  if ((type & 0xF0) == 0x40) {
    g.shape_code = d.u8(entry + 14);
    g.shape_flags = d.u8(entry + 15) & 0x0F;
    for (int i = 0; i < 4; ++i) g.corners[i] = d.u16(entry + 16 + 2 * i) * unit;
  }
}

// Must apply the same tests as fill_free_figures, or the count and the entries filled would
// disagree.
uint16_t count_free_figures(const DefinitionView& d, const FigureList& list) {
  uint16_t n = 0;
  for (uint16_t i = 0; i < list.count; ++i) {
    const uint32_t entry = list.at + i * kFigureEntrySize;
    if (figure_entry_usable(d, entry) && !figure_in_group(d, entry)) ++n;
  }
  return n;
}

void fill_free_figures(PMACSTBL* t, const DefinitionView& d, const FigureList& list) {
  uint16_t next = 0;
  // Stopping at figure_count keeps the writes inside the table. The constants must already hold
  // the level, since it decides how colours are read.
  for (uint16_t i = 0; i < list.count && next < t->figure_count; ++i) {
    const uint32_t entry = list.at + i * kFigureEntrySize;
    if (figure_entry_usable(d, entry) && !figure_in_group(d, entry))
      fill_figure(&t->figures[next++], d, entry, t->constants->level);
  }
}

}  // namespace formengine::media
