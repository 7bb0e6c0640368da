// Document members on a printer context of an IPP Everywhere printer
// (ippeveprinter on loopback): documents written to a file and read back
// with poppler, a job that reaches the printer, aborted documents and the
// abort procedure, and the printer escapes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "forms/platform/api_members.h"
#include "forms/platform/members/dialog_records.h"
#include "forms/platform/members/driver_forms.h"
#include "forms/platform/spooler_records.h"
#include "testing/grey_pages.h"
#include "testing/ipp_test_printers.h"
#include "testing/local_processes.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"
#include "platform/gdi/metafile.h"
#include "platform/gdi/objects.h"

namespace {

using printplatform::DocInfoA;

class DocumentMembers : public testing::Test {
 protected:
  static void SetUpTestSuite() { printers_ = new testing_support::IppTestPrinters({{"Alpha", ""}}, "pdfinfo"); }
  static void TearDownTestSuite() {
    delete printers_;
    printers_ = nullptr;
  }
  void SetUp() override {
    if (!printers_->available()) GTEST_SKIP() << "needs root, unshare, ippeveprinter, pdfinfo and avahi-daemon";
    std::ofstream(folder_.file("printers")) << "Default Alpha device-uri=" << printers_->uri("Alpha") << "\n";
    dc_ = ExApi_CreateDC("WINSPOOL", "Alpha", nullptr, nullptr, &error_);
    ASSERT_NE(dc_, nullptr) << error_;
  }
  void TearDown() override {
    if (dc_ != nullptr) ExApi_DeleteDC(dc_, &error_);
  }
  void page(const char* text) {
    EXPECT_EQ(ExApi_StartPage(dc_, &error_), 1);
    EXPECT_EQ(ExApi_ExtTextOut(dc_, 100, 100, 0, nullptr, text, static_cast<uint32_t>(strlen(text)), nullptr, &error_),
              1);
    EXPECT_EQ(ExApi_EndPage(dc_, &error_), 1) << error_;
  }
  static std::vector<std::string> files_in(const std::string& folder) {
    std::vector<std::string> files;
    if (!std::filesystem::exists(folder)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path());
    return files;
  }
  static inline testing_support::IppTestPrinters* printers_ = nullptr;
  testing_support::TempDir folder_;
  testing_support::ScopedEnv destinations_{"COBPLAT_PRINTERS", folder_.file("printers").c_str()};
  testing_support::ScopedEnv spool_{"COBPLAT_SPOOL_FOLDER", folder_.file("spool").c_str()};
  testing_support::ScopedEnv jobs_{"COBPLAT_PRINT_JOBS", "folder"};
  void* dc_ = nullptr;
  uint32_t error_ = 99;
};

TEST_F(DocumentMembers, DocumentToAFile) {
  const std::string output = folder_.file("out.pdf");
  const DocInfoA info{sizeof(DocInfoA), "Report", output.c_str(), nullptr, 0};
  EXPECT_GT(ExApi_StartDoc(dc_, &info, &error_), 0);
  EXPECT_EQ(ExApi_StartDoc(dc_, &info, &error_), 0);  // one document at a time
  EXPECT_EQ(error_, 87u);
  page("PAGE-ONE");
  page("PAGE-TWO");
  EXPECT_EQ(ExApi_EndDoc(dc_, &error_), 1);
  EXPECT_EQ(error_, 0u);
  const std::string pages = testing_support::command_output("pdfinfo " + output + " 2>&1");
  EXPECT_TRUE(std::regex_search(pages, std::regex("\nPages: +2\n"))) << pages;
  const std::string text = testing_support::command_output("pdftotext " + output + " -");
  EXPECT_NE(text.find("PAGE-TWO"), std::string::npos) << text;
  EXPECT_TRUE(files_in(folder_.file("spool")).empty());
}

// The driver's form: a context made with a record naming a kept form prints
// it under each page, from the sheet's corner at its own size; a reset
// with a record naming none keeps it; the form goes with the last context
// that printed it; an unknown number is no form.
TEST_F(DocumentMembers, ADriverFormPrintsUnderEachPage) {
  namespace gdi = platform::gdi;
  // An A4 form with a square from one inch to two inches of the corner.
  gdi::DeviceContext* reference = gdi::DeviceContext::create_image(1, 1, 600, 600);
  gdi::DeviceContext* recording = gdi::create_framed_metafile_context(reference, 21000, 29700);
  gdi::DeviceContext::destroy(reference);
  ASSERT_NE(recording, nullptr);
  gdi::Brush* black = gdi::create_solid_brush(gdi::kBlack);
  recording->fill_rect({600, 600, 1200, 1200}, black);
  gdi::delete_object(black);
  const uint32_t number = ExDrv_KeepForm(gdi::close_metafile_context(recording));
  ASSERT_GT(number, 0u);
  EXPECT_EQ(ExDrv_KeepForm(nullptr), 0u);

  // The grey of a pixel of a page at 72 dpi (0 black, 255 paper).
  auto grey = [&](const std::string& pdf, int page, int x, int y) {
    return testing_support::grey_page(pdf, folder_.file("page"), page, 72).at(x, y);
  };
  auto print = [&](printplatform::DevMode* record, const char* file, bool reset) {
    void* dc = ExApi_CreateDC("WINSPOOL", "Alpha", nullptr, record, &error_);
    EXPECT_NE(dc, nullptr) << error_;
    const std::string output = folder_.file(file);
    const DocInfoA info{sizeof(DocInfoA), "Form", output.c_str(), nullptr, 0};
    EXPECT_GT(ExApi_StartDoc(dc, &info, &error_), 0);
    for (int i = 0; i < 2; ++i) {
      if (reset && i == 1) {
        printplatform::DevMode plain{};
        plain.size = sizeof plain;
        EXPECT_EQ(ExApi_ResetDC(dc, &plain, &error_), dc);
      }
      EXPECT_EQ(ExApi_StartPage(dc, &error_), 1) << error_;
      EXPECT_EQ(ExApi_EndPage(dc, &error_), 1) << error_;
    }
    EXPECT_EQ(ExApi_EndDoc(dc, &error_), 1);
    ExApi_DeleteDC(dc, &error_);
    return output;
  };
  printplatform::DevMode record{};
  record.size = sizeof record;
  record.driver_form = number;
  const std::string with_form = print(&record, "form.pdf", true);
  for (int page : {1, 2}) {
    SCOPED_TRACE(page);
    const int inside = grey(with_form, page, 108, 108);
    EXPECT_TRUE(inside >= 0 && inside < 64) << inside;
    EXPECT_GT(grey(with_form, page, 60, 108), 192);    // left of it
    EXPECT_GT(grey(with_form, page, 108, 156), 192);   // below it
  }
  // The form went with the last context that printed it.
  const std::string gone = print(&record, "gone.pdf", false);
  EXPECT_GT(grey(gone, 1, 108, 108), 192);
  record.driver_form = number + 1000;
  const std::string unknown = print(&record, "none.pdf", false);
  EXPECT_GT(grey(unknown, 1, 108, 108), 192);
}

// A context made or reset with a settings record takes its paper and
// orientation: the pages after a reset have the new size, a paper the
// printer does not list by its number falls back to the record's own size;
// a record shorter than the settings record is refused.
TEST_F(DocumentMembers, TheSettingsRecordSizesThePagesAfterIt) {
  printplatform::DevMode record{};
  record.size = sizeof record;
  record.fields = printplatform::kFieldOrientation | printplatform::kFieldPaperSize;
  record.orientation = 2;
  record.paper_size = 9;  // A4
  void* dc = ExApi_CreateDC("WINSPOOL", "Alpha", nullptr, &record, &error_);
  ASSERT_NE(dc, nullptr) << error_;
  const std::string output = folder_.file("sizes.pdf");
  const DocInfoA info{sizeof(DocInfoA), "Sizes", output.c_str(), nullptr, 0};
  ASSERT_GT(ExApi_StartDoc(dc, &info, &error_), 0);
  auto page = [&] {
    EXPECT_EQ(ExApi_StartPage(dc, &error_), 1);
    EXPECT_EQ(ExApi_EndPage(dc, &error_), 1) << error_;
  };
  page();
  struct Reset {
    int16_t orientation;
    int16_t paper;            // 0: the record's own size
    int16_t length, width;    // tenths of a millimetre
  } resets[] = {{1, 9, 0, 0}, {1, 1, 0, 0}, {2, 0, 1480, 1000}, {1, 999, 2970, 2100}};
  for (const Reset& r : resets) {
    record.fields = printplatform::kFieldOrientation | printplatform::kFieldPaperSize |
                    printplatform::kFieldPaperLength | printplatform::kFieldPaperWidth;
    record.orientation = r.orientation;
    record.paper_size = r.paper;
    record.paper_length = r.length;
    record.paper_width = r.width;
    ASSERT_EQ(ExApi_ResetDC(dc, &record, &error_), dc) << error_;
    page();
  }
  EXPECT_EQ(ExApi_EndDoc(dc, &error_), 1);
  const std::string pages = testing_support::command_output("pdfinfo -f 1 -l 5 " + output + " 2>&1");
  std::vector<std::string> sizes;
  std::regex size("Page +\\d+ size: +([\\d.]+) x ([\\d.]+) pts");
  for (std::sregex_iterator it(pages.begin(), pages.end(), size), end; it != end; ++it)
    sizes.push_back(std::to_string(std::lround(std::stod((*it)[1]))) + "x" +
                    std::to_string(std::lround(std::stod((*it)[2]))));
  // A4 landscape and portrait, Letter, a postcard of its own size turned,
  // an unknown number's own size (A4).
  EXPECT_EQ(sizes, (std::vector<std::string>{"842x595", "595x842", "612x792", "420x283", "595x842"})) << pages;

  printplatform::DevMode short_record = record;
  short_record.size = sizeof record - 1;
  EXPECT_EQ(ExApi_ResetDC(dc, &short_record, &error_), nullptr);
  EXPECT_EQ(error_, 87u);
  EXPECT_EQ(ExApi_CreateDC("WINSPOOL", "Alpha", nullptr, &short_record, &error_), nullptr);
  EXPECT_EQ(error_, 87u);
  ExApi_DeleteDC(dc, &error_);
}

// Copies are the whole job's: a reset that asks for others before the
// job's first page makes the job again with them; one after a page ends
// that job and goes on in a new one. The printer keeps a document per job
// that printed pages.
TEST_F(DocumentMembers, AResetOfCopiesGoesOnInANewJob) {
  if (testing_support::command_output("command -v ipptool").empty()) GTEST_SKIP() << "needs ipptool";
  testing_support::ScopedEnv cups("COBPLAT_PRINT_JOBS", "CUPS");
  const size_t before = files_in(printers_->spool("Alpha")).size();
  const DocInfoA info{sizeof(DocInfoA), "Copies", nullptr, nullptr, 0};
  ASSERT_GT(ExApi_StartDoc(dc_, &info, &error_), 0) << error_;
  printplatform::DevMode record{};
  record.size = sizeof record;
  record.fields = printplatform::kFieldCopies;
  record.copies = 2;
  ASSERT_EQ(ExApi_ResetDC(dc_, &record, &error_), dc_) << error_;
  page("TWO-COPIES");
  record.copies = 3;
  ASSERT_EQ(ExApi_ResetDC(dc_, &record, &error_), dc_) << error_;
  page("THREE-COPIES");
  EXPECT_EQ(ExApi_EndDoc(dc_, &error_), 1) << error_;
  EXPECT_EQ(files_in(printers_->spool("Alpha")).size(), before + 2);
  std::ofstream(folder_.file("jobs.test"))
      << "{\n OPERATION Get-Jobs\n GROUP operation-attributes-tag\n"
         " ATTR charset attributes-charset utf-8\n ATTR naturalLanguage attributes-natural-language en\n"
         " ATTR uri printer-uri $uri\n ATTR keyword which-jobs all\n"
         " ATTR keyword requested-attributes job-name,copies\n STATUS successful-ok\n}\n";
  const std::string jobs =
      testing_support::command_output("ipptool -tv " + printers_->uri("Alpha") + " " + folder_.file("jobs.test"));
  EXPECT_NE(jobs.find("copies (integer) = 2"), std::string::npos) << jobs;
  EXPECT_NE(jobs.find("copies (integer) = 3"), std::string::npos) << jobs;
}

// Alpha prints on one side: a record asking for two is printed on one,
// as a driver would, never refused by the queue.
TEST_F(DocumentMembers, TwoSidesOnAOneSidedPrinterPrintOnOne) {
  testing_support::ScopedEnv cups("COBPLAT_PRINT_JOBS", "CUPS");
  const size_t before = files_in(printers_->spool("Alpha")).size();
  printplatform::DevMode record{};
  record.size = sizeof record;
  record.fields = printplatform::kFieldDuplex;
  record.duplex = 3;
  ASSERT_EQ(ExApi_ResetDC(dc_, &record, &error_), dc_) << error_;
  const DocInfoA info{sizeof(DocInfoA), "Sides", nullptr, nullptr, 0};
  ASSERT_GT(ExApi_StartDoc(dc_, &info, &error_), 0) << error_;
  page("ONE-SIDE");
  EXPECT_EQ(ExApi_EndDoc(dc_, &error_), 1) << error_;
  EXPECT_EQ(files_in(printers_->spool("Alpha")).size(), before + 1);
}

TEST_F(DocumentMembers, JobReachesThePrinter) {
  testing_support::ScopedEnv cups("COBPLAT_PRINT_JOBS", "CUPS");
  const size_t before = files_in(printers_->spool("Alpha")).size();
  const DocInfoA info{sizeof(DocInfoA), "To the printer", nullptr, nullptr, 0};
  ASSERT_GT(ExApi_StartDoc(dc_, &info, &error_), 0) << error_;
  page("TO-THE-PRINTER");
  EXPECT_EQ(ExApi_EndDoc(dc_, &error_), 1) << error_;
  EXPECT_EQ(files_in(printers_->spool("Alpha")).size(), before + 1);
}

int32_t stop_printing(void*, int32_t) { return 0; }

TEST_F(DocumentMembers, AbortedDocumentsLeaveNothing) {
  const DocInfoA info{sizeof(DocInfoA), "Dropped", nullptr, nullptr, 0};
  ASSERT_GT(ExApi_StartDoc(dc_, &info, &error_), 0) << error_;
  page("DROPPED");
  EXPECT_EQ(files_in(folder_.file("spool")).size(), 1u);  // the job's spool file
  EXPECT_EQ(ExApi_AbortDoc(dc_, &error_), 1);
  EXPECT_TRUE(files_in(folder_.file("spool")).empty());
  EXPECT_EQ(ExApi_EndDoc(dc_, &error_), 0);
  EXPECT_EQ(error_, 63u);
  EXPECT_EQ(ExApi_AbortDoc(dc_, &error_), -1);

  // The abort procedure is asked after each page: its 0 drops the job.
  ExApi_DeleteDC(dc_, &error_);
  dc_ = ExApi_CreateDC("WINSPOOL", "Alpha", nullptr, nullptr, &error_);
  EXPECT_EQ(ExApi_SetAbortProc(dc_, stop_printing, &error_), 1);
  ASSERT_GT(ExApi_StartDoc(dc_, &info, &error_), 0);
  EXPECT_EQ(ExApi_StartPage(dc_, &error_), 1);
  EXPECT_EQ(ExApi_EndPage(dc_, &error_), 0);
  EXPECT_EQ(error_, 1223u);
  EXPECT_TRUE(files_in(folder_.file("spool")).empty());
}

TEST_F(DocumentMembers, Escapes) {
  const int32_t asked[] = {8, 12, 13, 19, 4096};
  const int32_t known[] = {1, 1, 1, 1, 0};
  for (size_t i = 0; i < std::size(asked); ++i) {
    EXPECT_EQ(ExApi_Escape(dc_, 8, sizeof(int32_t), &asked[i], nullptr, &error_), known[i]) << asked[i];
  }
  platform::gdi::Point sheet{};
  EXPECT_EQ(ExApi_Escape(dc_, 12, 0, nullptr, &sheet, &error_), 1);
  EXPECT_EQ(sheet.x, ExApi_GetDeviceCaps(dc_, 110, &error_));
  EXPECT_EQ(sheet.y, ExApi_GetDeviceCaps(dc_, 111, &error_));
  // Printer bytes go with a job, not into a document written to a file, and
  // a count longer than the input is refused.
  const std::string output = folder_.file("out.pdf");
  const DocInfoA info{sizeof(DocInfoA), "Report", output.c_str(), nullptr, 0};
  ASSERT_GT(ExApi_StartDoc(dc_, &info, &error_), 0);
  const char bytes[] = "\x03\x00" "ABC";
  EXPECT_EQ(ExApi_Escape(dc_, 19, 5, bytes, nullptr, &error_), -1);
  EXPECT_EQ(ExApi_Escape(dc_, 19, 4, bytes, nullptr, &error_), -1);
  EXPECT_EQ(error_, 87u);
  EXPECT_EQ(ExApi_EndDoc(dc_, &error_), 1);

  // A context of no printer has no document.
  void* screen = ExApi_GetDC(nullptr, &error_);
  EXPECT_EQ(ExApi_StartDoc(screen, &info, &error_), 0);
  EXPECT_EQ(error_, 6u);
  ExApi_ReleaseDC(nullptr, screen, &error_);
}

// The print dialog answered by the platform's setting: the record's blocks
// name the chosen printer and hold its settings; a context when asked.
TEST_F(DocumentMembers, PrintDialogFillsTheRecord) {
  printplatform::PrintDlgA record{};
  record.struct_size = sizeof record;
  record.flags = 0x100;  // return a device context
  record.copies = 2;
  {
    testing_support::ScopedEnv cancel("COBPLAT_PRINTER_ANSWER", "CANCEL");
    EXPECT_EQ(ExApi_PrintDlg(&record, &error_), 0);
    EXPECT_EQ(error_, 0u);  // cancelled, not failed
    EXPECT_EQ(record.dev_names, nullptr);
  }
  testing_support::ScopedEnv answer("COBPLAT_PRINTER_ANSWER", "Alpha");
  ASSERT_EQ(ExApi_PrintDlg(&record, &error_), 1) << error_;
  EXPECT_EQ(error_, 0u);
  ASSERT_NE(record.dev_names, nullptr);
  const auto* names = static_cast<const printplatform::DevNames*>(ExZqMemLock(record.dev_names, &error_));
  EXPECT_STREQ(reinterpret_cast<const char*>(names) + names->device_offset, "Alpha");
  ExZqMemUnlock(record.dev_names);
  const auto* mode = static_cast<const printplatform::DevMode*>(ExZqMemLock(record.dev_mode, &error_));
  EXPECT_STREQ(mode->device_name, "Alpha");
  EXPECT_GT(mode->paper_width, 0);
  ExZqMemUnlock(record.dev_mode);
  ASSERT_NE(record.dc, nullptr);
  EXPECT_EQ(ExApi_GetDeviceCaps(record.dc, 88, &error_), ExApi_GetDeviceCaps(dc_, 88, &error_));
  ExApi_DeleteDC(record.dc, &error_);
  ExZqMemFree(record.dev_names);
  ExZqMemFree(record.dev_mode);
  record.struct_size = 0;
  EXPECT_EQ(ExApi_PrintDlg(&record, &error_), 0);
  EXPECT_EQ(error_, 1u);  // the record's size is checked
}

TEST_F(DocumentMembers, WideCapabilitiesAndDataTypes) {
  char names[64 * 64] = {};
  const int32_t papers = ExApi_DeviceCapabilities("Alpha", nullptr, 16, names, nullptr, &error_);
  ASSERT_GT(papers, 0);
  std::vector<char16_t> wide(64 * static_cast<size_t>(papers));
  EXPECT_EQ(ExApi_DeviceCapabilitiesW(u"Alpha", nullptr, 16, wide.data(), nullptr, &error_), papers);
  for (int32_t i = 0; i < papers; ++i) {
    const std::string ansi(names + 64 * i);
    EXPECT_EQ(std::u16string(wide.data() + 64 * i), std::u16string(ansi.begin(), ansi.end()));
  }
  uint32_t needed = 0;
  uint32_t returned = 9;
  EXPECT_EQ(ExApi_EnumPrintProcessorDatatypes(nullptr, "winprint", 1, nullptr, 0, &needed, &returned, &error_), 0);
  EXPECT_EQ(error_, 122u);
  std::vector<uint8_t> buffer(needed);
  ASSERT_EQ(ExApi_EnumPrintProcessorDatatypes(nullptr, "winprint", 1, buffer.data(), needed, &needed, &returned,
                                              &error_),
            1);
  EXPECT_EQ(returned, 1u);
  const char* type = nullptr;
  memcpy(&type, buffer.data(), sizeof type);
  EXPECT_STREQ(type, "RAW");
  EXPECT_EQ(ExApi_EnumPrintProcessorDatatypes(nullptr, "winprint", 2, buffer.data(), needed, &needed, &returned,
                                              &error_),
            0);
  EXPECT_EQ(error_, 124u);
}

}  // namespace
