// Control writes ("CT" records) through a PDF session: the word table and
// its arguments, every failure status with the state that raises it, the
// sheet words, pages and blocks, overlays, the settings of the following
// pages as the PDF reads them back (pdfinfo, pdftotext), print
// suppression, lines and images drawn (pdftoppm, pdfimages) and the cell
// information; data records shorter than what a word reads.
#include <functional>

#include "forms/engine/records/control_records.h"
#include "forms/engine/pdf/tests/pdf_readback.h"
#include "forms/engine/pdf/tests/raster.h"
#include "forms/engine/layout/field_limits_calls.h"
#include "forms/engine/records/tests/control_fixture.h"
#include "forms/engine/session/printer_keys.h"

namespace records_testing {
namespace {

namespace key = formengine::printerinfo_index;

class ControlRecords : public ControlSession {
 public:
  // The printer of a sheet-fed identification printer, as the sheet words
  // need it.
  void sheet_printer() const {
    session()->printer_info->codes[key::kPrtacs] = 1;
    session()->printer_info->codes[key::kFormkind] = 2;
  }

 protected:
  const formengine::ZqPageSetting& settings() const { return session()->control.page; }
};

TEST_F(ControlRecords, WordTableAndArguments) {
  open_job();
  EXPECT_EQ(ct("XXXX"), -1);
  EXPECT_EQ(result(), "26 3040");
  EXPECT_EQ(ct("#STP", "7X"), -1);
  EXPECT_EQ(result(), "26 3047");
  ASSERT_EQ(ct("#STP", "07"), 0) << result();
  EXPECT_EQ(session()->merge_start, 7u);
  const int32_t value = 123456;
  std::memcpy(forms::control_field(ctl_, 252), &value, 4);
  ASSERT_EQ(ct("#NUM"), 0) << result();
  EXPECT_EQ(session()->numbering, 123456u);
  ASSERT_EQ(ct("CHKP"), 0) << result();
  EXPECT_EQ(session()->checkpoint, 1);
  session()->checkpoint = 0;
  // #MDL removes only a form the application registered.
  ASSERT_EQ(write("  ", "A", "F", "    ", "ONE."), 0) << result();
  EXPECT_EQ(ct("#MDL"), -1);
  EXPECT_EQ(result(), "C9 3050") << "F is a form file";
  EXPECT_EQ(ct("#MDL", "  ", "", "NONE"), -1);
  EXPECT_EQ(result(), "C9 3051");
}

// Every status of the control words with the state that raises it; the
// words that take the record's form get none, so that the state set
// stays the current form's.
TEST_F(ControlRecords, FailureTable) {
  struct Case {
    const char* word;
    const char* argument;
    std::string data;
    const char* form_name;
    std::function<void(ControlRecords*)> state;
    const char* expected;
  };
  auto none = [](ControlRecords*) {};
  auto sheets = [](ControlRecords* t) { t->sheet_printer(); };
  auto loaded = [](uint8_t mode, uint16_t kind) {
    return [mode, kind](ControlRecords* t) {
      t->sheet_printer();
      t->session()->print_mode = mode;
      t->session()->records.write_flags = kind;
    };
  };
  std::string long_cell = u16(12287) + std::string(12287, 'x');
  std::string image_head(28, '\0');
  const Case cases[] = {
      {"ULMT", "LN", "", "", none, "22 3090"},
      {"IMAG", "  ", image_head + i32(4) + "A.BM", "", none, "90 0090"},
      {"INS ", "  ", "", "", none, "64 3090"},
      {"CAN ", "  ", "", "", [](ControlRecords* t) { t->session()->printer_info->codes[key::kPrtacs] = 1; },
       "7A 3090"},
      {"INS ", "  ", "", "", loaded(2, 1), "67 3090"},
      {"RST ", "  ", "", "", loaded(2, 2), "76 3090"},
      {"INS ", "  ", "", "",
       [](ControlRecords* t) {
         t->sheet_printer();
         t->session()->pages.form.layout_flags |= 0x8000;   // the form inserts sheets by hand
       },
       "66 4090"},
      {"LHP ", "  ", "", "", sheets, "69 3090"},
      {"LMS ", "  ", "", "", loaded(2, 1), "70 3090"},
      {"US1 ", "  ", "", "", loaded(3, 1), "73 3090"},
      {"US2 ", "  ", "", "", loaded(2, 0), "74 3090"},
      {"UMS ", "  ", "", "", loaded(2, 1), "75 3090"},
      {"LVP ", "02", "", "", none, "72 3090"},
      {"PAGE", "  ", "", "", [](ControlRecords* t) { t->session()->print_mode = 4; }, "83 3090"},
      {"PAGE", "  ", "", "",
       [](ControlRecords* t) {
         ASSERT_EQ(t->write("  ", "A", "F", "    ", "ONE."), 0);   // the page has started
         t->ditbl()->control.bookmark.count = 1;
       },
       "9S 3091"},
      {"COVL", "  ", u16(17), "", none, "26 3048"},
      {"IMAG", "  ", image_head + i32(0), "F", none, "42 0090"},
      {"IMAG", "  ", image_head + i32(1025) + std::string(1025, 'A'), "F", none, "42 0090"},
      {"IMAG", "  ", image_head + i32(8) + "A.BMP", "F", none, "42 0090"},   // the name passes the record
      {"IMAG", "  ", image_head + i32(3) + std::string(3, '\0'), "F", none, "42 0093"},
      {"IMAG", "  ", image_head + i32(3) + "   ", "F", none, "42 0092"},
      {"XCEL", "  ", long_cell, "", none, "26 3095"},
      {"#MDT", "  ", "", "", none, "26 3096"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.word) + " " + c.expected);
    open_job();
    c.state(this);
    EXPECT_EQ(ct(c.word, c.argument, c.data, c.form_name), -1);
    EXPECT_EQ(result(), c.expected);
    if (std::string(c.word) == "PAGE") ditbl()->control.bookmark.count = 0;
    finish();
  }
}

TEST_F(ControlRecords, SheetsLoadFeedAndUnload) {
  open_job("PRTLPI 8\n");
  sheet_printer();
  ASSERT_EQ(ct("INS "), 0) << result();
  EXPECT_EQ(session()->print_mode, 2) << "the form has no insertion setting";
  ASSERT_EQ(ct("LHP "), 0) << result();
  EXPECT_EQ(session()->records.write_flags & 0xF, 1);
  session()->records.line_pos = 1000;
  ASSERT_EQ(ct("LVP ", "00"), 0) << result();
  EXPECT_EQ(session()->records.line_pos, 1000u) << "00 prints without moving";
  ASSERT_EQ(ct("LVP ", "03"), 0) << result();
  EXPECT_EQ(session()->records.line_pos, 1000u + 3 * 900) << "PRTLPI 8: 900 a line";
  EXPECT_EQ(ct("UMS "), -1) << "loaded by LHP";
  ASSERT_EQ(ct("US1 "), 0) << result();
  EXPECT_EQ(session()->records.write_flags, 0);
  ASSERT_EQ(ct("AIN "), 0) << result();
  EXPECT_EQ(session()->print_mode, 3);
  ASSERT_EQ(ct("BIN "), 0) << result();
  EXPECT_EQ(session()->print_mode, 4);
  ASSERT_EQ(ct("RST "), 0) << result();
  EXPECT_EQ(session()->print_mode, 0);
  finish();
}

TEST_F(ControlRecords, PageEndsAndBlockNumbersThatChangeNothing) {
  open_job();
  ASSERT_EQ(write("  ", "A", "F", "    ", "ONE."), 0) << result();
  session()->block = 1;
  session()->last_block = 2;
  for (const char* n : {"00", "01", "03"}) {
    SCOPED_TRACE(n);
    ASSERT_EQ(ct("BKNO", n), 0) << result();
    EXPECT_EQ(session()->block, 1);
  }
  session()->block = session()->last_block = 0;
  ASSERT_EQ(ct("PAGE"), 0) << result();
  ASSERT_EQ(write("  ", "A", "F", "    ", "TWO."), 0) << result();
  ASSERT_EQ(ct("BLCK"), 0) << result();
  ASSERT_EQ(write("  ", "A", "F", "    ", "SIX."), 0) << result();
  finish();
  EXPECT_EQ(pages(), 3);
  const std::vector<Word> all = words();
  ASSERT_TRUE(word(all, "TWO.") && word(all, "SIX."));
  EXPECT_EQ(word(all, "TWO.")->page, 2);
  EXPECT_EQ(word(all, "SIX.")->page, 3) << "the block end of a form without blocks ends the page";
}

TEST_F(ControlRecords, OverlayNames) {
  open_job();
  std::string names = u16(2) + std::string(6, '\0');
  names += "OVL1  " + std::string(514, '\0');
  names += std::string(519, 'B');   // no terminator: the record ends it
  ASSERT_EQ(ct("COVL", "  ", names), 0) << result();
  formengine::Ovname* list = session()->ovname;
  EXPECT_EQ(list->count, 2);
  EXPECT_EQ(list->slot_width, 520);
  EXPECT_STREQ(list->names[0], "OVL1");
  EXPECT_EQ(std::string(list->names[1]), std::string(519, 'B'));
  EXPECT_EQ(ditbl()->overlay_switch, 1);
  EXPECT_EQ(ct("COVL", "  ", u16(17)), -1);
  EXPECT_EQ(list->count, 2) << "the list as it was";
  ASSERT_EQ(ct("COVL"), 0) << result();
  EXPECT_EQ(list->count, 0);
  EXPECT_EQ(ditbl()->overlay_switch, 0);
  finish();
}

TEST_F(ControlRecords, PageSettingsOfTheFollowingPages) {
  open_job();
  struct Case {
    const char* word;
    const char* argument;
    std::string data;
    std::function<bool(const formengine::ZqPageSetting&)> holds;
  };
  using formengine::ZqPageSetting;
  const Case cases[] = {
      {"PAPR", "A3", "", [](const ZqPageSetting& p) { return p.paper_code == 3 && (p.set_mask & 1); }},
      {"PAPR", "ZZ", "", [](const ZqPageSetting& p) { return p.paper_code == 3; }},
      {"PAPR", "US", i32(1440) + i32(2000000),
       [](const ZqPageSetting& p) {
         return p.paper_code == 255 && p.paper_width == 7200 && p.paper_length == 4999995;
       }},
      {"PAPR", "US", i32(1440),
       [](const ZqPageSetting& p) { return p.paper_width == 7200 && p.paper_length == 4999995; }},
      {"PAPR", "US", i32(1440) + i32(-2000000),
       [](const ZqPageSetting& p) { return p.paper_width == 7200 && p.paper_length == 4999995; }},
      {"PAPR", "US", i32(0) + i32(2880),
       [](const ZqPageSetting& p) { return p.paper_width == 7200 && p.paper_length == 4999995; }},
      {"PAPR", "NA", std::string(8, '\0') + "Our letterhead",
       [](const ZqPageSetting& p) { return std::string(p.paper_name) == "Our letterhead"; }},
      {"PAPR", "  ", "", [](const ZqPageSetting& p) { return (p.set_mask & 1) == 0; }},
      {"FTYP", "LA", "", [](const ZqPageSetting& p) { return p.orientation == 2 && (p.set_mask & 2); }},
      {"SPLY", "03", "", [](const ZqPageSetting& p) { return p.source == 6; }},
      {"SPLY", "NA", std::string(70, 'T'), [](const ZqPageSetting& p) {
         return p.source == 240 && std::string(p.source_name) == std::string(64, 'T');
       }},
      {"COPY", "  ", u16(1500), [](const ZqPageSetting& p) { return p.copies == 999 && (p.set_mask & 8); }},
      {"COPY", "  ", "", [](const ZqPageSetting& p) { return p.copies == 999 && (p.set_mask & 8); }},
      {"COPY", "  ", u16(0), [](const ZqPageSetting& p) { return (p.set_mask & 8) == 0; }},
      {"BOTH", "B ", "", [](const ZqPageSetting& p) { return p.duplex == 0x202 && p.duplex_new == 1; }},
      {"SCAL", "Y ", u16(70), [](const ZqPageSetting& p) { return p.scale_on == 1 && p.scale_pct == 70; }},
      {"SCAL", "N ", "", [](const ZqPageSetting& p) { return p.scale_on == 0 && (p.set_mask & 0x20); }},
      {"SCAL", "Y ", "", [](const ZqPageSetting& p) { return p.scale_on == 1 && p.scale_pct == 70; }},
      {"SCAL", "Y ", u16(0) + "NN" + i32(1440) + i32(2880),
       [](const ZqPageSetting& p) { return p.fit_on == 1 && p.fit_keep == 1 && p.fit_length == 14400; }},
      {"SCAL", "Y ", u16(0) + "NN" + i32(0) + i32(2880),
       [](const ZqPageSetting& p) { return p.fit_on == 0 && p.fit_keep == 0; }},
      {"SCAL", "Y ", u16(12000), [](const ZqPageSetting& p) { return p.scale_pct == 9999; }},
      {"ORGN", "Y ", i32(144) + i32(288),
       [](const ZqPageSetting& p) { return p.origin_x == 720 && p.origin_y == 1440; }},
      {"ORGN", "Y ", i32(1), [](const ZqPageSetting& p) { return p.origin_x == 720; }},   // short: none
      {"BDIR", "Y ", "LR", [](const ZqPageSetting& p) { return p.bind_dir == 2 && p.bind_side == 3; }},
      {"BWID", "Y ", i32(100), [](const ZqPageSetting& p) { return p.bind_width == 500; }},
      {"LFMT", "PG", "", [](const ZqPageSetting& p) { return p.line_format == 2; }},
      {"LFMT", "  ", "", [](const ZqPageSetting& p) { return p.line_format == 0 && (p.set_mask & 0x200) == 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.word) + " '" + c.argument + "'");
    ASSERT_EQ(ct(c.word, c.argument, c.data), 0) << result();
    EXPECT_TRUE(c.holds(settings()));
  }
  finish();
}

// BDIR's front and back edges set the binding switches of the next page:
// portrait pages bound at the top and landscape pages on the long edge
// for "UD" and "LL", neither for "LR" and "UU".
TEST_F(ControlRecords, BindingEdgesSetTheBindingSwitches) {
  open_job();
  struct Case {
    const char* edges;
    uint8_t switches;
  };
  for (const Case& c : {Case{"UD", 1}, Case{"LR", 0}, Case{"LL", 1}, Case{"UU", 0}, Case{"DU", 1}}) {
    SCOPED_TRACE(c.edges);
    ASSERT_EQ(ct("BDIR", "Y ", c.edges), 0) << result();
    ASSERT_EQ(write("  ", "A", "F", "    ", "ONE."), 0) << result();
    EXPECT_EQ(ditbl()->device.page.binding_switch, c.switches);
    EXPECT_EQ(ditbl()->device.page.long_edge, c.switches);
    ASSERT_EQ(ct("PAGE"), 0) << result();
  }
  finish();
}

TEST_F(ControlRecords, PrintSuppressionRange) {
  open_job();
  struct Case {
    std::string first, last;
    int32_t from, to;
  };
  const Case cases[] = {{"0120", "0030", 1, 999}, {"0005", "0000", 5, 999}, {"0000", "0012", 1, 12},
                        {"00X1", "0040", 1, 40}, {"1000", "0040", 1, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first + " " + c.last);
    session()->control.suppress_first = session()->control.suppress_last = 0;
    std::string data = std::string("\x01\x07", 2) + std::string(22, ' ') + c.first + c.last;
    ASSERT_EQ(ct("PRCT", "  ", data), 0) << result();
    EXPECT_EQ(session()->control.suppress_first, c.from);
    EXPECT_EQ(session()->control.suppress_last, c.to);
    EXPECT_EQ(session()->control.suppress[0], 1);
    EXPECT_EQ(session()->control.suppress[1], 0) << "7 is not a switch value";
  }
  finish();
}

TEST_F(ControlRecords, CellInformation) {
  open_job();
  ASSERT_EQ(ct("XCEL", "  ", u16(3) + "abc"), 0) << result();
  EXPECT_EQ(ditbl()->control.cell_info_present, 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(ditbl()->control.cell_info), 5), u16(3) + "abc");
  EXPECT_EQ(session()->control.xlsx_flags & 2, 2);
  ditbl()->control.cell_info_present = 0;
  ASSERT_EQ(ct("XCEL", "  ", u16(12286) + "abc"), 0) << "shorter than its length: none";
  EXPECT_EQ(ditbl()->control.cell_info_present, 0);
  ASSERT_EQ(ct("XCEL", "  ", u16(12286) + std::string(12286, 'c')), 0) << result();
  EXPECT_EQ(ditbl()->control.cell_info[12287], 'c');
  finish();
}

// A3 and landscape from the next page on; a 70 % scale of an A4 page
// toward A3 moves the field's word by the scale, until it is removed.
TEST_F(ControlRecords, PageSettingsReachThePdf) {
  open_job();
  ASSERT_EQ(write("  ", "A", "F", "    ", "ONE."), 0) << result();
  ASSERT_EQ(ct("PAPR", "A3"), 0) << result();
  ASSERT_EQ(ct("PAGE"), 0) << result();
  ASSERT_EQ(write("  ", "A", "F", "    ", "TWO."), 0) << result();
  ASSERT_EQ(ct("FTYP", "LA"), 0) << result();
  ASSERT_EQ(ct("PAGE"), 0) << result();
  ASSERT_EQ(write("  ", "A", "F", "    ", "SIX."), 0) << result();
  ASSERT_EQ(ct("PAPR", "A4"), 0) << result();
  ASSERT_EQ(ct("FTYP", "PO"), 0) << result();
  ASSERT_EQ(ct("SCAL", "Y ", u16(70)), 0) << result();
  ASSERT_EQ(ct("PAGE"), 0) << result();
  ASSERT_EQ(write("  ", "A", "F", "    ", "TEN."), 0) << result();
  ASSERT_EQ(ct("SCAL", "  "), 0) << result();
  ASSERT_EQ(ct("PAGE"), 0) << result();
  ASSERT_EQ(write("  ", "A", "F", "    ", "TWO."), 0) << result();
  finish();
  const std::string info = pdfinfo(output(), "-f 1 -l 4");
  EXPECT_NE(info.find("Page    1 size:  595.27 x 841.88"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    2 size:  841.88 x 1190.55"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    3 size:  1190.55 x 841.88"), std::string::npos) << info;
  EXPECT_NE(info.find("Page    4 size:  595.27 x 841.88"), std::string::npos) << info;
  const std::vector<Word> all = words();
  const Word* one = word(all, "ONE.");
  const Word* ten = word(all, "TEN.");
  ASSERT_TRUE(one && ten);
  const Word* unscaled = nullptr;
  for (const Word& w : all)
    if (w.page == 5) unscaled = &w;
  ASSERT_NE(unscaled, nullptr);
  EXPECT_NEAR(unscaled->x_min, one->x_min, 0.01) << "a removed scaling scales no more";
  // (595.27 - 28.34) / (841.88 - 28.34) in both directions from the origin.
  const double scale = (59527.0 - 2834) / (84188 - 2834);
  EXPECT_NEAR(ten->x_min, 14.17 + (one->x_min - 14.17) * scale, 0.5);
  EXPECT_NEAR(ten->y_min, 14.17 + (one->y_min - 14.17) * scale, 0.5);
}

// A line of 0.1 inch from (1, 1) to (3, 1) inches of the page origin in
// black, and a bitmap of the image folder in its box; a box of no height
// draws none, a file that is not there fails.
TEST_F(ControlRecords, LinesAndImagesDrawn) {
  std::filesystem::create_directories(dir_.file("images"));
  engine_testing::write_bitmap(dir_.file("images/LOGO.BMP"), 20, 10);
  open_job("MEDIADIR " + dir_.file("images") + "\n");
  const std::string line = i32(7200) + i32(7200) + i32(21600) + i32(7200) + i32(720) + std::string("\0\0", 2);
  ASSERT_EQ(ct("GLIN", "  ", line), 0) << result();
  auto image = [&](int32_t top, int32_t bottom, const std::string& name) {
    std::string options(10, '\0');
    options[0] = 'B';
    options[1] = 1;   // stretched to the box
    return i32(7200) + i32(top) + i32(7200 + 1440) + i32(bottom) + options + std::string(2, '\0') +
           i32(static_cast<int32_t>(name.size())) + name;
  };
  ASSERT_EQ(ct("IMAG", "  ", image(14400, 14400 + 720, "LOGO.BMP   ")), 0) << result();
  ASSERT_EQ(ct("IMAG", "  ", image(14400, 14400, "LOGO.BMP")), 0) << result();
  EXPECT_EQ(ct("IMAG", "  ", image(14400, 15120, "NONE.BMP")), -1);
  EXPECT_EQ(status(), "42");
  finish();
  const auto rows = engine_testing::image_rows(run("pdfimages -list '" + output() + "'"));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][3], "20");
  EXPECT_EQ(rows[0][4], "10");
  // Image control writes draw at the image's own size (draw flag 4).
  EXPECT_EQ(rows[0][12], "72");
  EXPECT_EQ(rows[0][13], "72");
  using engine_testing::px;
  const engine_testing::Raster page = engine_testing::render_page(output(), dir_.file("page"));
  ASSERT_GT(page.width, 0);
  // The origin is 14.17 points in: the line's 7.2 points stand around
  // y = 86.17, 144 points long with a square cap of half the width at each
  // end.
  EXPECT_NEAR(page.dark_in_row(px(86.17), 0, page.width), px(144 + 7.2), 2);
  EXPECT_NEAR(page.dark_in_column(px(150), px(80), px(93)), px(7.2), 2);
}

// With open option bit 31 an image needs no form: the current form is
// dropped and a page with output ends first.
TEST_F(ControlRecords, ImagesWithoutAForm) {
  std::filesystem::create_directories(dir_.file("images"));
  engine_testing::write_bitmap(dir_.file("images/LOGO.BMP"), 20, 10);
  set_open_u32(4, 0x80000000);
  open_job("MEDIADIR " + dir_.file("images") + "\n");
  ASSERT_EQ(write("  ", "A", "F", "    ", "ONE."), 0) << result();
  const std::string image = i32(7200) + i32(7200) + i32(8640) + i32(7920) + std::string("B\x01", 2) +
                            std::string(10, '\0') + i32(8) + "LOGO.BMP";
  ASSERT_EQ(ct("IMAG", "  ", image, ""), 0) << result();
  EXPECT_EQ(session()->current_medium[0], '\0');
  EXPECT_EQ(session()->control.image_without_form, 1);
  finish();
  EXPECT_EQ(pages(), 2);
  const auto rows = engine_testing::image_rows(run("pdfimages -list '" + output() + "'"));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], "2") << "on the page after the form's";
}

// Under limits of a form of groups: HEAD in dot units from line 2, two
// lines high, and DET in line units; the limit each argument sets, and
// the refusals.
TEST_F(ControlRecords, UnderLimits) {
  FormFileBuilder f = plain_form();
  f.field({.name = "D", .type = 0x22, .line = 0, .column = 2, .width = 4, .length = 4});
  f.group({.name = "DET", .record = true, .flags = 1, .spacing = 1, .height = 1, .fields = {0}});
  f.group({.name = "HEAD", .record = true, .start = 1, .height = 2, .fields = {0}});
  form("G", f);
  open_job();
  auto limit = [&](const char* group) -> int64_t {
    uint8_t key[6];
    std::memset(key, ' ', 6);
    std::memcpy(key, group, std::strlen(group));
    const formengine::UlmtEntry* entry =
        formengine::zqccm406_UlmtGetInfo(&session()->own_context, ditbl(), key, false);
    if (entry == nullptr) return -1;
    return entry->values[0] == 0 ? -2 : static_cast<int64_t>(entry->values[1]);
  };
  struct Case {
    const char* argument;
    std::string data;
    const char* expected;
    int64_t limit;
  };
  const Case cases[] = {
      {"LN", "DET     000001", "00 0000", 0},
      {"LN", "DET      00003", "00 0000", 2 * 1200},
      {"DT", "DET     000100", "00 0000", 500},
      {"PT", "DET     HEAD    ", "00 0000", 1200 + 2 * 1200},
      {"RS", "DET     ", "00 0000", -2},
      {"PT", "HEAD    DET     ", "24 3093", -1},
      {"LN", "NONE    000001", "24 3092", -1},
      {"LN", "HEAD    12X456", "26 3092", -1},
      {"LN", "HEAD    00", "26 3092", -1},
      {"DT", "HEAD    999999", "26 3093", -1},
      {"XX", "HEAD    ", "26 3090", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.argument) + " " + c.data);
    EXPECT_EQ(ct("ULMT", c.argument, c.data, "G"), std::string(c.expected) == "00 0000" ? 0 : -1);
    EXPECT_EQ(result(), c.expected);
    if (c.limit != -1) {
      EXPECT_EQ(limit("DET"), c.limit);
    } else {
      EXPECT_EQ(limit("HEAD"), -1);
    }
  }
  EXPECT_EQ(ct("ULMT", "LN", "DET     000001", "F"), -1);
  EXPECT_EQ(result(), "32 3090") << "a form without groups";
  // Group controls: the group must be in the form; a group never started
  // has nothing to break.
  set_padded(22, "  ", 2);
  EXPECT_EQ(write("CT", "NONE", "G", "GRPS", std::string("\x01", 1) + std::string(15, '\0') + "K"), -1);
  EXPECT_EQ(result(), "24 30B0");
  EXPECT_EQ(write("CT", "DET", "G", "GRPB", std::string("\x01", 1) + std::string(15, '\0') + "K"), -1);
  EXPECT_EQ(result(), "24 3090");
  finish();
}

// The group names of ULMT and GRPS are in the data's code: in a session of
// EBCDIC data as the form's names are once the form is read, in a UCS-2
// session converted to the form's single-byte names; the same names in
// ASCII name no group.
TEST_F(ControlRecords, GroupNamesInTheDataCode) {
  FormFileBuilder f = plain_form();
  f.field({.name = "D", .type = 0x22, .line = 0, .column = 2, .width = 4, .length = 4});
  f.group({.name = "DET", .record = true, .flags = 1, .spacing = 1, .height = 1, .fields = {0}});
  form("G", f);
  const struct {
    uint8_t code;
    std::string name;
  } sessions[] = {{4, "\xC4\xC5\xE3" + std::string(5, '\x40')}, {16, std::string("D\0E\0T\0 \0", 8)}};
  for (const auto& c : sessions) {
    SCOPED_TRACE(c.code);
    openblk_.head[0] = c.code;
    openblk_.head[2] = 1;   // UCS-2 little-endian
    open_job();
    EXPECT_EQ(ct("ULMT", "RS", c.name, "G"), 0) << result();
    EXPECT_EQ(ct("ULMT", "RS", c.code == 16 ? std::string("DE", 2) : std::string("DET     "), "G"), -1);
    EXPECT_EQ(result(), "24 3092");
    set_padded(22, "  ", 2);
    const std::string start = std::string("\x01", 1) + std::string(15, '\0') + "K";
    set_padded(0, "CT", 2);
    std::memcpy(forms::control_field(ctl_, 2), c.name.data(), 8);
    set_padded(10, "G", 8);
    set_padded(18, "GRPS", 4);
    const uint32_t length = static_cast<uint32_t>(start.size());
    std::memcpy(forms::control_field(ctl_, 92), &length, 4);
    record_ = start;
    EXPECT_EQ(ZelpWriteLib(handle_, &ctl_, record_.data()), -1);
    EXPECT_EQ(result(), "24 30B1") << "the group is found; none of its fields is a member of that key";
    EXPECT_EQ(write("CT", "DET", "G", "GRPS", start), -1);
    EXPECT_EQ(result(), "24 30B0");
    finish();
  }
}

}  // namespace
}  // namespace records_testing
