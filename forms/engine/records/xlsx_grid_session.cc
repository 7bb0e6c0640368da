// The sheet grid of a session's page: decided once per printed page of
// XLSX output, computed from the current form's fields by the form's
// layout kind, kept as the grid text for the XLSX device.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "forms/engine/form_model/access_table.h"
#include "forms/engine/records/records.h"
#include "forms/engine/records/xlsx_grid.h"
#include "forms/engine/result/log_glue.h"
#include "forms/engine/session/pending_parts.h"
#include "forms/engine/session/printer_keys.h"

namespace formengine {
namespace {

constexpr uint8_t kStreamXlsx = 6;
constexpr uint8_t kGridMade = 1;
// kGridMade and kGridTaken are separate bits of page_flags, both inside the 0x0F mask that
// zqccm440_xlsCellDef tests.
constexpr uint8_t kGridTaken = 4;
constexpr int32_t kFixedColumn = 144;
// Drops the top bit of a line table entry and leaves the height.
constexpr uint32_t kHeightMask = 0x7FFFFFFF;

// A value that does not start with a digit counts as absent, while "0" is a real zero. Reading
// stops at the first other character, so "12x" gives 12.
int32_t setting(const Zelct* s, const char* keyword, int32_t absent) {
  char value[16] = {};
  printerinfo_index::text(s->printer_info, keyword, value, sizeof value);
  if (value[0] < '0' || value[0] > '9') return absent;
  int32_t n = 0;
  // The bound on n is tested before a digit is added, so the result stays below 10,000,000 and
  // cannot overflow.
  for (const char* p = value; *p >= '0' && *p <= '9' && n < 1000000; ++p) n = n * 10 + (*p - '0');
  return n;
}

// The settings are read once and kept in the grid state. A base height of 0 has a meaning of its
// own: make_grid then takes the form's line height.
void read_settings(const Zelct* s, XlsxGridState& g) {
  if (g.settings_read != 0) return;
  g.cell_base_w = setting(s, "XLSXBASEX!!!", 960);
  g.cell_base_h = setting(s, "XLSXBASEY!!!", 360);
  g.cell_min_w = setting(s, "XLSXCUSTX!!!", 144);
  g.cell_min_h = setting(s, "XLSXCUSTY!!!", 144);
  g.settings_read = 1;
}

GridField grid_field(const form_model::PMedItem& item) {
  GridField f{};
  f.column = item.head.column;
  f.line = item.head.line;
  const bool text = item.head.kind == form_model::kItemText;
  f.own_position = item.head.kind == form_model::kItemSelector16 || item.head.kind == form_model::kItemDrawing ||
                   (text && item.text.extension != nullptr);
  // The character size (tenths of a point) is the field's height.
  f.height = text ? item.text.size * 10 : 0;
  return f;
}

struct Edges {
  std::vector<int32_t> x, y;
  void add(const form_model::PMedItem* item) {
    // An index entry that yields no item adds no edge.
    if (item == nullptr) return;
    int32_t ex = 0, ey = 0;
    field_edges(grid_field(*item), &ex, &ey);
    x.push_back(ex);
    y.push_back(ey);
  }
};

void form_fields(form_model::PMACSTBL* t, Edges* e) {
  for (uint16_t i = 0; i < t->index_count; ++i) e->add(form_model::indexed_item(t, t->index[i]));
}

// Groups are matched by the address of their partition, so group.partition must point into the
// table's own partition array. Fields of a group with no partition do not count here.
void partition_fields(form_model::PMACSTBL* t, const form_model::PMedPartition* p, Edges* e) {
  for (uint16_t g = 0; g < t->group_count; ++g) {
    const form_model::PMedGroup& group = t->groups[g];
    if (group.partition != p || group.index == nullptr) continue;
    for (uint16_t i = 0; i < group.index_count; ++i) e->add(form_model::indexed_item(t, group.index[i]));
  }
}

GridPartition partition_line(const form_model::PMedPartition& p, int32_t first, int32_t last) {
  GridPartition line{};
  std::memcpy(line.name, p.name, sizeof line.name);
  line.first_row = first;
  line.last_row = last;
  return line;
}

// The grid by the form's layout kind; false for a form without one.
bool make_grid(const XlsxGridState& g, form_model::PMACSTBL* t, SheetGrid* grid) {
  const form_model::PMedConst* c = t->constants;
  const uint8_t kind = c->form_kind;
  // The first line's height stands for the whole form: an entry of 1,200 gives 240. Without a line
  // table or lines it is 0, which the fixed grid below refuses.
  const int32_t line_height = t->line_table != nullptr && c->lines > 0
                                  ? static_cast<int32_t>(static_cast<uint32_t>(t->line_table[0]) & kHeightMask) / 5
                                  : 0;
  const int32_t width = c->width / 5, height = c->height / 5;
  grid->base_w = g.cell_base_w;
  grid->base_h = g.cell_base_h != 0 ? g.cell_base_h : line_height;
  if ((kind & (0x01 | 0x04 | 0x20)) != 0) {
    Edges e;
    form_fields(t, &e);
    // The form's own width and height go in as edges, so that the cells run on to the form's end
    // after the last field.
    e.x.push_back(width);
    e.y.push_back(height);
    grid->columns = cells_from_edges(e.x, grid->base_w, g.cell_min_w);
    grid->rows = cells_from_edges(e.y, grid->base_h, g.cell_min_h);
    return true;
  }
  const bool partitioned = c->partitions != 0 && t->partitions != nullptr;
  // The value 8 must match exactly, while 0x40 and 0x80 are tested as bits. A 0x80 form without
  // partitions falls through to the fixed grid.
  if ((kind & 0x40) != 0 || kind == 8 || ((kind & 0x80) != 0 && partitioned)) {
    Edges all;
    const uint16_t count = partitioned ? c->partitions : 0;
    // Columns are shared by the whole sheet, so the fields of the partitions are gathered before
    // any column is made.
    for (uint16_t p = 0; p < count; ++p) partition_fields(t, &t->partitions[p], &all);
    if (count == 0) form_fields(t, &all);
    all.x.push_back(width);
    grid->columns = cells_from_edges(all.x, grid->base_w, g.cell_min_w);
    for (uint16_t p = 0; p < count; ++p) {
      Edges own;
      partition_fields(t, &t->partitions[p], &own);
      // Rows start again from 0 in each partition, and its own height closes them.
      own.y.push_back(t->partitions[p].height / 5);
      const std::vector<int32_t> rows = cells_from_edges(own.y, grid->base_h, g.cell_min_h);
      // Rows are numbered from 1 across the partitions: after a first one of 2 rows, a second of 9
      // takes rows 3 to 11.
      const int32_t first = static_cast<int32_t>(grid->rows.size()) + 1;
      grid->rows.insert(grid->rows.end(), rows.begin(), rows.end());
      grid->partitions.push_back(partition_line(t->partitions[p], first, static_cast<int32_t>(grid->rows.size())));
    }
    // Without partitions the edges gathered from the whole form also give the rows.
    if (count == 0) {
      all.y.push_back(height);
      grid->rows = cells_from_edges(all.y, grid->base_h, g.cell_min_h);
    }
    return true;
  }
  if ((kind & 0x80) != 0) {
    // With a line height of 0 the row loop below would not end.
    if (line_height <= 0) return false;
    grid->base_w = kFixedColumn;
    grid->base_h = line_height;
    // The test includes the end itself, so a height of 2,400 with lines of 240 gives 11 rows, one
    // past the form.
    for (int64_t sum = 0; sum <= height; sum += line_height) grid->rows.push_back(line_height);
    for (int64_t sum = 0; sum <= width; sum += kFixedColumn) grid->columns.push_back(kFixedColumn);
    for (uint16_t p = 0; p < c->partitions && t->partitions != nullptr; ++p) {
      const int32_t rows = (t->partitions[p].height / 5 + line_height - 1) / line_height;
      grid->partitions.push_back(partition_line(t->partitions[p], 1, rows));
    }
    return true;
  }
  return false;
}

}  // namespace

// Text points into the block behind the handle, so both are cleared together; a second call then
// frees nothing.
void xlsx_grid_free(Ditbl* ditbl) {
  XlsxGridState& g = ditbl->xlsx_grid;
  if (g.text_handle != nullptr) ExZqMemSpdel(g.text_handle);
  g.text_handle = nullptr;
  g.text = nullptr;
  g.text_size = 0;
}

}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqccm441_xlsCellAutoMake(ZqErrCtx* ctx, Zelct* s) {
  XlsxGridState& g = s->ditbl->xlsx_grid;
  read_settings(s, g);
  form_model::PMACSTBL* t = current_access_table(s);
  // Without a form there is no grid; the result is 1, which the caller does not treat as an error.
  if (t == nullptr || t->constants == nullptr) return 1;
  SheetGrid grid;
  if (!make_grid(g, t, &grid)) return 1;
  const std::string text = grid_text(grid);
  // The count before the text is 16 bits: a grid that does not fit it is
  // refused rather than cut.
  if (text.size() > UINT16_MAX) {
    // The same result code as for a failed allocation below; the step name tells them apart.
    set_error(ctx, result_code("21", 0x40B3), "zqccm441_xlsCellAutoMake");
    return step_failed(ctx, __FILE__, __LINE__, "zqccm441_xlsCellAutoMake", "grid_text");
  }
  // The old grid is released only now, so a form without a grid or a text too long leaves it in
  // place. If the allocation below fails, the session has none.
  xlsx_grid_free(s->ditbl);
  void* block = nullptr;
  printplatform::ZqSpgetList list[] = {{&block, static_cast<uint32_t>(text.size() + 2)},
                                       {nullptr, printplatform::kSpgetListEnd}};
  uint32_t error = 0;
  g.text_handle = allocate_block(list, &error, "records_xlsx_grid");
  if (g.text_handle == nullptr) {
    set_error(ctx, result_code("21", 0x40B3), "ExZqMemSpget", error);
    return step_failed(ctx, __FILE__, __LINE__, "zqccm441_xlsCellAutoMake", "ExZqMemSpget");
  }
  g.text = static_cast<uint8_t*>(block);
  // The count goes low byte first and leaves out its own two bytes, while text_size includes them:
  // a text of 300 bytes is stored as 44, 1, with a text_size of 302.
  g.text[0] = static_cast<uint8_t>(text.size());
  g.text[1] = static_cast<uint8_t>(text.size() >> 8);
  std::memcpy(g.text + 2, text.data(), text.size());
  g.text_size = static_cast<uint32_t>(text.size() + 2);
  return 0;
}

// Other streams and suppressed pages return before the grid state is touched.
extern "C" int32_t zqccm440_xlsCellDef(ZqErrCtx* ctx, Zelct* s) {
  Ditbl* d = s->ditbl;
  if (d->stream_kind != kStreamXlsx || d->device.page_suppressed != 0) return 0;
  XlsxGridState& g = d->xlsx_grid;
  const uint32_t page = d->page_counter + 1;
  // The first call for a new page clears the flags of the page before.
  if (g.grid_page != page) {
    g.grid_page = page;
    g.page_flags = 0;
  }
  // A grid made or taken for this page stands for its later records.
  if ((g.page_flags & 0x0F) != 0) return 0;
  // A given grid serves one page: the mark is cleared, so the next page computes its own unless
  // another is given.
  if (g.grid_given != 0) {
    g.page_flags |= kGridTaken;
    g.grid_given = 0;
    return 0;
  }
  const int32_t made = zqccm441_xlsCellAutoMake(ctx, s);
  if (made < 0) return step_failed(ctx, __FILE__, __LINE__, "zqccm440_xlsCellDef", "zqccm441_xlsCellAutoMake");
  // A result of 1 sets no flag, so the next record of the same page tries again, perhaps with
  // another form.
  if (made == 0) {
    g.page_flags |= kGridMade;
    g.grid_done = 1;
  }
  return 0;
}
