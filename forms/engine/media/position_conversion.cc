// Positions from line and column numbers to 1/7200 inch: a table of line
// bottoms and character pitches, then every item and figure moved onto it.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "forms/engine/media/definition_conversion.h"
#include "forms/engine/session/pending_parts.h"

namespace formengine::media {
namespace {

struct LineStop {
  int64_t bottom;  // of the line; the previous stop is its top
  int32_t pitch;   // character pitch
};

// Definitions may give sizes whose products leave 32 bits: positions stop
// at the largest value rather than wrap.
int32_t clamp(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

int32_t line_pitch(const PMACSTBL* t, int32_t line) {
  return t->line_table != nullptr ? static_cast<int32_t>(static_cast<uint32_t>(t->line_table[line]) & 0x7FFFFFFF)
                                  : 1200;
}

const LineStop& stop(const std::vector<LineStop>& stops, int32_t line) {
  if (line < 0) return stops.front();
  if (line >= static_cast<int32_t>(stops.size())) return stops.back();
  return stops[static_cast<size_t>(line)];
}

void move_item(PMedItemHead& h, const std::vector<LineStop>& stops, bool top_of_line, int32_t pitch) {
  int32_t line = h.line / 10;
  int32_t column = h.column / 10;
  const LineStop& here = stop(stops, line);
  h.width = clamp(int64_t{h.width} * pitch / 10);
  h.line = clamp(top_of_line ? stop(stops, line - 1).bottom : here.bottom - 1);
  h.column = clamp(int64_t{here.pitch} * (column - 1));
}

int32_t text_pitch(const PMedItem& item, const LineStop& line) {
  const PMedTextTail& text = item.text;
  uint8_t sub = text.sub_kind & 0x0F;
  if ((text.word160 & 4) != 0) return sub == 3 ? text.pitch3 : text.pitch2;
  if (sub == 3 || (text.attr163 & 0x20) != 0) return kDefaultPitch;
  return line.pitch;
}

}  // namespace

int32_t convert_positions(PMACSTBL* t) {
  PMedConst* c = t->constants;
  if ((c->definition_flags & kPositionsAbsolute) != 0) return 0;
  if (allocation_fault("medium_positions")) return -1;
  int32_t lines = c->lines > 0 ? c->lines : 0;
  std::vector<LineStop> stops(static_cast<size_t>(lines) + 1);
  int32_t default_pitch = c->char_pitch != 0 ? c->char_pitch : kDefaultPitch;
  stops[0] = {0, default_pitch};
  for (int32_t i = 1; i <= lines; ++i) {
    int32_t raw = t->line_table != nullptr ? t->line_table[i - 1] : 0;
    int32_t pitch = c->source == kSourceFormdefs ? ((raw & 0x80000000) != 0 ? 600 : 720) : default_pitch;
    stops[static_cast<size_t>(i)] = {stops[static_cast<size_t>(i) - 1].bottom + line_pitch(t, i - 1), pitch};
  }
  c->definition_flags |= kPositionsAbsolute;
  c->line1_height = static_cast<uint16_t>(lines > 0 ? stops[1].bottom : 0);
  c->height = clamp(stops.back().bottom);
  c->width = clamp(int64_t{lines > 0 ? stops[1].pitch : default_pitch} * c->columns);
  if ((c->flags & kFlagTwips) != 0) return 0;
  c->flags |= kFlagTwips;
  for (int table = 0; table < kItemTables; ++table) {
    for (uint16_t i = 0; i < t->item_counts[table]; ++i) {
      PMedItem* item = item_at(t, table, i);
      int32_t pitch = item->head.kind == kItemText ? text_pitch(*item, stop(stops, item->head.line / 10))
                                                   : kDefaultPitch;
      item->head.pitch = pitch;
      move_item(item->head, stops, item->head.kind == kItemSelector16, pitch);
    }
  }
  for (uint16_t i = 0; i < t->drawing_count; ++i) {
    PMedItem* item = drawing_at(t, i);
    item->head.pitch = kDefaultPitch;
    move_item(item->head, stops, true, kDefaultPitch);
  }
  return 0;
}

}  // namespace formengine::media
