// Group breaks of a job through printapi into a PDF: values collected
// over repeated rows by GRPS and printed once by GRPB at the top, middle
// or bottom of the rows, the merged value framed, the rows' lines cut at
// the merged cells, and the fields' emphasis; the words read back with
// pdftotext and the page rendered without antialiasing.
#include "forms/engine/pdf/tests/raster.h"
#include "forms/engine/records/print_tests/print_job_fixture.h"

namespace group_breaks_job {
namespace {

using engine_testing::px;
using engine_testing::Raster;
using form_model_testing::FileMember;
using form_model_testing::member_data;

constexpr int32_t kMargin = 1417;
constexpr int32_t kLine = 1200, kColumn = 720;
int at_px(int32_t units) { return px((units + kMargin) / 100.0); }

// ROW: one line high, its line at its bottom from column 0 to 60; REGION a
// middle-aligned framed member with emphasis "C", TOPV a top-aligned and
// BOTV a bottom-aligned member, SHADED a plain field of emphasis "1A".
class GroupBreaksJob : public print_testing::PrintJob {
 protected:
  void SetUp() override {
    PrintJob::SetUp();
    form_model_testing::FormFileBuilder f(0x8C, true, 66, 136);
    // Print code 68: field emphasis is drawn, the fields end with no
    // print-control characters.
    f.header8(28, 0x0E);
    f.field({.name = "REGION", .line = 0, .column = 2, .width = 8, .length = 8,
             .data_record = member_data({.key = "RG", .layout = 0x20, .framed = true, .frame_width = 20,
                                         .emphasis = "C"})})
        .field({.name = "ITEM", .line = 0, .column = 12, .width = 10, .length = 10, .record_offset = 8})
        .field({.name = "SHADED", .line = 0, .column = 26, .width = 6, .length = 6, .record_offset = 18,
                .data_record = member_data({.key = "", .member = false, .emphasis = "1A"})})
        .field({.name = "TOPV", .line = 0, .column = 40, .width = 6, .length = 6, .record_offset = 24,
                .data_record = member_data({.key = "TP"})})
        .field({.name = "BOTV", .line = 0, .column = 50, .width = 6, .length = 6, .record_offset = 30,
                .data_record = member_data({.key = "BT", .layout = 0x10})})
        .field({.name = "NOTE", .line = 0, .column = 60, .width = 6, .length = 6})
        .field({.name = "LABEL", .line = 0, .column = 2, .width = 6, .length = 6})
        .field({.name = "MIDV", .line = 1, .column = 20, .width = 6, .length = 6, .record_offset = 6,
                .data_record = member_data({.key = "M2", .layout = 0x20})});
    f.group({.name = "ROW", .record = true, .flags = 1, .spacing = 1, .height = 1, .fields = {0, 1, 2, 3, 4},
             .first_figure = 0, .figure_count = 1});
    f.group({.name = "OTHER", .record = true, .flags = 1, .spacing = 1, .height = 1, .fields = {5}});
    // ROW2: two lines, its member on the second.
    f.group({.name = "ROW2", .record = true, .flags = 1, .spacing = 1, .height = 2, .fields = {6, 7}});
    f.figure({.length = 16, .flags = 0x04, .type = 0x00, .coordinates = {0, 0, 0, 60}, .width = 2});
    ASSERT_GE(f.write(dir_.file("forms/GROUPS.pmd")), 0);
  }
  int32_t control(intptr_t job, const char* word, const char* group, const std::string& key) {
    std::memcpy(forms::control_field(ctl_, 22), "  ", 2);
    std::string data(16, '\0');
    data[0] = static_cast<char>(key.size());
    data += key;
    return write(job, "CT", group, word, data, "GROUPS");
  }
  int32_t row(intptr_t job, const char* word, const std::string& region, const std::string& item,
              const std::string& top, const std::string& bottom) {
    std::string data = region;
    data.resize(8, ' ');
    data += item;
    data.resize(18, ' ');
    data += "SHADE ";
    data += top;
    data.resize(30, ' ');
    data += bottom;
    data.resize(36, ' ');
    return write(job, "PW", "ROW", word, data, "GROUPS");
  }
  uint32_t detail() { return *reinterpret_cast<const uint32_t*>(forms::control_field(ctl_, 84)) >> 16; }
  static int line_of(const Word& w) { return static_cast<int>((w.y * 100 - kMargin + 1) / kLine); }
  static int count(const std::string& text, const std::string& word) {
    int n = 0;
    for (size_t at = 0; (at = text.find(">" + word + "<", at)) != std::string::npos; ++at) ++n;
    return n;
  }
};

TEST_F(GroupBreaksJob, MergedValuesAtTheirAlignmentFramedOverTheirRows) {
  const intptr_t job = ZelpOpen(&open_, &ctl_, info("groups.pdf").c_str(), nullptr);
  ASSERT_NE(job, -1) << status();
  for (const char* key : {"RG", "TP", "BT"}) ASSERT_EQ(control(job, "GRPS", "ROW", key), 0) << key << status();
  // Three rows on lines 4 to 6 (from 0), then the break of each member.
  ASSERT_EQ(row(job, "P005", "EAST", "APPLE", "T1", "B1"), 0) << status();
  ASSERT_EQ(row(job, "A001", "EAST", "PEAR", "T2", "B2"), 0) << status();
  ASSERT_EQ(row(job, "A001", "EAST", "PLUM", "T3", "B3"), 0) << status();
  for (const char* key : {"RG", "TP", "BT"}) ASSERT_EQ(control(job, "GRPB", "ROW", key), 0) << key << status();
  // Printed once: a second break of the same key prints nothing more.
  ASSERT_EQ(control(job, "GRPB", "ROW", "RG"), 0) << status();
  // A run of one row: the middle of a span as high as the field is its
  // start; its value is the one of the run's own row.
  ASSERT_EQ(row(job, "A001", "WEST", "FIG", "T4", "B4"), 0) << status();
  ASSERT_EQ(control(job, "GRPB", "ROW", "RG"), 0) << status();
  ASSERT_EQ(ZelpClose(job, &ctl_), 0) << status();

  const std::string words = this->words("groups.pdf");
  struct Placed { const char* text; int line; };
  for (const Placed& p : std::initializer_list<Placed>{{"APPLE", 4}, {"PEAR", 5}, {"PLUM", 6}, {"FIG", 7},
                                                       {"EAST", 5}, {"T1", 4}, {"B1", 6}, {"WEST", 7},
                                                       {"T4", 7}, {"B4", 7}}) {
    const Word w = word(words, p.text);
    EXPECT_EQ(w.page, 1) << p.text;
    EXPECT_EQ(line_of(w), p.line) << p.text;
  }
  // Members are printed by their break only, each once, with the value
  // of their run's first row; those of the last row, never broken, when
  // the page ends.
  for (const char* once : {"EAST", "WEST", "T1", "B1", "T4", "B4"}) EXPECT_EQ(count(words, once), 1) << once;
  for (const char* never : {"T2", "T3", "B2", "B3"}) EXPECT_EQ(count(words, never), 0) << never;

  const Raster r = engine_testing::render_page(dir_.file("groups.pdf"), dir_.file("groups"));
  ASSERT_GT(r.width, 0);
  // The rows' line (its bottom, 0.6 point): whole under ITEM, cut under the
  // merged TOPV except below the run's last row, where the closing line is.
  const int item_x = at_px(17 * kColumn), merged_x = at_px(45 * kColumn);
  for (const int bottom : {5, 6, 7}) {
    const int y = at_px(bottom * kLine - 1);
    SCOPED_TRACE(bottom);
    EXPECT_NEAR(r.dark_in_column(item_x, y - 10, y + 10), px(0.6), 1);
    EXPECT_EQ(r.dark_in_column(merged_x, y - 10, y + 10) > 0, bottom == 7);
  }
  // REGION's frame: 1 point sides from the run's first top to its last
  // bottom.
  const int left = at_px(2 * kColumn), top = at_px(4 * kLine), end = at_px(7 * kLine);
  EXPECT_NEAR(r.dark_in_row(at_px(4 * kLine + 600), left - 20, left + 20), px(1), 2);
  EXPECT_NEAR(r.first_dark_in_column(at_px(9 * kColumn), end - 20, end + 20), end - px(0.5), 2);
  EXPECT_NEAR(r.first_dark_in_column(at_px(9 * kColumn), top - 20, top + 20), top - px(0.5), 2);
  // Emphasis: SHADED shaded on every row; REGION's shade "C" with its
  // merged value (line 5), not on the rows before.
  for (const int line : {4, 5, 6}) {
    const int y = at_px(line * kLine + 700);
    EXPECT_LT(r.at(at_px(31 * kColumn + 300), y), 255) << line;
    EXPECT_EQ(r.at(at_px(24 * kColumn), y), 255) << line;
  }
  EXPECT_LT(r.at(at_px(9 * kColumn + 300), at_px(5 * kLine + 700)), 255);
  EXPECT_EQ(r.at(at_px(9 * kColumn + 300), at_px(4 * kLine + 700)), 255);
}

// A member on the second line of a two-line group: its line centred on
// the three rows' six lines, 2.5 lines below the first row's top line.
TEST_F(GroupBreaksJob, MiddleOfRowsOfTwoLines) {
  const intptr_t job = ZelpOpen(&open_, &ctl_, info("two.pdf").c_str(), nullptr);
  ASSERT_NE(job, -1) << status();
  ASSERT_EQ(control(job, "GRPS", "ROW2", "M2"), 0) << status();
  for (const char* at : {"P011", "P013", "P015"})
    ASSERT_EQ(write(job, "PW", "ROW2", at, std::string(at[3] == '1' ? "FIRST " : "NEXT  ") + "MID   ", "GROUPS"), 0)
        << status();
  ASSERT_EQ(control(job, "GRPB", "ROW2", "M2"), 0) << status();
  ASSERT_EQ(ZelpClose(job, &ctl_), 0) << status();
  const std::string words = this->words("two.pdf");
  const Word first = word(words, "FIRST"), merged = word(words, "MID");
  ASSERT_EQ(first.page, 1);
  EXPECT_EQ(line_of(first), 10);
  EXPECT_EQ(count(words, "MID"), 1);
  EXPECT_NEAR(merged.y - first.y, 2.5 * kLine / 100.0, 0.02);
}

// Rows of another group written while a run is open belong to it: the
// middle and bottom of the run take them in.
TEST_F(GroupBreaksJob, RowsOfOtherGroupsInTheRun) {
  const intptr_t job = ZelpOpen(&open_, &ctl_, info("other.pdf").c_str(), nullptr);
  ASSERT_NE(job, -1) << status();
  for (const char* key : {"RG", "BT"}) ASSERT_EQ(control(job, "GRPS", "ROW", key), 0) << key << status();
  ASSERT_EQ(row(job, "P005", "EAST", "APPLE", "T1", "B1"), 0) << status();
  for (const char* note : {"N1", "N2"}) ASSERT_EQ(write(job, "PW", "OTHER", "A001", note, "GROUPS"), 0) << status();
  for (const char* key : {"RG", "BT"}) ASSERT_EQ(control(job, "GRPB", "ROW", key), 0) << key << status();
  ASSERT_EQ(ZelpClose(job, &ctl_), 0) << status();
  const std::string words = this->words("other.pdf");
  struct Placed { const char* text; int line; };
  for (const Placed& p : std::initializer_list<Placed>{{"APPLE", 4}, {"N1", 5}, {"N2", 6}, {"EAST", 5}, {"B1", 6}})
    EXPECT_EQ(line_of(word(words, p.text)), p.line) << p.text;
}

// A page that ends, or a form that changes, prints what was collected
// over its rows first: a run split by a page prints on both pages.
TEST_F(GroupBreaksJob, CollectedValuesPrintedBeforeThePageOrTheFormEnds) {
  const intptr_t job = ZelpOpen(&open_, &ctl_, info("changed.pdf").c_str(), nullptr);
  ASSERT_NE(job, -1) << status();
  ASSERT_EQ(control(job, "GRPS", "ROW", "RG"), 0) << status();
  ASSERT_EQ(row(job, "P005", "EAST", "APPLE", "T1", "B1"), 0) << status();
  ASSERT_EQ(row(job, "A001", "EAST", "PEAR", "T2", "B2"), 0) << status();
  ASSERT_EQ(row(job, "APAG", "WEST", "PLUM", "T3", "B3"), 0) << status();
  ASSERT_EQ(write(job, "  ", "HEAD", "    ", "INVOICE"), 0) << status();
  ASSERT_EQ(ZelpClose(job, &ctl_), 0) << status();
  const std::string words = this->words("changed.pdf");
  // Two rows: their middle is half a line below the first row's top.
  const Word east = word(words, "EAST"), apple = word(words, "APPLE");
  EXPECT_EQ(east.page, 1);
  EXPECT_NEAR(east.y - apple.y, kLine / 2 / 100.0, 0.02);
  // The row after the page change, alone in its run, on the second page;
  // the other form's heading on the third.
  const Word west = word(words, "WEST"), plum = word(words, "PLUM");
  EXPECT_EQ(west.page, 2);
  EXPECT_EQ(plum.page, 2);
  EXPECT_NEAR(west.y, plum.y, 0.02);
  EXPECT_EQ(word(words, "INVOICE").page, 3);
}

TEST_F(GroupBreaksJob, Refusals) {
  const intptr_t job = ZelpOpen(&open_, &ctl_, info("refused.pdf").c_str(), nullptr);
  ASSERT_NE(job, -1) << status();
  // No memory for a member's data or for the shared record: "21" 0x0091,
  // and a later GRPS makes what is missing.
  for (const char* block : {"formengine_alloc:group_member_data", "formengine_alloc:group_break_record"}) {
    testing_support::ScopedEnv fault("COBPLAT_FAULT", block);
    EXPECT_NE(control(job, "GRPS", "ROW", "RG"), 0) << block;
    EXPECT_EQ(status(), "21") << block;
    EXPECT_EQ(detail(), 0x0091u) << block;
  }
  ASSERT_EQ(control(job, "GRPS", "ROW", "RG"), 0) << status();
  struct Case { const char* word; const char* group; const char* key; const char* status; uint32_t detail; };
  for (const Case& c : {Case{"GRPB", "OTHER", "RG", "24", 0x3090}, Case{"GRPS", "ROW", "XX", "24", 0x30B1},
                        Case{"GRPB", "ROW", "TP", "24", 0x3091},
                        Case{"GRPS", "NOSUCH", "RG", "24", 0x30B0}, Case{"GRPB", "ITEM", "RG", "24", 0x30B0}}) {
    SCOPED_TRACE(std::string(c.word) + " " + c.group + " " + c.key);
    EXPECT_NE(control(job, c.word, c.group, c.key), 0);
    EXPECT_EQ(status(), c.status);
    EXPECT_EQ(detail(), c.detail);
  }
  // A started member with no row since prints nothing and succeeds.
  EXPECT_EQ(control(job, "GRPB", "ROW", "RG"), 0) << status();
  // A row whose record ends inside the member's field gives it no value.
  ASSERT_EQ(write(job, "PW", "ROW", "P005", "CUT", "GROUPS"), 0) << status();
  EXPECT_EQ(control(job, "GRPB", "ROW", "RG"), 0) << status();
  ASSERT_EQ(ZelpClose(job, &ctl_), 0) << status();
  EXPECT_EQ(count(words("refused.pdf"), "CUT"), 0);
}

}  // namespace
}  // namespace group_breaks_job
