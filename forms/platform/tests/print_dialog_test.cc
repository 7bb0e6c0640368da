// The print dialog entry on the window layer's answered dialog: the hidden
// owner window, both dialogs by platform, cancel, the options, page ranges
// and the common dialog module missing or present.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "forms/platform/api_members.h"
#include "forms/platform/global_memory.h"
#include "forms/platform/print_dialog_request.h"
#include "platform/ui/windows/window.h"
#include "testing/ipp_test_printers.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace {

using printplatform::PrintDlgRequest;
using testing_support::ScopedEnv;

class PrintDialog : public testing::Test {
 protected:
  static void SetUpTestSuite() { printers_ = new testing_support::IppTestPrinters({{"Alpha", ""}}, ""); }
  static void TearDownTestSuite() {
    delete printers_;
    printers_ = nullptr;
  }
  void SetUp() override {
    if (!printers_->available()) GTEST_SKIP() << "needs root, unshare, ippeveprinter and avahi-daemon";
    std::ofstream(folder_.file("printers")) << "Default Alpha device-uri=" << printers_->uri("Alpha") << "\n";
  }
  void TearDown() override {
    if (common_dialogs_ != nullptr) dlclose(common_dialogs_);
  }
  // The property-sheet dialog needs the common dialog module in the process.
  void load_common_dialogs() {
    Dl_info self{};
    dladdr(reinterpret_cast<void*>(&ExApi_PrintDlgDisp), &self);
    std::string folder = self.dli_fname;
    folder.erase(folder.rfind('/') + 1);
    common_dialogs_ = dlopen((folder + "libcomdlg32.so").c_str(), RTLD_NOW);
    ASSERT_NE(common_dialogs_, nullptr) << dlerror();
  }
  int32_t show(PrintDlgRequest& request) {
    name_[0] = '\0';
    error_ = 99;
    return ExApi_PrintDlgDisp(&request, &error_, name_);
  }
  std::string shown() { return testing_support::read_file(folder_.file("dialogs")); }
  static size_t owner_windows() { return platform::ui::windows_of_class(u"PrintDlgEx-Window").size(); }

  static inline testing_support::IppTestPrinters* printers_ = nullptr;
  testing_support::TempDir folder_;
  ScopedEnv destinations_{"COBPLAT_PRINTERS", folder_.file("printers").c_str()};
  ScopedEnv dialogs_{"COBPLAT_DIALOG_FILE", folder_.file("dialogs").c_str()};
  ScopedEnv answer_{"COBPLAT_PRINTER_ANSWER", "Alpha"};
  void* common_dialogs_ = nullptr;
  uint32_t error_ = 99;
  char name_[32] = {};
};

// The classic dialog with a hidden owner alive only during the dialog; the
// caller takes the context and both blocks, and gets the page range.
TEST_F(PrintDialog, ClassicDialogWithHiddenOwner) {
  ScopedEnv system("COBPLAT_OS_VERSION", "4.0 Service Pack 6");
  ScopedEnv pages("COBPLAT_PRINT_PAGES_ANSWER", "2-3");
  PrintDlgRequest request{};
  request.options = 1 | 2 | 4;
  request.dialog_flags = printplatform::kPdReturnDc;
  request.from_page = 1;
  request.to_page = 9;
  request.max_page = 9;
  EXPECT_EQ(owner_windows(), 0u);
  ASSERT_EQ(show(request), 1) << name_ << " " << error_;
  EXPECT_EQ(owner_windows(), 0u);
  EXPECT_EQ(shown(), "print|print||0|for PrintDlg,disabled,hidden\n");
  EXPECT_STREQ(request.printer_name, "Alpha");
  EXPECT_EQ(request.print_range, printplatform::kRangeFromTo);
  EXPECT_EQ(request.from_page, 2);
  EXPECT_EQ(request.to_page, 3);
  ASSERT_NE(request.dc, nullptr);
  ASSERT_NE(request.dev_mode, nullptr);
  ASSERT_NE(request.dev_names, nullptr);
  uint32_t error = 0;
  ExApi_DeleteDC(request.dc, &error);
  ExZqMemFree(request.dev_mode);
  ExZqMemFree(request.dev_names);
}

TEST_F(PrintDialog, CancelInTheClassicDialog) {
  ScopedEnv system("COBPLAT_OS_VERSION", "4.0 Service Pack 6");
  ScopedEnv cancel("COBPLAT_PRINTER_ANSWER", "CANCEL");
  PrintDlgRequest request{};
  request.dc = reinterpret_cast<void*>(1);
  EXPECT_EQ(show(request), 2);
  EXPECT_EQ(error_, 0u);
  EXPECT_EQ(request.dc, nullptr);
  EXPECT_EQ(owner_windows(), 0u);
}

// Unanswered, the dialog takes the print system's default printer.
TEST_F(PrintDialog, UnansweredTakesTheDefaultPrinter) {
  ScopedEnv system("COBPLAT_OS_VERSION", "4.0 Service Pack 6");
  ScopedEnv unanswered("COBPLAT_PRINTER_ANSWER", nullptr);
  PrintDlgRequest request{};
  ASSERT_EQ(show(request), 1) << name_;
  EXPECT_STREQ(request.printer_name, "Alpha");
  EXPECT_EQ(request.print_range, printplatform::kRangeAllPages);
}

// Options 0: nothing stays with the caller, the name is still given; with
// PD_NOPAGENUMS the page fields stay as they were.
TEST_F(PrintDialog, OptionsZeroAndNoPageNumbersOnBothDialogs) {
  load_common_dialogs();
  for (const char* version : {"4.0 Service Pack 6", "5.1.2600"}) {
    ScopedEnv system("COBPLAT_OS_VERSION", version);
    ScopedEnv pages("COBPLAT_PRINT_PAGES_ANSWER", "2-3");
    const uint32_t blocks_before = ExZqProbeGlobalBlocksInUse();
    PrintDlgRequest request{};
    request.dialog_flags = printplatform::kPdReturnDc | printplatform::kPdNoPageNums;
    request.print_range = 77;
    request.from_page = 4;
    request.to_page = 5;
    request.page_range_count = 3;
    ASSERT_EQ(show(request), 1) << version << " " << name_;
    EXPECT_STREQ(request.printer_name, "Alpha") << version;
    EXPECT_EQ(request.dc, nullptr);
    EXPECT_EQ(request.dev_mode, nullptr);
    EXPECT_EQ(request.dev_names, nullptr);
    EXPECT_EQ(request.print_range, 77) << version;
    EXPECT_EQ(request.from_page, 4);
    EXPECT_EQ(request.to_page, 5);
    EXPECT_EQ(request.page_range_count, 3u);
    // Blocks and the 10-range block of the property-sheet dialog are freed.
    EXPECT_EQ(ExZqProbeGlobalBlocksInUse(), blocks_before) << version;
  }
  EXPECT_EQ(shown(), "print|print||0|for PrintDlg,disabled,hidden\nprint|print||0|for PrintDlgEx,disabled,hidden\n");
}

TEST_F(PrintDialog, PageRangesInThePropertySheetDialog) {
  load_common_dialogs();
  ScopedEnv system("COBPLAT_OS_VERSION", "5.1.2600");
  ScopedEnv pages("COBPLAT_PRINT_PAGES_ANSWER", "1-2,5-7");
  printplatform::PrintPageRange ranges[4] = {};
  PrintDlgRequest request{};
  request.options = 4;
  request.page_range_capacity = 4;
  request.page_ranges = ranges;
  request.max_page_ex = 10;
  ASSERT_EQ(show(request), 1) << name_;
  EXPECT_EQ(request.print_range, printplatform::kRangePageRanges);
  EXPECT_EQ(request.page_range_count, 2u);
  EXPECT_EQ(ranges[0].from_page, 1u);
  EXPECT_EQ(ranges[0].to_page, 2u);
  EXPECT_EQ(ranges[1].from_page, 5u);
  EXPECT_EQ(ranges[1].to_page, 7u);
  ASSERT_NE(request.dev_names, nullptr);
  ExZqMemFree(request.dev_names);

  ScopedEnv all("COBPLAT_PRINT_PAGES_ANSWER", "");
  PrintDlgRequest whole{};
  whole.page_range_capacity = 4;
  whole.page_ranges = ranges;
  ASSERT_EQ(show(whole), 1);
  EXPECT_EQ(whole.print_range, printplatform::kRangeAllPagesEx);
  {
    ScopedEnv cancel("COBPLAT_PRINTER_ANSWER", "CANCEL");
    EXPECT_EQ(show(whole), 2);
  }
}

// Apply in the property sheet: nothing is printed, and every block and the
// context the dialog made are released.
TEST_F(PrintDialog, ApplyReleasesTheChoice) {
  load_common_dialogs();
  ScopedEnv system("COBPLAT_OS_VERSION", "5.1.2600");
  ScopedEnv apply("COBPLAT_PRINT_BUTTON_ANSWER", "APPLY");
  const uint32_t blocks_before = ExZqProbeGlobalBlocksInUse();
  PrintDlgRequest request{};
  request.options = 1 | 2 | 4;
  request.dialog_flags = printplatform::kPdReturnDc;
  EXPECT_EQ(show(request), 2);
  EXPECT_EQ(request.dc, nullptr);
  EXPECT_EQ(request.dev_mode, nullptr);
  EXPECT_EQ(request.dev_names, nullptr);
  EXPECT_EQ(ExZqProbeGlobalBlocksInUse(), blocks_before);
}

// Without the common dialog module the property-sheet dialog cannot be
// had; the hidden owner is gone again.
TEST_F(PrintDialog, CommonDialogModuleMissing) {
  ScopedEnv system("COBPLAT_OS_VERSION", "5.0.2195");
  PrintDlgRequest request{};
  EXPECT_EQ(show(request), 0);
  EXPECT_STREQ(name_, "GetModuleHandle");
  EXPECT_EQ(error_, 126u);
  EXPECT_EQ(owner_windows(), 0u);
  EXPECT_EQ(shown(), "");
}

// A printer that cannot be had fails the classic dialog by name.
TEST_F(PrintDialog, FailingDialogIsNamed) {
  ScopedEnv system("COBPLAT_OS_VERSION", "4.0 Service Pack 6");
  ScopedEnv nobody("COBPLAT_PRINTER_ANSWER", "Nobody");
  PrintDlgRequest request{};
  EXPECT_EQ(show(request), 0);
  EXPECT_STREQ(name_, "PrintDlg");
  EXPECT_NE(error_, 0u);
}

}  // namespace
