// The XLSX sheet grid: cells between edges and the edges of fields as
// tables, the grid text byte for byte, and the grid an XLSX session makes
// for its form's page.
#include <gtest/gtest.h>

#include "forms/engine/records/tests/records_fixture.h"
#include "forms/engine/records/records.h"
#include "forms/engine/records/xlsx_grid.h"

namespace records_testing {
namespace {

using formengine::cells_from_edges;
using formengine::GridField;

TEST(XlsxGrid, CellsFromEdges) {
  struct Case { std::vector<int32_t> edges; int32_t base, least; std::vector<int32_t> cells; };
  const Case cases[] = {
      {{100, 103}, 960, 5, {103}},              // 3 apart, kept 5 apart: one column
      {{2400}, 960, 144, {960, 1440}},           // 2.5 base widths: the second 1.5 wide
      {{5000}, 960, 144, {960, 960, 960, 960, 1160}},  // no fields: base cells up to the size
      {{3, 500}, 960, 5, {500}},                  // an edge too near the start is passed over
      {{1000, 100, 1960}, 960, 144, {1000, 960}},  // sorted; 100 is too near the start
      {{960, 1000}, 960, 144, {1000}},           // the last edge, too near, closes the last cell
      {{}, 960, 144, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(cells_from_edges(c.edges, c.base, c.least), c.cells) << c.edges.size();
}

TEST(XlsxGrid, FieldEdgesByTurn) {
  struct Case { GridField field; int32_t x, y; };
  // Position (1000, 2000), height 500, spacing 10 (engine units / 5 give
  // 200, 400 and 100).
  const Case cases[] = {
      {{1000, 2000, 500, 10, 0, true}, 200, 400},   // at its own position
      {{1000, 2000, 500, 10, 1, false}, 182, 302},
      {{1000, 2000, 500, 10, 2, false}, 102, 400},
      {{1000, 2000, 500, 10, 3, false}, 200, 400},
      {{1000, 2000, 500, 10, 0, false}, 200, 382},
  };
  for (const Case& c : cases) {
    int32_t x = 0, y = 0;
    formengine::field_edges(c.field, &x, &y);
    EXPECT_EQ(x, c.x) << int{c.field.turn};
    EXPECT_EQ(y, c.y) << int{c.field.turn};
  }
}

TEST(XlsxGrid, GridTextByteForByte) {
  formengine::SheetGrid grid;
  grid.base_w = 960;
  grid.base_h = 240;
  grid.columns = {960, 1440};
  grid.rows = {240, 240, 480};
  grid.partitions = {{{'D', 'E', 'T', 'A', 'I', 'L'}, 1, 2}, {{'F', 'O', 'O', 'T', ' ', ' '}, 3, 3}};
  EXPECT_EQ(formengine::grid_text(grid),
            "XLSX-CELLBASEW=960\nXLSX-CELLBASEH=240\nXLSX-SHEETCOLUMN=960,1440,\nXLSX-SHEETLINE=240,240,480,\n"
            "XLSX-PARTITION=DETAIL,1,2\nXLSX-PARTITION=FOOT  ,3,3\n");
}

class XlsxSession : public RecordsSession {
 protected:
  std::string grid() {
    const formengine::XlsxGridState& g = session()->ditbl->xlsx_grid;
    if (g.text == nullptr) return "";
    const uint32_t count = g.text[0] | g.text[1] << 8;
    EXPECT_EQ(count + 2, g.text_size);
    return std::string(reinterpret_cast<const char*>(g.text + 2), count);
  }
  void open_xlsx(const FormFileBuilder& f) {
    form("G", f);
    handle_ = open_plain(document_stream("XLSX") + "MEDCNT 4\nMEDDIR " + forms_folder() +
                         "\nMEDSUF pmd\nXLSXBASEX!!! 960\nXLSXBASEY!!! 0\nXLSXCUSTX!!! 144\nXLSXCUSTY!!! 144\n");
    ASSERT_NE(handle_, -1) << status();
  }
};

TEST_F(XlsxSession, TheFormsFieldsMakeThePagesGrid) {
  // Form kind 32 (one grid of the whole form): D at column 3 of line 1,
  // H at column 31 of line 5.
  FormFileBuilder f = plain_form(10);
  f.header8(36, 0x40);
  f.field({.name = "D", .type = 0x22, .line = 0, .column = 2, .width = 4, .length = 4})
      .field({.name = "H", .type = 0x22, .line = 4, .column = 30, .width = 4, .length = 4});
  open_xlsx(f);
  ASSERT_EQ(write("  ", "D", "G", "    ", "ABCD"), 0) << status();
  EXPECT_EQ(session()->ditbl->xlsx_grid.grid_done, 1);
  EXPECT_EQ(session()->ditbl->xlsx_grid.page_flags, 1);
  // Columns: D's edge at 2 x 720 / 5 = 288, H's at 30 x 720 / 5 = 4,320,
  // the form's width 136 x 720 / 5 = 19,584; cells of 960 between them,
  // each remainder added to the last cell (192 and 864). Rows of the line
  // height 1,200 / 5: the fields' lines end a dot above their bottoms (1,199
  // and 5,999), / 5 plus 2 gives 241 and 1,201; the form ends at 2,400.
  EXPECT_EQ(grid(),
            "XLSX-CELLBASEW=960\nXLSX-CELLBASEH=240\n"
            "XLSX-SHEETCOLUMN=288,960,960,960,1152,960,960,960,960,960,960,960,960,960,960,960,960,960,960,1824,\n"
            "XLSX-SHEETLINE=241,240,240,240,240,240,240,240,479,\n");
  // The grid is made once per page.
  ASSERT_EQ(write("  ", "H", "G", "    ", "WXYZ"), 0) << status();
  EXPECT_EQ(session()->ditbl->xlsx_grid.grid_page, 1u);
}

TEST_F(XlsxSession, FixedGridsAndFormsWithoutAGrid) {
  FormFileBuilder f = plain_form(10);
  f.field({.name = "D", .type = 0x22, .line = 0, .column = 2, .width = 4, .length = 4});
  open_xlsx(f);
  ASSERT_EQ(write("  ", "D", "G", "    ", "ABCD"), 0) << status();
  EXPECT_EQ(session()->ditbl->xlsx_grid.grid_done, 0) << "a plain form has no grid";
  EXPECT_EQ(grid(), "");
  // A partitioned form without partition fields: rows of the line height
  // until they pass the form's 2,400, columns of 144 past its 19,584.
  auto* c = static_cast<formengine::form_model::PMedConst*>(session()->current_form);
  c->form_kind = 0x80;
  ZqErrCtx* ctx = &session()->own_context;
  ASSERT_EQ(zqccm441_xlsCellAutoMake(ctx, session()), 0);
  std::string columns;
  for (int i = 0; i <= 19584 / 144; ++i) columns += "144,";
  EXPECT_EQ(grid(), "XLSX-CELLBASEW=144\nXLSX-CELLBASEH=240\nXLSX-SHEETCOLUMN=" + columns +
                        "\nXLSX-SHEETLINE=240,240,240,240,240,240,240,240,240,240,240,\n");
}

TEST_F(XlsxSession, PartitionsTakeTheirGroupsFieldsAsRows) {
  // A report layout (form kind 64) of two groups, each given a partition of
  // its own here: columns from both groups' fields, rows per partition.
  FormFileBuilder f = plain_form(10);
  f.header8(36, 0x80);
  f.field({.name = "D", .type = 0x22, .line = 0, .column = 2, .width = 4, .length = 4})
      .field({.name = "H", .type = 0x22, .line = 1, .column = 30, .width = 4, .length = 4, .record_offset = 4});
  f.group({.name = "DET", .record = true, .flags = 1, .spacing = 1, .height = 1, .fields = {0}});
  f.group({.name = "FOOT", .record = true, .start = 1, .height = 2, .fields = {1}});
  open_xlsx(f);
  ASSERT_EQ(write("  ", "D", "G", "    ", "ABCDWXYZ"), 0) << status();
  formengine::form_model::PMACSTBL* t = formengine::current_access_table(session());
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->group_count, 2);
  formengine::form_model::PMedPartition parts[2] = {};
  std::memcpy(parts[0].name, "DETAIL", 6);
  std::memcpy(parts[1].name, "FOOT  ", 6);
  parts[0].height = 2400;   // 480 / 1440
  parts[1].height = 12000;  // 2,400
  t->partitions = parts;
  t->constants->partitions = 2;
  t->groups[0].partition = &parts[0];
  t->groups[1].partition = &parts[1];
  const int32_t made = zqccm441_xlsCellAutoMake(&session()->own_context, session());
  t->partitions = nullptr;
  t->constants->partitions = 0;
  t->groups[0].partition = t->groups[1].partition = nullptr;
  ASSERT_EQ(made, 0);
  // DET's field edge 241, its end 480 (239 more, kept apart); FOOT's field
  // at 481 from its own top (two rows, the last 241), then cells of 240 up
  // to its end at 2,400, the last 479. The columns are both fields'.
  EXPECT_EQ(grid(),
            "XLSX-CELLBASEW=960\nXLSX-CELLBASEH=240\n"
            "XLSX-SHEETCOLUMN=288,960,960,960,1152,960,960,960,960,960,960,960,960,960,960,960,960,960,960,1824,\n"
            "XLSX-SHEETLINE=241,239,240,241,240,240,240,240,240,240,479,\n"
            "XLSX-PARTITION=DETAIL,1,2\nXLSX-PARTITION=FOOT  ,3,11\n");
}

TEST_F(XlsxSession, MoreFieldsThanFixedWorkArraysWouldHold) {
  // 1,300 fields: more column edges than 1,200 and row edges than 600.
  FormFileBuilder f = plain_form(10);
  f.header8(36, 0x40);
  for (uint16_t i = 0; i < 1300; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "F%04u", static_cast<unsigned>(i));
    f.field({.name = name, .type = 0x22, .line = static_cast<uint16_t>(i % 10),
             .column = static_cast<uint16_t>(i % 130), .width = 1, .length = 1, .record_offset = i});
  }
  open_xlsx(f);
  ASSERT_EQ(write("  ", "F0000", "G", "    ", std::string(1300, 'x')), 0) << status();
  // A field edge every 144 from 0 (the first is the grid's start), the
  // last cell 1,008 to the form's width; the fields' lines 241 to 2,401,
  // the last a dot past the form's end, which closes the last row.
  std::string columns;
  for (int i = 0; i < 129; ++i) columns += "144,";
  EXPECT_EQ(grid(), "XLSX-CELLBASEW=960\nXLSX-CELLBASEH=240\nXLSX-SHEETCOLUMN=" + columns +
                        "1008,\nXLSX-SHEETLINE=241,240,240,240,240,240,240,240,240,240,\n");
}

}  // namespace
}  // namespace records_testing
