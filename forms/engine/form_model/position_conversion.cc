// Positions from line and column numbers to 1/7200 inch: a table of line
// bottoms and character pitches, then every item and figure moved onto it.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "forms/engine/form_model/definition_conversion.h"
#include "forms/engine/form_model/field_items.h"
#include "forms/engine/session/pending_parts.h"

namespace formengine::form_model {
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

// A point given as line and column times 10, counted from 0: the bottom
// of its line less 1, and the column at the line's character pitch.
void move_point(int32_t* line, int32_t* column, const std::vector<LineStop>& stops) {
  const LineStop& here = stop(stops, *line / 10 + 1);
  const int32_t columns = *column / 10;
  *line = clamp(here.bottom - 1);
  *column = clamp(int64_t{here.pitch} * columns);
}

// An extent of lines times 10 from the top of the 0-based line `line`.
int32_t lines_extent(const std::vector<LineStop>& stops, int32_t line, int32_t lines10) {
  return clamp(stop(stops, line + lines10 / 10).bottom - stop(stops, line).bottom);
}

int32_t tail32(const uint8_t* tail, size_t record_offset) {
  int32_t value;
  std::memcpy(&value, tail + (record_offset - 112), 4);
  return value;
}

void move_figure(PMedFigure& f, const std::vector<LineStop>& stops) {
  int32_t* c = f.drawing.coordinates;
  if (f.head.kind == kFigureShape) {
    move_point(&c[1], &c[0], stops);
    move_point(&c[3], &c[2], stops);
  } else {
    move_point(&c[0], &c[1], stops);
    move_point(&c[2], &c[3], stops);
  }
}

int32_t columns_extent(int32_t columns10) { return clamp(int64_t{columns10} * kDefaultPitch / 10); }

// Drawing items keep line, column, height and width (from 0, times 10) at
// 128 to 140: the top of the line, the column, and both extents.
void move_drawing_extent(PMedItem& item, const std::vector<LineStop>& stops) {
  uint8_t* tail = item.large;
  const int32_t line = tail32(tail, 128) / 10;
  put_tail32(tail, 128, clamp(stop(stops, line).bottom));
  put_tail32(tail, 132, clamp(int64_t{stop(stops, line + 1).pitch} * (tail32(tail, 132) / 10)));
  put_tail32(tail, 136, lines_extent(stops, line, tail32(tail, 136)));
  put_tail32(tail, 140, columns_extent(tail32(tail, 140)));
}

// Selector-16 items keep their height and width at 116 and 120; `line` is
// the item's line (1-based).
void move_selector16_extent(PMedItem& item, const std::vector<LineStop>& stops, int32_t line) {
  uint8_t* tail = item.large;
  put_tail32(tail, 116, lines_extent(stops, line - 1, tail32(tail, 116)));
  put_tail32(tail, 120, columns_extent(tail32(tail, 120)));
}

// Groups: start and height from lines to the tops of lines.
void move_groups(PMACSTBL* t, const std::vector<LineStop>& stops, bool equal_pitches) {
  for (uint16_t i = 0; i < t->group_count; ++i) {
    PMedGroup& g = t->groups[i];
    if (g.geometry_given != 0) continue;
    if ((g.placement & 1) != 0) {
      if (!equal_pitches) g.flags31 |= 1;
      g.height = clamp(stop(stops, g.height).bottom);
    } else {
      const int32_t first = g.start;
      g.start = clamp(stop(stops, first - 1).bottom);
      g.height = clamp(stop(stops, first - 1 + g.height).bottom - stop(stops, first - 1).bottom);
    }
  }
}

int32_t text_pitch(const PMedItem& item, const LineStop& line) {
  const PMedTextTail& text = item.text;
  uint8_t sub = text.sub_kind & 0x0F;
  if ((text.word160 & kTextCustomPitch) != 0) return sub == 3 ? text.pitch3 : text.pitch2;
  if (sub == 3 || (text.attr163 & 0x20) != 0) return kDefaultPitch;
  return line.pitch;
}

// A level-2 group's figures stand relative to the group, which the body
// layout places in 1/7200 inch.
void relative_to_group(PMedFigure& f, int32_t start) {
  int32_t* c = f.drawing.coordinates;
  const int first = f.head.kind == kFigureShape ? 1 : 0;
  c[first] = clamp(int64_t{c[first]} - start);
  c[first + 2] = clamp(int64_t{c[first + 2]} - start);
}

}  // namespace

std::vector<int64_t> line_bottoms(const PMACSTBL* t) {
  const int32_t lines = t->constants->lines > 0 ? t->constants->lines : 0;
  std::vector<int64_t> bottoms(static_cast<size_t>(lines) + 1);
  for (int32_t i = 1; i <= lines; ++i)
    bottoms[static_cast<size_t>(i)] = bottoms[static_cast<size_t>(i) - 1] + line_pitch(t, i - 1);
  return bottoms;
}

int32_t convert_positions(PMACSTBL* t) {
  PMedConst* c = t->constants;
  if ((c->definition_flags & kPositionsAbsolute) != 0) return 0;
  if (allocation_fault("medium_positions")) return -1;
  int32_t lines = c->lines > 0 ? c->lines : 0;
  const std::vector<int64_t> bottoms = line_bottoms(t);
  std::vector<LineStop> stops(static_cast<size_t>(lines) + 1);
  int32_t default_pitch = c->char_pitch != 0 ? c->char_pitch : kDefaultPitch;
  stops[0] = {0, default_pitch};
  for (int32_t i = 1; i <= lines; ++i) {
    int32_t raw = t->line_table != nullptr ? t->line_table[i - 1] : 0;
    int32_t pitch = c->source == kSourceFormdefs ? ((raw & 0x80000000) != 0 ? 600 : 720) : default_pitch;
    stops[static_cast<size_t>(i)] = {bottoms[static_cast<size_t>(i)], pitch};
  }
  c->definition_flags |= kPositionsAbsolute;
  c->line1_height = static_cast<uint16_t>(lines > 0 ? stops[1].bottom : 0);
  c->height = clamp(stops.back().bottom);
  c->width = clamp(int64_t{lines > 0 ? stops[1].pitch : default_pitch} * c->columns);
  bool equal_pitches = true;
  for (int32_t i = 1; i < lines; ++i) equal_pitches = equal_pitches && line_pitch(t, i) == line_pitch(t, 0);
  move_groups(t, stops, equal_pitches);
  if ((c->flags & kFlagTwips) != 0) return 0;
  c->flags |= kFlagTwips;
  for (int table = 0; table < kItemTables; ++table) {
    for (uint16_t i = 0; i < t->item_counts[table]; ++i) {
      PMedItem* item = item_at(t, table, i);
      int32_t pitch = item->head.kind == kItemText ? text_pitch(*item, stop(stops, item->head.line / 10))
                                                   : kDefaultPitch;
      item->head.pitch = pitch;
      const int32_t line = item->head.line / 10;
      move_item(item->head, stops, item->head.kind == kItemSelector16, pitch);
      if (item->head.kind == kItemSelector16) move_selector16_extent(*item, stops, line);
    }
  }
  for (uint16_t i = 0; i < t->drawing_count; ++i) {
    PMedItem* item = drawing_at(t, i);
    item->head.pitch = kDefaultPitch;
    move_item(item->head, stops, true, kDefaultPitch);
    move_drawing_extent(*item, stops);
  }
  for (uint16_t i = 0; i < t->figure_count; ++i) move_figure(t->figures[i], stops);
  for (uint16_t g = 0; g < t->group_count; ++g) {
    PMedGroup& group = t->groups[g];
    for (uint16_t i = 0; i < group.figure_count; ++i) {
      move_figure(group.figures[i], stops);
      if (group.level2_kind != 0) relative_to_group(group.figures[i], group.start);
    }
  }
  return 0;
}

}  // namespace formengine::form_model
