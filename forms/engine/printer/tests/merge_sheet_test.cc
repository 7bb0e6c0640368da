// Four recorded A4 pages merged onto one sheet of an ippeveprinter printer
// by the printer device's merged write: one page in the printer's kept
// document, each recorded page in its quarter, the page files gone.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "forms/engine/merge/tests/merge_pages_fixture.h"
#include "forms/engine/printer/jobs/page_cycle.h"
#include "forms/engine/printer/tests/printer_fixture.h"

namespace {

using namespace formengine;
using engine_testing::PrinterDeviceTest;

class MergeSheet : public PrinterDeviceTest {
 protected:
  void SetUp() override {
    PrinterDeviceTest::SetUp();
    std::filesystem::create_directory(dir_.file("spool"));
  }
  // The printer device opened on the printer's route, its session merging
  // by the printer's merge paper setting.
  WinDevtbl* open_merging(uint8_t paper_setting) {
    settings().chosen_printer = "Gamma";
    settings().draw_mode = kRoutePrinter;
    WinDevtbl* dev = zqfop_open(&ctx_, ditbl_);
    MergeState& merge = ditbl_->merge;
    std::strncpy(merge.folder, dir_.path().c_str(), sizeof merge.folder - 1);
    merge.mode = 1;
    merge.paper_setting = paper_setting;
    ditbl_->merge_form.flag = 0x01;
    return dev;
  }
  // The documents the printer kept, waited for while there is none.
  std::vector<std::string> kept_pdfs() {
    std::vector<std::string> kept;
    for (int tries = 0; tries < 300 && kept.empty(); ++tries) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(printers_->spool("Gamma")))
        if (entry.path().extension() == ".pdf") kept.push_back(entry.path());
      if (kept.empty()) usleep(100000);
    }
    return kept;
  }
  testing_support::ScopedEnv spool_{"COBPLAT_SPOOL_FOLDER", dir_.file("spool").c_str()};
  testing_support::ScopedEnv cups_{"COBPLAT_PRINT_JOBS", "CUPS"};
};

TEST_F(MergeSheet, FourPagesOnOneSheetOfThePrinter) {
  if (testing_support::command_output("command -v pdftotext pdfinfo").empty()) GTEST_SKIP() << "needs poppler";
  // Four cells across the rows of the printer's A4 sheet.
  WinDevtbl* dev = open_merging(2);
  ASSERT_NE(dev, nullptr) << error_status();
  MergeState& merge = ditbl_->merge;
  int32_t length = 0, width = 0;
  Zqcmt_GetPaperSize(0, 4, &length, &width);
  merge.sheet_width = width - kMergeMargin;
  merge.sheet_length = length - kMergeMargin;
  const uint16_t sheet_paper = ditbl_->device.page.paper_size;
  ASSERT_EQ(printer_family().run(&ctx_, ditbl_, dev, formengine::DeviceRoutine::zqdmt100_mtsetmain, {}), 0);
  EXPECT_EQ(settings().draw_mode, kRouteMerge) << "the pages are recorded";
  for (int page = 1; page <= 3; ++page) merge_testing::record_page(&merge, &ctx_, page);
  // A later page of the sheet with a paper of its own.
  ditbl_->device.page.paper_size = 20;
  // Not yet full: nothing is written.
  ASSERT_EQ(printer_family().run(&ctx_, ditbl_, dev, formengine::DeviceRoutine::zqdmt200_mtwrtmain, {}), 0);
  EXPECT_EQ(merge.name_count, 3);
  merge_testing::record_page(&merge, &ctx_, 4);
  const std::string first = merge.names[0];
  ASSERT_EQ(printer_family().run(&ctx_, ditbl_, dev, formengine::DeviceRoutine::zqdmt200_mtwrtmain, {}), 0) << error_status();
  EXPECT_EQ(merge.name_count, 0);
  EXPECT_NE(access(first.c_str(), F_OK), 0) << "the page files are gone";
  EXPECT_EQ(ditbl_->device.page.paper_size, sheet_paper) << "the sheet prints with its first page's settings";
  ASSERT_EQ(zqfcl_wincls(&ctx_, ditbl_, dev), 0) << error_status();
  const std::vector<std::string> kept = kept_pdfs();
  ASSERT_EQ(kept.size(), 1u);
  const std::string info = testing_support::command_output("pdfinfo '" + kept[0] + "'");
  EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +1\n"))) << info;
  auto at = merge_testing::words(kept[0]);
  ASSERT_EQ(at.size(), 4u);
  // Page size in points from pdfinfo, then each word in its quarter.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(info, m, std::regex("Page size: +([0-9.]+) x ([0-9.]+) pts")));
  const double half_x = std::stod(m[1]) / 2, half_y = std::stod(m[2]) / 2;
  EXPECT_LT(at["PAGE1"].first, half_x);
  EXPECT_LT(at["PAGE1"].second, half_y);
  EXPECT_GT(at["PAGE2"].first, half_x);
  EXPECT_LT(at["PAGE2"].second, half_y);
  EXPECT_LT(at["PAGE3"].first, half_x);
  EXPECT_GT(at["PAGE3"].second, half_y);
  EXPECT_GT(at["PAGE4"].first, half_x);
  EXPECT_GT(at["PAGE4"].second, half_y);
}

// The device close of a merging job: the sheet not yet full is written
// (one page kept by the printer), unless the job was cancelled (nothing
// printed); the page files are gone either way.
TEST_F(MergeSheet, TheLastSheetAtTheCloseUnlessCancelled) {
  if (testing_support::command_output("command -v pdfinfo").empty()) GTEST_SKIP() << "needs poppler";
  for (const bool cancelled : {true, false}) {
    SCOPED_TRACE(cancelled ? "cancelled" : "ended");
    WinDevtbl* dev = open_merging(2);
    ASSERT_NE(dev, nullptr) << error_status();
    MergeState& merge = ditbl_->merge;
    ASSERT_EQ(printer_family().run(&ctx_, ditbl_, dev, formengine::DeviceRoutine::zqdmt100_mtsetmain, {}), 0);
    for (int page = 1; page <= 2; ++page) merge_testing::record_page(&merge, &ctx_, page);
    const std::string first = merge.names[0];
    if (cancelled) ditbl_->flags |= kOptionSessionCancelled;
    ASSERT_EQ(zqfcl_wincls(&ctx_, ditbl_, dev), 0) << error_status();
    ditbl_->flags &= ~kOptionSessionCancelled;
    EXPECT_NE(access(first.c_str(), F_OK), 0) << "the page files are gone";
    EXPECT_EQ(merge.work, nullptr);
    EXPECT_EQ(merge.sheets, cancelled ? 0u : 1u) << "sheets written";
    ditbl_->merge = MergeState{};
  }
  const std::vector<std::string> kept = kept_pdfs();
  ASSERT_EQ(kept.size(), 1u) << "only the job that ended printed its sheet";
  const std::string info = testing_support::command_output("pdfinfo '" + kept[0] + "'");
  EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +1\n"))) << info;
}

// A page skip while merging writes the sheet as it is: two pages of a
// four-page sheet on one printed page, the next page at the first cell of
// a new sheet, the page counted. The sheet of four pages down the columns
// is a landscape sheet of its size when it is written.
TEST_F(MergeSheet, PageSkipWritesTheSheetAndTheSheetsSettings) {
  if (testing_support::command_output("command -v pdftotext pdfinfo").empty()) GTEST_SKIP() << "needs poppler";
  WinDevtbl* dev = open_merging(3);
  ASSERT_NE(dev, nullptr) << error_status();
  MergeState& merge = ditbl_->merge;
  ditbl_->device.page.print_format = 1;
  ASSERT_EQ(printer_family().run(&ctx_, ditbl_, dev, formengine::DeviceRoutine::zqdmt100_mtsetmain, {}), 0);
  for (int page = 1; page <= 2; ++page) merge_testing::record_page(&merge, &ctx_, page);
  const std::string first = merge.names[0];
  const uint32_t counted = ditbl_->page_counter;
  ASSERT_EQ(printer_family().run(&ctx_, ditbl_, dev, formengine::DeviceRoutine::zqdmt231_mtpgskp, {}), 0) << error_status();
  EXPECT_EQ(merge.sheets, 1u);
  EXPECT_EQ(merge.index, 0);
  EXPECT_EQ(merge.name_count, 0);
  EXPECT_EQ(ditbl_->page_counter, counted + 1);
  EXPECT_NE(access(first.c_str(), F_OK), 0) << "the page files are gone";
  ASSERT_NE(merge.sheet_settings, nullptr);
  EXPECT_EQ(merge.sheet_settings->print_format, 2) << "a landscape sheet";
  EXPECT_EQ(merge.sheet_settings->page_width, static_cast<uint32_t>(merge.sheet_width + kMergeMargin));
  EXPECT_EQ(merge.sheet_settings->page_length, static_cast<uint32_t>(merge.sheet_length + kMergeMargin));
  // Nothing is merging: the skip does nothing.
  merge.active = 0;
  EXPECT_EQ(printer_family().run(&ctx_, ditbl_, dev, formengine::DeviceRoutine::zqdmt231_mtpgskp, {}), 0);
  EXPECT_EQ(merge.sheets, 1u);
  merge.active = 1;
  ASSERT_EQ(zqfcl_wincls(&ctx_, ditbl_, dev), 0) << error_status();
  const std::vector<std::string> kept = kept_pdfs();
  ASSERT_EQ(kept.size(), 1u);
  const std::string info = testing_support::command_output("pdfinfo '" + kept[0] + "'");
  EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +1\n"))) << info;
  EXPECT_EQ(merge_testing::words(kept[0]).size(), 2u);
}

}  // namespace
