// Merging recorded pages onto sheets: the paper size table, the merge
// flags and cells of the merge records, recorded A4 pages played onto a PDF
// sheet and read back with pdfinfo and pdftotext -bbox, the page files'
// mode and removal after a failed write, and the control steps on a stream
// device.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "forms/engine/devices/device_dispatch.h"
#include "forms/engine/merge/merge_control.h"
#include "forms/engine/merge/merge_settings.h"
#include "forms/engine/merge/merge_state.h"
#include "forms/engine/printer/device/printer_device.h"
#include "forms/platform/api_members.h"
#include "platform/gdi/device_context.h"
#include "testing/local_processes.h"
#include "forms/engine/merge/tests/merge_pages_fixture.h"
#include "testing/temp_dir.h"

namespace {

using namespace formengine;
using merge_testing::record_page;
using merge_testing::words;

TEST(MergePaperSizes, TableLandscapeAndCodeZero) {
  struct Case {
    int32_t landscape, code, length, width;
  };
  const Case cases[] = {{0, 4, 84188, 59527},  {1, 4, 59527, 84188},  {0, 3, 119055, 84188}, {0, 5, 59527, 41952},
                        {0, 6, 41952, 29763},  {0, 20, 103181, 72850}, {0, 21, 72850, 51590}, {0, 22, 51590, 36566},
                        {0, 32, 41952, 28346}, {0, 33, 79086, 61228},  {1, 128, 61228, 100913},
                        {0, 0, 1000 + 2834, 2000 + 2834}, {0, 7, 1000, 2000}};
  for (const Case& c : cases) {
    int32_t length = 1000;
    int32_t width = 2000;
    Zqcmt_GetPaperSize(c.landscape, c.code, &length, &width);
    EXPECT_EQ(length, c.length) << c.code;
    EXPECT_EQ(width, c.width) << c.code;
  }
}

std::string cells_of(const MergeState& s) {
  std::string text;
  for (uint16_t i = 0; i < s.cells; ++i) {
    const MergeCell& c = s.cell_list[i];
    text += (i == 0 ? "" : " ") + std::to_string(c.left) + "," + std::to_string(c.top) + "," +
            std::to_string(c.right - c.left) + "x" + std::to_string(c.bottom - c.top);
  }
  return text;
}

class MergeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::strncpy(state_.folder, dir_.path().c_str(), sizeof state_.folder - 1);
    state_.mode = 1;
  }
  void TearDown() override { zqdmt_mtfree(&state_); }
  // A3 portrait, less the margin.
  void a3_sheet() {
    int32_t length = 0, width = 0;
    Zqcmt_GetPaperSize(0, 3, &length, &width);
    state_.sheet_width = width - kMergeMargin;
    state_.sheet_length = length - kMergeMargin;
  }
  int32_t set_up() {
    const int32_t applies = zqdmt101_mtptnchk(&ctx_, &state_, &form_);
    if (applies != 1) return applies;
    return zqdmt110_mtsetmrg(&ctx_, &state_, &form_) == 0 ? 1 : -1;
  }

  testing_support::TempDir dir_;
  MergeState state_{};
  MergeForm form_{};
  ZqErrCtx ctx_{};
};

TEST_F(MergeTest, MergeRecordsGiveFlagsAndCells) {
  struct Case {
    uint8_t flag, setting, order;
    uint16_t columns, rows;
    bool landscape;
    uint16_t flags;
    uint16_t cells;
  };
  const Case cases[] = {
      {0x01, 1, 0, 0, 0, false, 0x4004, 2}, {0x01, 1, 0, 0, 0, true, 0x0004, 2},
      {0x01, 2, 0, 0, 0, false, 0x4008, 4}, {0x01, 3, 0, 0, 0, false, 0x8008, 4},
      {0x02, 0, 1, 3, 2, false, 0x3080, 6}, {0x02, 0, 2, 3, 2, false, 0x7080, 6},
      {0x08, 0, 0, 0, 0, false, 0x0A00, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.flag) << "/" << int(c.setting));
    form_ = MergeForm{};
    form_.flag = c.flag;
    form_.order = c.order;
    form_.columns = c.columns;
    form_.rows = c.rows;
    form_.landscape = c.landscape;
    state_.paper_setting = c.setting;
    EXPECT_EQ(zqdmt101_mtptnchk(&ctx_, &state_, &form_), 1);
    EXPECT_EQ(state_.flags, c.flags);
    EXPECT_EQ(state_.cells, c.cells);
  }
  // By paper: kind, scale, the exact sheet, own size unless option 4 bit 0.
  form_ = MergeForm{};
  form_.flag = 0x04;
  form_.options[1] = 1;
  EXPECT_EQ(zqdmt101_mtptnchk(&ctx_, &state_, &form_), 1);
  EXPECT_EQ(state_.flags, 0x2C00);
  form_.options[0] = 1;
  form_.options[3] = 1;
  zqdmt101_mtptnchk(&ctx_, &state_, &form_);
  EXPECT_EQ(state_.flags, 0x0010);
  // A grid form cannot merge while the session merges by paper.
  state_.mode = 0;
  state_.flags = kMergeFourUp;
  form_ = MergeForm{};
  form_.flag = 0x02;
  EXPECT_EQ(zqdmt101_mtptnchk(&ctx_, &state_, &form_), -1);
  EXPECT_EQ(status_of(ctx_.primary.code), 0x3633);
  EXPECT_EQ(detail_of(ctx_.primary.code), 0x30B3);
}

// The page's settings give the form's part of the merge record: a
// landscape page of a 2-up job goes one above the other on its sheet, a
// page of its own size keeps that size, a reduction is the scale.
TEST_F(MergeTest, ThePagesFormInTheMergeRecord) {
  auto ditbl = std::make_unique<Ditbl>();
  PageSettings& page = ditbl->device.page;
  struct Case {
    uint8_t format;
    uint16_t paper;
    uint8_t reduction;
    uint16_t flags;
    int32_t own_width;
    uint8_t scale;
  };
  for (const Case& c : {Case{1, 4, 100, 0x4004, 0, 0}, Case{2, 4, 100, 0x0004, 0, 0}, Case{1, 255, 70, 0x4004, 50000, 70}}) {
    SCOPED_TRACE(testing::Message() << int(c.format) << " " << c.paper);
    page.print_format = c.format;
    page.paper_size = c.paper;
    page.page_width = 50000;
    page.page_length = 70000;
    page.reduction = c.reduction;
    ditbl->merge_form = MergeForm{};
    ditbl->merge_form.flag = 0x01;
    take_page_merge_form(ditbl.get());
    const MergeForm& form = ditbl->merge_form;
    EXPECT_EQ(form.paper, c.paper);
    EXPECT_EQ(form.own_width, c.own_width);
    EXPECT_EQ(form.own_length, c.own_width != 0 ? 70000 : 0);
    EXPECT_EQ(form.scale_percent, c.scale);
    state_.paper_setting = 1;
    EXPECT_EQ(zqdmt101_mtptnchk(&ctx_, &state_, &form), 1);
    EXPECT_EQ(state_.flags, c.flags);
  }
}

TEST_F(MergeTest, LayoutsOfTheSheet) {
  a3_sheet();
  const int32_t w = state_.sheet_width / 2 - 5, l = state_.sheet_length / 2 - 5;
  const std::string half_w = std::to_string(state_.sheet_width / 2), half_l = std::to_string(state_.sheet_length / 2);
  const std::string size = std::to_string(w) + "x" + std::to_string(l);
  form_.flag = 0x01;
  state_.paper_setting = 2;
  ASSERT_EQ(set_up(), 1);
  EXPECT_EQ(cells_of(state_), "0,0," + size + " " + half_w + ",0," + size + " 0," + half_l + "," + size + " " + half_w +
                                  "," + half_l + "," + size);
  state_.paper_setting = 3;
  ASSERT_EQ(set_up(), 1);
  EXPECT_EQ(cells_of(state_), "0,0," + size + " 0," + half_l + "," + size + " " + half_w + ",0," + size + " " + half_w +
                                  "," + half_l + "," + size);
  // A grid of 3 columns and 2 rows: six cells of the form's size less 5.
  form_ = MergeForm{};
  form_.flag = 0x02;
  form_.order = 1;
  form_.columns = 3;
  form_.rows = 2;
  form_.area[0] = 100;
  form_.area[1] = 200;
  form_.area[2] = 20000;
  form_.area[3] = 30000;
  ASSERT_EQ(set_up(), 1);
  EXPECT_EQ(cells_of(state_), "100,200,19995x29995 20100,200,19995x29995 40100,200,19995x29995 "
                              "100,30200,19995x29995 20100,30200,19995x29995 40100,30200,19995x29995");
  // Scaled: A4 at 70 percent goes onto A3; layout kind 2 is A4.
  form_ = MergeForm{};
  form_.flag = 0x04;
  form_.paper = 4;
  form_.scale_percent = 70;
  ASSERT_EQ(set_up(), 1);
  EXPECT_EQ(cells_of(state_), "0,0,81354x116221");
  form_.options[0] = 1;
  form_.layout_kind = 2;
  ASSERT_EQ(set_up(), 1);
  EXPECT_EQ(cells_of(state_), "0,0,56693x81354");
}

// The sheet: the recorded pages played onto one PDF page of A3 at 72 dpi.
std::string play_sheet(MergeState* state, ZqErrCtx* ctx, const std::string& pdf, int32_t* result) {
  auto* dc = platform::gdi::DeviceContext::create_pdf(pdf, 842, 1191, 72);
  dc->start_page();
  *result = zqdmt220_mtwrt(ctx, state, dc);
  dc->end_page();
  platform::gdi::DeviceContext::destroy(dc);
  return testing_support::command_output("pdfinfo '" + pdf + "'");
}

TEST_F(MergeTest, FourA4PagesOnOneA3SheetInReadingOrderAndDownTheColumns) {
  if (std::system("command -v pdftotext >/dev/null && command -v pdfinfo >/dev/null") != 0)
    GTEST_SKIP() << "needs pdftotext and pdfinfo";
  for (const uint8_t setting : {2, 3}) {
    SCOPED_TRACE(int(setting));
    a3_sheet();
    form_.flag = 0x01;
    state_.paper_setting = setting;
    ASSERT_EQ(set_up(), 1);
    for (int page = 1; page <= 4; ++page) record_page(&state_, &ctx_, page);
    const std::string pdf = dir_.file("sheet" + std::to_string(setting) + ".pdf");
    int32_t result = -1;
    const std::string info = play_sheet(&state_, &ctx_, pdf, &result);
    ASSERT_EQ(result, 0);
    EXPECT_NE(info.find("Page size:       842 x 1191 pts"), std::string::npos) << info;
    auto at = words(pdf);
    ASSERT_EQ(at.size(), 4u) << testing_support::command_output("pdftotext '" + pdf + "' -");
    // The cells start at the margin (about 7 points) and half the sheet.
    const double half_x = 421, half_y = 595;
    const bool reading = setting == 2;
    const std::pair<bool, bool> places[4] = {{false, false}, {!reading ? false : true, !reading ? true : false},
                                             {!reading ? true : false, !reading ? false : true}, {true, true}};
    for (int page = 1; page <= 4; ++page) {
      const auto& [x, y] = at["PAGE" + std::to_string(page)];
      EXPECT_EQ(x > half_x, places[page - 1].first) << page << ": " << x;
      EXPECT_EQ(y > half_y, places[page - 1].second) << page << ": " << y;
      EXPECT_LT(x - (places[page - 1].first ? half_x : 0), 40) << page;
    }
    zqdmt_mtdel(&state_);
  }
}

TEST_F(MergeTest, PagesKeepTheirAspectOnlyWhenTheFlagsSaySo) {
  if (std::system("command -v pdftotext >/dev/null") != 0) GTEST_SKIP() << "needs pdftotext";
  // One wide cell: an A4 page kept in proportion (the own-size bit with
  // the aspect bit clear) is as high as the cell; without the own-size bit
  // it fills the cell, whatever the aspect bit says.
  auto width_of_word = [&](uint16_t flags) {
    zqdmt_mtfree(&state_);
    state_.mode = 0;
    state_.flags = flags;
    state_.sheet_width = 72000;
    state_.sheet_length = 36000;
    EXPECT_EQ(zqdmt110_mtsetmrg(&ctx_, &state_, &form_), 0);
    record_page(&state_, &ctx_, 1);
    const std::string pdf = dir_.file("aspect" + std::to_string(flags) + ".pdf");
    int32_t result = -1;
    play_sheet(&state_, &ctx_, pdf, &result);
    EXPECT_EQ(result, 0);
    const std::string boxes = testing_support::command_output("pdftotext -bbox '" + pdf + "' -");
    std::smatch m;
    EXPECT_TRUE(std::regex_search(boxes, m, std::regex("xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\"")));
    return m.size() == 3 ? std::stod(m[2]) - std::stod(m[1]) : 0.0;
  };
  const double kept = width_of_word(kMergeOwnSize);
  ASSERT_GT(kept, 0);
  // The cell is twice as wide as high; the page is 0.707 as wide as high.
  for (uint16_t flags : {uint16_t{0}, kMergeNoAspect}) {
    SCOPED_TRACE(flags);
    EXPECT_NEAR(width_of_word(flags) / kept, 2.0 / 0.7071, 0.3);
  }
}

TEST_F(MergeTest, PageFilesAreTheOwnersAndGoneAfterAFailedWrite) {
  a3_sheet();
  form_.flag = 0x01;
  state_.paper_setting = 2;
  ASSERT_EQ(set_up(), 1);
  record_page(&state_, &ctx_, 1);
  // The second page file is damaged: the write fails and every file goes.
  const char* broken = zqdmt_NextPageFile(&ctx_, &state_);
  ASSERT_NE(broken, nullptr);
  const std::string first = state_.names[0];
  const std::string second = broken;
  struct stat info{};
  ASSERT_EQ(stat(second.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(info.st_uid, getuid());
  EXPECT_EQ(first.rfind(dir_.path(), 0), 0u) << "in the job's folder";
  auto ditbl = std::make_unique<Ditbl>();
  auto dev = std::make_unique<WinDevtbl>();
  ditbl->merge = state_;
  dev->draw_dc = platform::gdi::DeviceContext::create_image(842, 1191, 72, 72);
  ZqErrCtx ctx{};
  EXPECT_EQ(printer_family().run(&ctx, ditbl.get(), dev.get(), formengine::DeviceRoutine::zqdmt220_mtwrt, {}), -1);
  EXPECT_EQ(status_of(ctx.primary.code), 0x3039);
  EXPECT_EQ(detail_of(ctx.primary.code), 0x30B0);
  EXPECT_NE(access(first.c_str(), F_OK), 0);
  EXPECT_NE(access(second.c_str(), F_OK), 0);
  EXPECT_EQ(ditbl->merge.name_count, 0);
  platform::gdi::DeviceContext::destroy(static_cast<platform::gdi::DeviceContext*>(dev->draw_dc));
  state_.name_count = 0;
  // No more page files than cells.
  for (int i = 0; i < 4; ++i) ASSERT_NE(zqdmt_NextPageFile(&ctx_, &state_), nullptr);
  EXPECT_EQ(zqdmt_NextPageFile(&ctx_, &state_), nullptr);
}

TEST(MergeControl, EveryStepOnAStreamDeviceReturnsZeroAndChangesNothing) {
  auto ditbl = std::make_unique<Ditbl>();
  ditbl->device_kind = kDeviceStream;
  ditbl->merge.flags = 0x1234;
  ZqErrCtx ctx{};
  using Step = int32_t (*)(ZqErrCtx*, Ditbl*, void*);
  for (Step step : {zqcmt100_mtsetmain, zqcmt101_mtptnchk, zqcmt110_mtsetmrg, Zqcmt_MrgPaperArea, Zqcmt_MrgFormArea,
                    Zqcmt_MrgLayout, zqcmt200_mtwrtmain, Zqcmt_MrgWriteSet, zqcmt220_mtwrt, zqcmt230_mtdel,
                    zqcmt231_mtpgskp})
    EXPECT_EQ(step(&ctx, ditbl.get(), nullptr), 0);
  const int32_t values[6] = {1, 2, 3, 4, 5, 6};
  int32_t result[4] = {7, 7, 7, 7};
  EXPECT_EQ(Zqcmt_MrgScale(&ctx, ditbl.get(), nullptr, values, result), 0);
  EXPECT_EQ(zqcmt221_mtprtwrt(&ctx, ditbl.get(), nullptr, values, 1), 0);
  EXPECT_EQ(result[0], 7);
  EXPECT_EQ(ditbl->merge.flags, 0x1234);
  EXPECT_EQ(ctx.primary.code, 0u);
}

}  // namespace
