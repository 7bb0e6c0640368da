// A job through printapi into an XLSX book on the XLSX library stand-in:
// a form whose fields make each page's sheet grid, two pages of records,
// and the book read back as a reader of the file format sees it (python3:
// openpyxl when it is there, else the sheet XML out of the zip); a form of
// fields of their own character sizes, a box and a filled box, their
// cells' fonts, borders and fills read back with openpyxl.
#include "forms/engine/records/print_tests/print_job_fixture.h"

namespace {

using form_model_testing::FormFileBuilder;
using print_testing::PrintJob;

// What the book holds: "sheets N", then per sheet its column widths, row
// heights and every cell's text by its reference.
constexpr const char* kReadBook = R"(import sys, zipfile, re
import xml.etree.ElementTree as ET
path = sys.argv[1]
def show(sheets):
    print('sheets', len(sheets))
    for cols, rows, cells in sheets:
        print('columns', ' '.join('%g' % w for w in cols))
        print('rows', ' '.join('%g' % h for h in rows))
        for ref in sorted(cells, key=lambda r: (int(re.sub('[A-Z]', '', r)), len(r), r)):
            print(ref, cells[ref])
try:
    import openpyxl
    from openpyxl.utils import get_column_letter
    book = openpyxl.load_workbook(path)
    sheets = []
    for ws in book.worksheets:
        cols = []
        for n in range(1, 200):
            d = ws.column_dimensions.get(get_column_letter(n))
            if d is None or not d.customWidth: break
            cols.append(round(d.width, 2))
        rows = []
        for n in range(1, 1000):
            d = ws.row_dimensions.get(n)
            if d is None or d.height is None: break
            rows.append(d.height)
        cells = {c.coordinate: c.value for row in ws.iter_rows() for c in row if c.value is not None}
        sheets.append((cols, rows, cells))
except ImportError:
    ns = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}
    z = zipfile.ZipFile(path)
    strings = []
    if 'xl/sharedStrings.xml' in z.namelist():
        for si in ET.fromstring(z.read('xl/sharedStrings.xml')).findall('m:si', ns):
            strings.append(''.join(t.text or '' for t in si.iter('{%s}t' % ns['m'])))
    names = sorted((n for n in z.namelist() if re.match(r'xl/worksheets/sheet\d+\.xml$', n)),
                   key=lambda n: int(re.findall(r'\d+', n)[0]))
    sheets = []
    for name in names:
        root = ET.fromstring(z.read(name))
        cols = [round(float(c.get('width')), 2) for c in root.findall('m:cols/m:col', ns)]
        rows = [float(r.get('ht')) for r in root.findall('m:sheetData/m:row', ns) if r.get('ht')]
        cells = {}
        for c in root.iter('{%s}c' % ns['m']):
            v = c.find('m:v', ns)
            if v is None: continue
            cells[c.get('r')] = strings[int(v.text)] if c.get('t') == 's' else v.text
        sheets.append((cols, rows, cells))
show(sheets)
)";

// The width a column of `units` (1/1440 inch) is stored with: whole pixels
// at 96 to the inch with the cell's 5 pixels of padding, in characters of
// 7 pixels, to 1/256.
std::string stored_width(int units) {
  const double characters = units / 1440.0 * 96 / 7;
  const int pixels = static_cast<int>(characters * 7 + 0.5) + 5;
  const double width = static_cast<int>(pixels / 7.0 * 256) / 256.0;
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<int>(width * 100 + 0.5) / 100.0);
  return text;
}

std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : " ") + p;
  return out;
}

// The printer information of a book `name`.xlsx in `dir` on the stand-in
// (cells placed on the grid), a cell of 960 across, custom cells of 144.
std::string book_info(const testing_support::TempDir& dir, const std::string& name) {
  std::ofstream(dir.file("book.env")) << "cells=1\n";
  const std::string path = dir.file(name + ".ini");
  std::ofstream(path) << "STREAM XLSX\nSTREAMENV " << dir.file("book.env") << "\nSTREAMFILE " << dir.file(name + ".xlsx")
                      << "\nMEDCNT 4\nMEDDIR " << dir.file("forms")
                      << "\nMEDSUF pmd\nXLSXBASEX!!! 960\nXLSXBASEY!!! 0\nXLSXCUSTX!!! 144\nXLSXCUSTY!!! 144\n";
  return path;
}

TEST_F(PrintJob, XlsxBookOfTheFormsFields) {
  // One grid of the whole form (form kind 32): NAME at column 4 of line 1,
  // PRICE at column 40 of line 3, on 10 lines of 1,200 and 136 columns.
  FormFileBuilder f(0x8C, true, 10, 136);
  f.header8(36, 0x40);
  f.field({.name = "NAME", .type = 0x22, .line = 1, .column = 4, .width = 6, .length = 6})
      .field({.name = "PRICE", .type = 0x22, .line = 3, .column = 40, .width = 6, .length = 6});
  ASSERT_GE(f.write(dir_.file("forms/SHEET.pmd")), 0);
  const std::string book = dir_.file("book.xlsx");
  const intptr_t job = ZelpOpen(&open_, &ctl_, book_info(dir_, "book").c_str(), nullptr);
  ASSERT_NE(job, -1) << status();
  ASSERT_EQ(write(job, "  ", "NAME", "    ", "ALPHA", "SHEET"), 0) << status();
  ASSERT_EQ(write(job, "  ", "PRICE", "    ", "100", "SHEET"), 0) << status();
  // NAME again stands above the print position: a second page.
  ASSERT_EQ(write(job, "  ", "NAME", "    ", "BETA", "SHEET"), 0) << status();
  ASSERT_EQ(write(job, "  ", "PRICE", "    ", "200", "SHEET"), 0) << status();
  ASSERT_EQ(ZelpClose(job, &ctl_), 0) << status();
  std::ofstream(dir_.file("read.py")) << kReadBook;
  const std::string read = run("/usr/bin/python3 '" + dir_.file("read.py") + "' '" + book + "'");
  // The grid of 1/1440 inch: column edges at the fields' columns (4 x 144
  // and 40 x 144) and the form's width (19,584), cells of 960 between them
  // with each remainder on the last; row edges a dot below each field's
  // line (481 and 961, / 5 plus 2) and the form's end (2,400), rows of the
  // line height 240.
  std::vector<std::string> columns{stored_width(576)};
  for (int i = 0; i < 4; ++i) columns.push_back(stored_width(960));
  columns.push_back(stored_width(1344));
  for (int i = 0; i < 13; ++i) columns.push_back(stored_width(960));
  columns.push_back(stored_width(1344));
  const std::string rows = "rows 12 12.05 12 12 12 12 12 12 23.95";
  // Each text in the cell whose column starts at its field's column and
  // whose row holds its field's line.
  const std::string sheet = "columns " + joined(columns) + "\n" + rows + "\n";
  EXPECT_EQ(read, "sheets 2\n" + sheet + "B2 ALPHA\nG4 100\n" + sheet + "B2 BETA\nG4 200\n");
  // The sheet XML read straight out of the zip (no site packages, so no
  // openpyxl) says the same.
  EXPECT_EQ(run("/usr/bin/python3 -S '" + dir_.file("read.py") + "' '" + book + "'"), read);
}

TEST_F(PrintJob, XlsxBookOfTheFormsFieldFormats) {
  // BIG of 12-point characters at column 4 of line 1, SMALL of 7-point at
  // column 40 of line 3, PLAIN of the default size at column 80 of line 5;
  // a box of 20 twips round columns 4 to 40 of lines 1 to 3 and a box
  // filled solid from column 80 to 96 of lines 5 to 7.
  FormFileBuilder f(0x8C, true, 10, 136);
  f.header8(36, 0x40);
  f.field({.name = "BIG", .type = 0x22, .line = 1, .column = 4, .width = 6, .length = 6, .size_word = 0x2000})
      .field({.name = "SMALL", .type = 0x22, .line = 3, .column = 40, .width = 6, .length = 6, .size_word = 0x8000})
      .field({.name = "PLAIN", .type = 0x22, .line = 5, .column = 80, .width = 6, .length = 6});
  f.figure({.length = 16, .type = 0x10, .coordinates = {4, 1, 40, 3}, .width = 20})
      .figure({.length = 16, .type = 0x10, .coordinates = {80, 5, 96, 7}, .width = 20, .fill = 0xF0});
  ASSERT_GE(f.write(dir_.file("forms/FORMATS.pmd")), 0);
  const std::string book = dir_.file("formats.xlsx");
  const intptr_t job = ZelpOpen(&open_, &ctl_, book_info(dir_, "formats").c_str(), nullptr);
  ASSERT_NE(job, -1) << status();
  for (const char* name : {"BIG", "SMALL", "PLAIN"}) ASSERT_EQ(write(job, "  ", name, "    ", "ABC", "FORMATS"), 0) << status();
  ASSERT_EQ(ZelpClose(job, &ctl_), 0) << status();
  // Per cell asked for: its text, font face and size, the styles of its
  // left, right, top and bottom borders and its fill.
  std::ofstream(dir_.file("formats.py"))
      << "import sys, openpyxl\nws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
         "for ref in sys.argv[2:]:\n"
         "  c = ws[ref]\n"
         "  b = c.border\n"
         "  sides = '/'.join(str(getattr(b, s).style) for s in ('left', 'right', 'top', 'bottom'))\n"
         "  text = '%s %s %g' % (c.value, c.font.name, c.font.sz) if c.value is not None else '-'\n"
         "  print(ref, text, sides, c.fill.patternType)\n";
  const char* const cells[][2] = {
      // Each field's size: 12 and 7 points of its size bits, 10.5 by default.
      {"B1", "ABC \uff2d\uff33 \u660e\u671d 12 None/None/None/None None"},
      {"G4", "ABC \uff2d\uff33 \u660e\u671d 7 None/None/None/None None"},
      // The box's lines of 20 twips: its top edge below row 2, its sides
      // on columns B and F, its bottom edge below row 4, nothing inside.
      {"C2", "- None/None/None/medium None"},
      {"E2", "- None/None/None/medium None"},
      {"B3", "- medium/None/None/None None"},
      {"F3", "- None/medium/None/None None"},
      {"C3", "- None/None/None/None None"},
      {"D4", "- None/None/None/medium None"},
      // The filled box shades its cells and none beside or below them.
      // Rows end a dot below their line, so the box's top edge at the
      // bottom of line 5 reaches into row 6, PLAIN's cell; its right side
      // at column 96 goes to the nearer edge of column O, its left.
      {"M6", "ABC \uff2d\uff33 \u660e\u671d 10.5 medium/None/None/medium solid"},
      {"M7", "- medium/None/None/None solid"},
      {"N7", "- None/None/None/None solid"},
      {"O7", "- medium/None/None/None solid"},
      {"N8", "- None/None/None/medium solid"},
      {"L7", "- None/None/None/None None"},
      {"P7", "- None/None/None/None None"},
      {"N9", "- None/None/None/None None"},
  };
  std::string refs, expected;
  for (const auto& c : cells) {
    refs += std::string(" ") + c[0];
    expected += std::string(c[0]) + " " + c[1] + "\n";
  }
  EXPECT_EQ(run("/usr/bin/python3 '" + dir_.file("formats.py") + "' '" + book + "'" + refs), expected);
  EXPECT_NE(run("unzip -t '" + book + "'").find("No errors detected"), std::string::npos);
}

TEST_F(PrintJob, XlsxCellOfAVerticalFieldTakesTheVerticalFace) {
  // UP is laid out vertically (bit 2 of its attribute record's byte 12),
  // FLAT beside it is not; both are fields of either width, whose cells
  // take the full-width class.
  FormFileBuilder f(0x8C, true, 10, 136);
  f.header8(36, 0x40);
  f.field({.name = "UP", .type = 0x22, .line = 1, .column = 4, .width = 6, .length = 6, .size_word = 0x0004})
      .field({.name = "FLAT", .type = 0x22, .line = 3, .column = 40, .width = 6, .length = 6});
  ASSERT_GE(f.write(dir_.file("forms/TURNS.pmd")), 0);
  const std::string book = dir_.file("turns.xlsx");
  const intptr_t job = ZelpOpen(&open_, &ctl_, book_info(dir_, "turns").c_str(), nullptr);
  ASSERT_NE(job, -1) << status();
  for (const char* name : {"UP", "FLAT"}) ASSERT_EQ(write(job, "  ", name, "    ", name, "TURNS"), 0) << status();
  ASSERT_EQ(ZelpClose(job, &ctl_), 0) << status();
  std::ofstream(dir_.file("faces.py"))
      << "import sys, openpyxl\nws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
         "for c in sorted((c for row in ws.iter_rows() for c in row if c.value is not None), key=lambda c: c.row):\n"
         "  print(c.value, c.font.name)\n";
  EXPECT_EQ(run("/usr/bin/python3 '" + dir_.file("faces.py") + "' '" + book + "'"),
            "UP @\uff2d\uff33 \u660e\u671d\nFLAT \uff2d\uff33 \u660e\u671d\n");
}

TEST_F(PrintJob, XlsxJobWithoutASheetKeepsTheEarlierBook) {
  // A job that prints nothing completes no sheet: its book is discarded,
  // the file of an earlier job stays as it was, and neither the trial at
  // the open nor the discarded book leaves a file beside it.
  const std::string book = dir_.file("empty.xlsx");
  std::ofstream(book) << "earlier book";
  const std::string info = book_info(dir_, "empty");
  const auto before = std::distance(std::filesystem::directory_iterator(dir_.path()), std::filesystem::directory_iterator());
  const intptr_t job = ZelpOpen(&open_, &ctl_, info.c_str(), nullptr);
  ASSERT_NE(job, -1) << status();
  ASSERT_EQ(ZelpClose(job, &ctl_), 0) << status();
  EXPECT_EQ(testing_support::read_file(book), "earlier book");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), std::filesystem::directory_iterator()), before)
      << run("ls -a '" + dir_.path().string() + "'");
}

}  // namespace
