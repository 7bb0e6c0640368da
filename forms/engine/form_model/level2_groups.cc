// Level-2 groups of a bodies form from formdefs (layouts 3 and 4, flags
// bit 1): the head, the bodies and the tail of the list at header 520
// (its length at 772). Each record is an 8-byte head (its length at 0, the
// type at 2: 1 head, 2 body, 3 tail; the 4-character name at 4) and then
// 4-byte elements naming a field (flag byte 0, bit 7: an entry of the
// drawing item list; the entry at 2, as the group records name theirs).
// Every listed item takes the area code and the body number of its group;
// the groups are fixed on the areas of the form's body layout and take the
// group figures that lie in their areas. The body area is a grid of equal
// rows (its height shared out) and equal columns (the form's width shared
// out), the bodies numbered across the rows when the bodies layout flag is
// set, else down the columns.
#include <algorithm>
#include <cstring>

#include "forms/engine/form_model/definition_conversion.h"
#include "forms/engine/form_model/definition_parts.h"

namespace formengine::form_model {
namespace {

constexpr uint32_t kHead = 8;
constexpr uint32_t kElement = 4;

struct Level2Entry {
  uint32_t at;  // 0: a head or tail the header asks for, without a record
  uint16_t type;
  uint16_t length;
};

bool level2_form(const DefinitionView& d) {
  const uint8_t layout = d.h8(258) & 0x0F;
  return (d.h8(36) & 0x08) != 0 && (layout == 3 || layout == 4);
}

// The records of the list, each checked to lie inside it; records of
// another type make no group.
std::optional<std::vector<Level2Entry>> level2_entries(const DefinitionView& d) {
  std::vector<Level2Entry> out;
  auto list = d.section(520);
  if (!level2_form(d) || !list) return out;
  const uint32_t size = d.h16(772);
  if (!d.has(*list, size)) return std::nullopt;
  for (uint32_t at = 0; at + kHead <= size;) {
    const uint16_t length = d.u16(*list + at);
    if (length == 0xFFFF) break;
    if (length < kHead || length > size - at || (length - kHead) % kElement != 0) return std::nullopt;
    const uint16_t type = d.u16(*list + at + 2);
    if (type >= 1 && type <= 3) {
      if (out.size() == UINT16_MAX) return std::nullopt;
      out.push_back({*list + at, type, length});
    }
    at += length;
  }
  // A form without a head or tail of its own gets one where the header
  // counts one (header 396 bit 6 a page heading, bit 5 a page footing):
  // an entry without a record.
  const auto has = [&out](uint16_t type) {
    for (const Level2Entry& e : out)
      if (e.type == type) return true;
    return false;
  };
  const uint8_t h396 = d.h8(396);
  if ((h396 & 0x40) != 0 && !has(1)) out.push_back({0, 1, 0});
  if ((h396 & 0x20) != 0 && !has(3)) out.push_back({0, 3, 0});
  return out;
}

// The body area's grid: a layout without rows and columns (layout 4)
// stacks its bodies as rows; a grid too small for its bodies grows along
// the direction they are numbered in, so that every body has a cell.
struct BodyGrid {
  int32_t rows = 1, columns = 1;
  bool across = true;
  int32_t row_height = 0;

  explicit BodyGrid(const PMedConst& c) {
    const int32_t bodies = c.bodies > 0 ? c.bodies : 1;
    across = c.bodies_flag != 0;
    if (c.body_rows == 0 || c.body_columns == 0) {
      rows = bodies;
    } else {
      rows = c.body_rows;
      columns = c.body_columns;
      if (int64_t{rows} * columns < bodies) {
        if (across) rows = (bodies + columns - 1) / columns;
        else columns = (bodies + rows - 1) / rows;
      }
    }
    row_height = c.body_height / rows;
  }
  // The row and column of body n (from 1).
  int32_t row_of(uint16_t body) const { return across ? (body - 1) / columns : (body - 1) % rows; }
  int32_t column_of(uint16_t body) const { return across ? (body - 1) % columns : (body - 1) / rows; }
  // The body of a cell; 0 when no body has it.
  uint16_t body_at(int32_t row, int32_t column, int32_t bodies) const {
    const int64_t n = across ? int64_t{row} * columns + column + 1 : int64_t{column} * rows + row + 1;
    return n <= bodies ? static_cast<uint16_t>(n) : 0;
  }
};

// The area of the page a level-2 group takes, in 1/7200 inch (kept by the
// position conversion): the head above the body area, a body its row of
// the grid, the tail below the body area with one row's height.
void place_area(PMedGroup& g, const PMedConst& c, uint16_t type, uint16_t body) {
  const BodyGrid grid(c);
  g.placement = 0;
  g.geometry_given = 1;
  switch (type) {
    case 1: g.start = 0, g.height = c.body_top; break;
    case 2: {
      // A body past the grid (more bodies listed than counted) lies below it.
      const int64_t start = int64_t{c.body_top} + int64_t{grid.row_of(body)} * grid.row_height;
      g.start = static_cast<int32_t>(std::min<int64_t>(start, INT32_MAX));
      g.height = grid.row_height;
      break;
    }
    default: g.start = c.body_top + c.body_height, g.height = grid.row_height; break;
  }
}

// Where a figure lies: its top in 1/7200 inch (as given in twips geometry;
// else the figure stands on lines, times 10 and counted from 0, and its
// top is where the position conversion puts it, the bottom of its line
// less 1), and its left edge as a share of the form's width.
struct FigurePlace {
  int32_t top;
  int64_t left, width;
};

// `bottoms`: the lines' bottoms, empty in twips geometry.
FigurePlace figure_place(const PMedFigure& f, const PMedConst& c, const std::vector<int64_t>& bottoms) {
  const int32_t* xy = f.drawing.coordinates;
  const bool shape = f.head.kind == kFigureShape;
  const int32_t top = shape ? std::min(xy[1], xy[3]) : std::min(xy[0], xy[2]);
  const int64_t left = std::max(shape ? std::min(xy[0], xy[2]) : std::min(xy[1], xy[3]), 0);
  if (bottoms.empty()) return {top, left, c.width};
  const size_t line = std::min<size_t>(static_cast<size_t>(std::max(top, 0) / 10 + 1), bottoms.size() - 1);
  return {static_cast<int32_t>(std::min<int64_t>(bottoms[line] - 1, INT32_MAX)), left, int64_t{c.columns} * 10};
}

// Which area a figure lies in: 1 the head, 2 a body (its number in
// `body`), 3 the tail, 0 a cell of the grid that no body has.
uint16_t figure_area(const FigurePlace& at, const PMedConst& c, uint16_t* body) {
  const BodyGrid grid(c);
  *body = 0;
  if (at.top < c.body_top) return 1;
  if (at.top >= c.body_top + c.body_height || grid.row_height <= 0) return 3;
  const int32_t row = std::min((at.top - c.body_top) / grid.row_height, grid.rows - 1);
  const int32_t column =
      at.width > 0 ? static_cast<int32_t>(std::min<int64_t>(at.left * grid.columns / at.width, grid.columns - 1)) : 0;
  *body = grid.body_at(row, column, c.bodies > 0 ? c.bodies : 1);
  return *body != 0 ? 2 : 0;
}

// The figures of the definition a level-2 group takes: without a
// figure-group list, every group figure that lies in its area. In twips
// geometry they are made relative to the group's start here; figures on
// lines are made so after the position conversion has moved them.
std::vector<PMedFigure> area_figures(const DefinitionView& d, const PMedConst& c, const std::vector<int64_t>& bottoms,
                                     const PMedGroup& g, uint16_t type) {
  std::vector<PMedFigure> out;
  auto figures = figure_list(d);
  if (d.section(320) || !figures) return out;
  const bool twips = twips_geometry(d);
  for (uint32_t record : figures->records) {
    if (!figure_entry_usable(d, record) || !figure_in_group(d, record)) continue;
    PMedFigure f{};
    fill_figure(&f, d, record, c.level);
    uint16_t body = 0;
    if (figure_area(figure_place(f, c, bottoms), c, &body) != type || (type == 2 && body != g.body_repeat)) continue;
    if (twips) {
      int32_t* xy = f.drawing.coordinates;
      const int first = f.head.kind == kFigureShape ? 1 : 0;
      xy[first] -= g.start;
      xy[first + 2] -= g.start;
    }
    f.head.area_code = g.level2_kind;
    f.head.body_number = g.body_repeat;
    out.push_back(f);
  }
  return out;
}

}  // namespace

std::optional<uint16_t> count_level2_groups(const DefinitionView& d) {
  auto entries = level2_entries(d);
  if (!entries) return std::nullopt;
  return static_cast<uint16_t>(entries->size());
}

PartResult build_level2_groups(PMACSTBL* t, const DefinitionView& d, const ListPlaces& places, uint16_t first) {
  auto entries = level2_entries(d);
  if (!entries || first + entries->size() != t->group_count) return PartResult::kOutside;
  static constexpr struct { uint16_t kind; uint8_t area; } kTypes[4] = {{0, 0}, {2, 128}, {4, 64}, {6, 32}};
  uint16_t bodies = 0;
  const std::vector<int64_t> bottoms =
      twips_geometry(d) || entries->empty() ? std::vector<int64_t>{} : line_bottoms(t);
  for (size_t i = 0; i < entries->size(); ++i) {
    const Level2Entry& e = (*entries)[i];
    PMedGroup& g = t->groups[first + i];
    place_area(g, *t->constants, e.type, static_cast<uint16_t>(e.type == 2 ? bodies + 1 : 0));
    g.kind = kTypes[e.type].kind;
    g.level2_kind = kTypes[e.type].area;
    g.body_repeat = e.type == 2 ? ++bodies : 0;
    std::memset(g.name, ' ', 8);
    if (e.at == 0) {
      std::memcpy(g.name, e.type == 1 ? "HEAD" : "TAIL", 4);
    } else {
      const uint16_t tail = d.u16(e.at + 6);
      const char name[4] = {static_cast<char>(d.u8(e.at + 4)), static_cast<char>(d.u8(e.at + 5)),
                            static_cast<char>(tail >> 8), static_cast<char>(tail & 0xFF)};
      for (int k = 0; k < 4; ++k) g.name[k] = name[k] != 0 ? name[k] : ' ';
    }
    std::vector<int32_t> listed;
    for (uint32_t at = e.at + kHead; at + kElement <= e.at + e.length; at += kElement) {
      const bool drawing = (d.u8(at) & 0x80) != 0;
      const int64_t place = list_place(d, d.u16(at + 2), drawing);
      const std::vector<int32_t>& list = drawing ? places.drawings : places.fields;
      if (place >= 0 && static_cast<size_t>(place) < list.size() && list[place] >= 0) listed.push_back(list[place]);
    }
    const std::vector<PMedFigure> figures = area_figures(d, *t->constants, bottoms, g, e.type);
    if (listed.size() > UINT16_MAX || figures.size() > UINT16_MAX) return PartResult::kOutside;
    if (allocate_group_tables(&g, static_cast<uint16_t>(listed.size()), static_cast<uint16_t>(figures.size()), 0) != 0)
      return PartResult::kNoMemory;
    for (size_t n = 0; n < figures.size() && n < g.figure_count; ++n) g.figures[n] = figures[n];
    t->constants->counts[7] = static_cast<uint16_t>(t->constants->counts[7] + g.figure_count);  // 166
    for (size_t n = 0; n < listed.size() && n < g.index_count; ++n) {
      g.index[n] = t->index[listed[n]];
      if (PMedItem* item = indexed_item(t, g.index[n])) {
        item->head.area_code = g.level2_kind;
        item->head.body_number = g.body_repeat;
      }
    }
  }
  return PartResult::kDone;
}

void mark_field_group_figures(PMACSTBL* t, const DefinitionView& d) {
  const PMedConst& c = *t->constants;
  if (!level2_form(d) || (c.flags & 2) == 0) return;
  static constexpr uint8_t kAreaCodes[4] = {0, 128, 64, 32};
  const std::vector<int64_t> bottoms = twips_geometry(d) ? std::vector<int64_t>{} : line_bottoms(t);
  for (uint16_t i = 0; i < t->group_count; ++i) {
    PMedGroup& g = t->groups[i];
    if (g.level2_kind != 0 || std::memcmp(g.name, c.field_group, 8) != 0) continue;
    for (uint16_t n = 0; n < g.figure_count; ++n) {
      PMedFigure& f = g.figures[n];
      uint16_t body = 0;
      f.head.area_code = kAreaCodes[figure_area(figure_place(f, c, bottoms), c, &body)];
      f.head.body_number = body;
    }
    return;
  }
}

}  // namespace formengine::form_model
