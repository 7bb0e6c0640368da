// The print dialog step of the Windows printer device on the platform's
// answered dialog: cancel by dialog mode, the printer and settings record
// taken over, the page ranges in the session's page selection, no page
// numbers with a preview; the page ranges of scripted dialog answers.
#include <dlfcn.h>

#include <cstring>
#include <string>

#include "forms/engine/printer/settings/page_ranges.h"
#include "forms/engine/printer/tests/printer_fixture.h"
#include "forms/platform/api_members.h"

namespace engine_testing {
namespace {

using formengine::WinDevtbl;
using testing_support::ScopedEnv;

bool page_marked(const uint8_t* bitmap, uint32_t page) { return (bitmap[page / 8] & (0x80 >> (page % 8))) != 0; }

class PrintDialogStep : public PrinterDeviceTest {
 protected:
  void SetUp() override {
    PrinterDeviceTest::SetUp();
    if (IsSkipped()) return;
    // The property-sheet dialog needs the common dialog module.
    Dl_info self{};
    dladdr(reinterpret_cast<void*>(&ExApi_PrintDlgDisp), &self);
    std::string folder = self.dli_fname;
    folder.erase(folder.rfind('/') + 1);
    common_dialogs_ = dlopen((folder + "libcomdlg32.so").c_str(), RTLD_NOW);
    ASSERT_NE(common_dialogs_, nullptr) << dlerror();
    std::memset(session_->printer_info->page_map, 0, sizeof session_->printer_info->page_map);
  }
  void TearDown() override {
    PrinterDeviceTest::TearDown();
    if (common_dialogs_ != nullptr) dlclose(common_dialogs_);
  }
  const uint8_t* page_map() const { return session_->printer_info->page_map; }
  // The device opened afresh on printer Alpha in the dialog mode given.
  WinDevtbl* open_in_mode(uint8_t mode, uint8_t pre_mode = 0) {
    Zqccm_ErrInit(&ctx_);
    ctx_.log = session_->log;
    settings() = {};
    settings().chosen_printer = "Alpha";
    settings().dlg_mode = mode;
    settings().pre_mode = pre_mode;
    settings().draw_mode = 1;
    return zqfop_open(&ctx_, ditbl_);
  }

  void* common_dialogs_ = nullptr;
  ScopedEnv system_{"COBPLAT_OS_VERSION", "5.1.2600"};
  ScopedEnv dialogs_{"COBPLAT_DIALOG_FILE", dir_.file("dialogs").c_str()};
};

TEST_F(PrintDialogStep, CancelGoesOnInModeOneAndEndsTheJobInModeThree) {
  ScopedEnv cancel("COBPLAT_PRINTER_ANSWER", "CANCEL");
  // Preset or not, the records handed to the dialog are given back.
  for (uint8_t mode : {1, 3, 1 | 4, 3 | 4}) {
    WinDevtbl* dev = open_in_mode(mode);
    if ((mode & 2) == 0) {
      // The session's own printer with its own settings.
      ASSERT_NE(dev, nullptr) << error_status();
      EXPECT_STREQ(dev->printer_name, "Alpha");
      EXPECT_FALSE(dev->dev_flags & formengine::kDevDialogSettings);
      EXPECT_EQ(settings().copies, -1);
      EXPECT_EQ(zqfcl_wincls(&ctx_, ditbl_, dev), 0);
    } else {
      EXPECT_EQ(dev, nullptr);
      EXPECT_EQ(error_status(), "9L");
      EXPECT_EQ(error_detail(), 0x0210);
    }
    expect_nothing_left();
  }
}

// A dialog that cannot be shown (the common dialog module is not in the
// process): mode 3 ends the job unless a preview is asked for; mode 1 goes
// on with the session's printer.
TEST_F(PrintDialogStep, ADialogThatFails) {
  dlclose(common_dialogs_);
  common_dialogs_ = nullptr;
  ScopedEnv answer("COBPLAT_PRINTER_ANSWER", "Beta");
  struct Case {
    uint8_t mode, pre_mode;
    bool opens;
  } cases[] = {{3, 0, false}, {3, 3, false}, {3, 1, true}, {3, 2, true}, {1, 0, true}};
  for (const Case& c : cases) {
    WinDevtbl* dev = open_in_mode(c.mode, c.pre_mode);
    if (!c.opens) {
      EXPECT_EQ(dev, nullptr) << int(c.mode) << " " << int(c.pre_mode);
      EXPECT_EQ(error_status(), "9L");
      continue;
    }
    ASSERT_NE(dev, nullptr) << int(c.mode) << " " << int(c.pre_mode) << " " << error_status();
    EXPECT_STREQ(dev->printer_name, "Alpha");
    EXPECT_EQ(zqfcl_wincls(&ctx_, ditbl_, dev), 0);
  }
  expect_nothing_left();
}

TEST_F(PrintDialogStep, TheChosenPrinterSettingsAndPages) {
  ScopedEnv answer("COBPLAT_PRINTER_ANSWER", "Beta");
  ScopedEnv pages("COBPLAT_PRINT_PAGES_ANSWER", "3-5,9-9");
  settings().chosen_printer = "Alpha";
  settings().dlg_mode = 1 | formengine::kDialogPreset;
  settings().draw_mode = 1;
  WinDevtbl* dev = zqfop_open(&ctx_, ditbl_);
  ASSERT_NE(dev, nullptr) << error_status();
  EXPECT_STREQ(dev->printer_name, "Beta");
  EXPECT_STREQ(settings().chosen_printer, "Beta");
  EXPECT_TRUE(dev->dev_flags & formengine::kDevDialogSettings);
  EXPECT_TRUE(dev->dev_flags & formengine::kDevDialogRanges);
  ASSERT_NE(dev->devmode.record, nullptr);
  EXPECT_STREQ(dev->devmode.record->device_name, "Beta");
  EXPECT_EQ(settings().copies, dev->devmode.record->copies);
  for (uint32_t page = 1; page <= 12; ++page)
    EXPECT_EQ(page_marked(page_map(), page), page == 3 || page == 4 || page == 5 || page == 9) << page;
  EXPECT_TRUE(page_map()[0] & 0x80);
  EXPECT_EQ(zqfcl_wincls(&ctx_, ditbl_, dev), 0);
  expect_nothing_left();
}

// The preset record carries the session's current form: a landscape page
// reaches the dialog and comes back with the printer the user keeps (the
// copies are the dialog's own); without the preset the dialog sees the
// printer's own record.
TEST_F(PrintDialogStep, ThePresetCarriesTheSessionsForm) {
  ScopedEnv answer("COBPLAT_PRINTER_ANSWER", "Alpha");
  for (const uint8_t mode : {1 | formengine::kDialogPreset, 1}) {
    SCOPED_TRACE(static_cast<int>(mode));
    ditbl_->device.page.print_format = 2;
    WinDevtbl* dev = open_in_mode(mode);
    ASSERT_NE(dev, nullptr) << error_status();
    ASSERT_NE(dev->devmode.record, nullptr);
    const bool preset = (mode & formengine::kDialogPreset) != 0;
    EXPECT_EQ(dev->devmode.record->orientation, preset ? 2 : 1);
    EXPECT_EQ(zqfcl_wincls(&ctx_, ditbl_, dev), 0);
    expect_nothing_left();
  }
}

TEST_F(PrintDialogStep, NoPageNumbersWithAPreviewOrRecordedPages) {
  ScopedEnv answer("COBPLAT_PRINTER_ANSWER", "Alpha");
  ScopedEnv pages("COBPLAT_PRINT_PAGES_ANSWER", "3-5");
  struct Case {
    uint8_t pre_mode, draw_mode;
  } cases[] = {{1, 1}, {2, 1}, {0, 2}};
  for (const Case& c : cases) {
    settings() = {};
    settings().dlg_mode = 1;
    settings().pre_mode = c.pre_mode;
    settings().draw_mode = c.draw_mode;
    WinDevtbl* dev = zqfop_open(&ctx_, ditbl_);
    ASSERT_NE(dev, nullptr) << error_status();
    EXPECT_FALSE(page_marked(page_map(), 3)) << int(c.pre_mode) << " " << int(c.draw_mode);
    EXPECT_FALSE(page_map()[0] & 0x80);
    EXPECT_EQ(zqfcl_wincls(&ctx_, ditbl_, dev), 0);
  }
  expect_nothing_left();
}

// A caller that hands in its settings record is never shown the dialog;
// its record is merged into the driver's.
TEST_F(PrintDialogStep, TheCallersSettingsRecordWithoutADialog) {
  ScopedEnv answer("COBPLAT_PRINTER_ANSWER", "Beta");
  printplatform::DevMode caller{};
  caller.fields = printplatform::kFieldOrientation;
  caller.orientation = 2;
  ditbl_->printer_settings = &caller;
  ditbl_->flags |= formengine::kOptionCallerSettings;
  settings().chosen_printer = "Alpha";
  settings().dlg_mode = 3;
  settings().draw_mode = 1;
  WinDevtbl* dev = zqfop_open(&ctx_, ditbl_);
  ASSERT_NE(dev, nullptr) << error_status();
  EXPECT_STREQ(dev->printer_name, "Alpha");
  EXPECT_TRUE(dev->dev_flags & formengine::kDevCallerSettings);
  EXPECT_EQ(dev->devmode.record->orientation, 2);
  EXPECT_EQ(zqfcl_wincls(&ctx_, ditbl_, dev), 0);
  ditbl_->flags &= ~formengine::kOptionCallerSettings;
  ditbl_->printer_settings = nullptr;
  expect_nothing_left();
}

TEST(PageRanges, DialogAnswersIntoThePageSelection) {
  using printplatform::PrintPageRange;
  struct Case {
    uint8_t print_range;
    std::vector<PrintPageRange> ranges;
    uint16_t from, to;
    int32_t result;
    std::vector<uint32_t> marked;
  } cases[] = {
      {6, {{3, 5}, {9, 9}}, 0, 0, 0, {3, 4, 5, 9}},
      {6, {{5, 3}}, 0, 0, 0, {3, 4, 5}},                 // backwards, turned round
      {6, {{0, 4}}, 0, 0, -1, {}},                        // 0 stops the list
      {6, {{2, 2}, {0, 4}, {7, 7}}, 0, 0, -1, {2}},      // pages before the bad range stay
      {6, {{1, 100000}}, 0, 0, -1, {}},                   // beyond 99,999
      {6, {{99999, 99999}}, 0, 0, 0, {99999}},
      {2, {}, 6, 4, 0, {4, 5, 6}},                        // the classic dialog's pair
      {2, {}, 0, 4, -1, {}},
      {1, {}, 0, 0, -1, {}},                              // all pages
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bitmap(12800);
    printplatform::PrintDlgRequest request{};
    request.print_range = c.print_range;
    std::vector<PrintPageRange> list = c.ranges;
    request.page_ranges = list.empty() ? nullptr : list.data();
    request.page_range_count = static_cast<uint32_t>(list.size());
    request.page_range_capacity = static_cast<uint32_t>(list.size());
    request.from_page = c.from;
    request.to_page = c.to;
    EXPECT_EQ(formengine::record_page_ranges(request, bitmap.data(), bitmap.size()), c.result);
    EXPECT_EQ((bitmap[0] & 0x80) != 0, c.result == 0);
    uint32_t count = 0;
    for (uint32_t page = 1; page < 100000; ++page) count += page_marked(bitmap.data(), page) ? 1 : 0;
    EXPECT_EQ(count, c.marked.size());
    for (uint32_t page : c.marked) EXPECT_TRUE(page_marked(bitmap.data(), page)) << page;
  }
  // A count beyond the list's capacity reads no further than the capacity.
  std::vector<uint8_t> bitmap(12800);
  PrintPageRange one{7, 7};
  printplatform::PrintDlgRequest request{};
  request.print_range = 6;
  request.page_ranges = &one;
  request.page_range_count = 1000;
  request.page_range_capacity = 1;
  EXPECT_EQ(formengine::record_page_ranges(request, bitmap.data(), bitmap.size()), 0);
  EXPECT_TRUE(page_marked(bitmap.data(), 7));
}

}  // namespace
}  // namespace engine_testing
