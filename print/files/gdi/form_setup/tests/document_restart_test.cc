// The restart of a GDI print file's document after each accepted print
// control record: the documents and jobs it makes (read back with pdfinfo,
// pdftotext and ipptool from the test printers), the first page of a new
// document, the channel-1 position, and a restart that fails.
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <regex>

#include "print/files/gdi/form_setup/tests/form_setup_fixture.h"

namespace {

using namespace gdi_testing;
using testing_support::ScopedEnv;

class DocumentRestartTest : public FormSetupTest {
 protected:
  // The words of every kept document, by the document's first word.
  std::map<std::string, std::vector<PdfWord>> documents_by_first_word() {
    std::map<std::string, std::vector<PdfWord>> documents;
    for (const std::string& pdf : spooled()) {
      std::vector<PdfWord> words = pdf_words(pdf);
      if (!words.empty()) documents[words[0].text] = words;
    }
    return documents;
  }
};

TEST_F(DocumentRestartTest, AControlRecordEndsThePageAndTheDocumentAndTheNextLineStartsTheNext) {
  NEED_PRINTERS_AND_PDF_TOOLS();
  PrintFile file(ASSIGN_LITERAL, "PRTNAME:Alpha");
  ASSERT_TRUE(open_on(file));
  write(file, "BEFORE", kAfter | kLines, 1);
  write(file, basic({}), kControl);
  EXPECT_TRUE(status_reports().empty());
  printfiles::GdiFileState* s = state(file);
  // A new device context, which may lie where the freed one lay: the two
  // spool files below show that the first document ended.
  EXPECT_NE(s->printer_dc, nullptr);
  EXPECT_TRUE(s->face_flags2 & FACE2_DOCUMENT_STARTED);
  EXPECT_FALSE(s->page_flags & PAGE_FLAG_STARTED) << "no overlay named: no page yet";
  EXPECT_EQ(s->page_state->pages_started, 0);
  EXPECT_TRUE(s->page_state->settings & PAGE_FRESH);
  // The first document has gone to the spool folder; the new one's spool
  // file is there too, still empty.
  std::vector<std::string> files = spooled();
  EXPECT_EQ(files.size(), 2u);
  EXPECT_EQ(std::count_if(files.begin(), files.end(), [](const std::string& f) { return pdf_pages(f) == 1; }), 1);
  write(file, "AFTER", kAfter | kLines, 1);
  EXPECT_EQ(close({&file}), 0);
  auto documents = documents_by_first_word();
  ASSERT_EQ(documents.size(), 2u);
  EXPECT_EQ(documents["BEFORE"].size(), 1u);
  ASSERT_EQ(documents["AFTER"].size(), 1u);
  EXPECT_EQ(documents["AFTER"][0].page, 1);
}

TEST_F(DocumentRestartTest, ANamedOverlayStartsTheFirstPageAfterTheBlankPageAsAnEvenPage) {
  NEED_PRINTERS_AND_PDF_TOOLS();
  PrintFile file(ASSIGN_LITERAL, "PRTNAME:Beta");
  ASSERT_TRUE(open_on(file));
  // Even pages bound right: the overlay page, second of the document, is
  // shifted.
  ASSERT_EQ(form(file, extended({{kFovl, "OVL1"},
                                 {kPfrmSize, "P A4 "},
                                 {kSide, "BB"},
                                 {kBind, "LRUU"},
                                 {kWdth, "0100"},
                                 {kOfst, "00000000"}})),
            0);
  printfiles::GdiFileState* s = state(file);
  EXPECT_EQ(s->page_state->pages_started, 2);
  EXPECT_TRUE(s->page_flags & PAGE_FLAG_STARTED);
  EXPECT_FALSE(s->page_state->page_side_flags & PAGE_BLANK_FIRST);
  EXPECT_TRUE(printfiles::binding_shift_applies(s));
  EXPECT_EQ(std::string(s->overlay_in_force, 4), "OVL1");
  write(file, "ON-THE-OVERLAY-PAGE", kAfter | kLines, 1);
  // An overlay list whose first name is blank starts no page.
  ASSERT_EQ(form(file, control_samples::overlay_list("    OVL2")), 0);
  EXPECT_FALSE(s->page_flags & PAGE_FLAG_STARTED);
  EXPECT_EQ(s->page_state->pages_started, 0);
  EXPECT_EQ(std::string(s->overlay_in_force, 4), "    ");
  EXPECT_EQ(close({&file}), 0);
  std::vector<std::string> pdfs = spooled();
  ASSERT_EQ(pdfs.size(), 1u) << "the overlay list's document has no page";
  EXPECT_EQ(pdf_pages(pdfs[0]), 2);
  std::vector<PdfWord> words = pdf_words(pdfs[0]);
  ASSERT_EQ(words.size(), 1u);
  EXPECT_EQ(words[0].page, 2);
}

TEST_F(DocumentRestartTest, TheNewDocumentTakesItsNameFromDocInfoElseTheProgram) {
  NEED_PRINTERS_AND_PDF_TOOLS();
  ScopedEnv payroll("@ZEV_DocumentName_PAY", "PAYROLL");
  struct NameCase {
    std::string record;
    const char* prefix;
  };
  for (const NameCase& c : {NameCase{extended({{kDocInfo, "PAY "}}), "/PAYROLL-"},
                            NameCase{extended({}), "/PRINTPGM-"}}) {
    SCOPED_TRACE(c.prefix);
    PrintFile file(ASSIGN_LITERAL, "PRTNAME:Alpha");
    ASSERT_TRUE(open_on(file));
    write(file, c.record, kControl);
    write(file, "NAMED", kAfter | kLines, 1);
    EXPECT_EQ(close({&file}), 0);
    std::string pdf = document();
    EXPECT_NE(pdf.find(c.prefix), std::string::npos) << pdf;
    std::remove(pdf.c_str());
  }
}

struct ChannelCase {
  const char* what;
  const char* fcb;                      // the record's FCB text, null for none
  bool top_aligned;
  int32_t line, y;
};

TEST_F(DocumentRestartTest, TheChannelOnePositionAwaitsTheNextBeforeAdvancingWrite) {
  NEED_PRINTERS_AND_PDF_TOOLS();
  // At 600 dots per inch: the built-in FCB stops channel 1 at line 4 of
  // 1/6-inch lines; the mixed one has two 1/6-inch lines, then 1/8-inch ones.
  const std::vector<ChannelCase> cases = {
      {"built-in, bottom-aligned", nullptr, false, 4, 399},
      {"built-in, top-aligned", nullptr, true, 4, 300},
      {"mixed, bottom-aligned", "LPI((6,2),(8)) CH1(4)", false, 4, 99 + 99 + 74 + 74},
      {"mixed, top-aligned", "LPI((6,2),(8)) CH1(4)", true, 4, 100 + 100 + 75},
  };
  for (const ChannelCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<ScopedEnv> fcb;
    if (c.fcb != nullptr) fcb = std::make_unique<ScopedEnv>("FCBMIX", c.fcb);
    std::string record = basic({{kFcb, c.fcb != nullptr ? "MIX " : "    "}});
    PrintFile file(ASSIGN_LITERAL, "PRTNAME:Alpha");
    ASSERT_TRUE(open_on(file));
    write(file, basic({}), kControl);  // the first WRITE sets up the page model
    if (c.top_aligned) state(file)->page_state->settings |= PAGE_TEXT_TOP;
    // Twice: the sum does not build on what the first record left.
    for (int round = 0; round < 2; ++round) {
      ASSERT_EQ(form_at_600(file, record), 0);
      EXPECT_EQ(state(file)->page_state->saved_channel1_line, c.line);
      EXPECT_EQ(state(file)->page_state->saved_channel1_y, c.y);
    }
    write(file, "AT-CHANNEL-1", kBefore | kLines, 1);
    EXPECT_EQ(state(file)->page_state->saved_channel1_line, 0) << "taken by the WRITE";
    EXPECT_EQ(close({&file}), 0);
  }
}

TEST_F(DocumentRestartTest, AfterAFailedRestartEveryWriteAndTheCloseReportTheFailure) {
  NEED_PRINTERS_AND_PDF_TOOLS();
  PrintFile file(ASSIGN_LITERAL, "PRTNAME:Alpha");
  ASSERT_TRUE(open_on(file));
  write(file, "KEPT", kAfter | kLines, 1);
  {
    ScopedEnv no_device("COBPLAT_FAULT", "gdi_printer_dc");
    EXPECT_EQ(form(file, basic({})), 99);
  }
  EXPECT_EQ(state(file)->printer_dc, nullptr);
  EXPECT_EQ(spooled().size(), 1u) << "the document before the record ended";
  write(file, "LOST", kAfter | kLines, 1);
  write(file, basic({}), kControl);
  EXPECT_EQ(close({&file}), -1);
  ASSERT_EQ(status_reports().size(), 3u);
  for (const StatusReport& r : status_reports()) {
    EXPECT_EQ(r.result, 4);
    EXPECT_EQ(r.extra.rfind("FDBK=57", 0), 0u) << r.extra;
  }
  // The blocked state's blocks were released at the CLOSE; the state itself
  // goes with the process, here by hand.
  printfiles::GdiFileState* s = state(file);
  printfiles::unlink_state(s);
  void* block = s;
  pcb_->vector.QTR1MEMO(pcb_, MEM_FREE, &block, 0);
  file.block()->work_area = nullptr;
}

struct ShiftCase {
  const char* bind;
  int odd_at, even_at;                  // the line's x in widths of WDTH
};

TEST_F(DocumentRestartTest, TheBindingShiftMovesOddAndEvenPagesAsTheBindingSays) {
  NEED_PRINTERS_AND_PDF_TOOLS();
  ScopedEnv model("@ZEV_PrintTextPosition", "TYPE1");
  // The first letter binds the odd pages, the second the even ones: a page
  // bound on the right starts at the left edge, one bound left at WDTH.
  const std::vector<ShiftCase> cases = {{"RLUU", 0, 1}, {"LRUU", 1, 0}, {"LLUU", 1, 1}, {"RRUU", 0, 0}};
  for (const ShiftCase& c : cases) {
    SCOPED_TRACE(c.bind);
    PrintFile file(ASSIGN_LITERAL, "PRTNAME:Beta");
    ASSERT_TRUE(open_on(file));
    write(file, "BASE", kAfter | kLines, 1);
    write(file, extended({{kPfrmSize, "P A4 "}, {kSide, "B"}, {kBind, c.bind}, {kWdth, "0100"}, {kOfst, "00000000"}}),
          kControl);
    skip_to_channel(file, "ODD", 1);
    skip_to_channel(file, "EVEN", 1);
    // WDTH 0100 is 100/1440 inch (5 points) in whole device units.
    int32_t dpi = state(file)->dpi_y;
    double width = (100 * dpi * 5 / 7200) * 72.0 / dpi;
    EXPECT_EQ(close({&file}), 0);
    auto documents = documents_by_first_word();
    ASSERT_EQ(documents["BASE"].size(), 1u);
    ASSERT_EQ(documents["ODD"].size(), 2u);
    // x from the printable area's left edge: a quarter inch into the
    // Letter sheet, 3.4 mm into the A4 one.
    double base = documents["BASE"][0].x_min - 18;
    const double a4_margin = 340 * 72.0 / 2540;
    const PdfWord& odd = documents["ODD"][0];
    const PdfWord& even = documents["ODD"][1];
    EXPECT_EQ(odd.page, 1);
    EXPECT_EQ(even.page, 2);
    EXPECT_NEAR(odd.x_min - a4_margin - base, c.odd_at * width, 0.3);
    EXPECT_NEAR(even.x_min - a4_margin - base, c.even_at * width, 0.3);
    for (const std::string& pdf : spooled()) std::remove(pdf.c_str());
  }
}

// The last jobs of a test printer, oldest first, with the attributes a job
// asks for, read with ipptool.
struct PrinterJob {
  int id = 0;
  std::map<std::string, std::string> attributes;
};

std::vector<PrinterJob> printer_jobs(const std::string& uri, const std::string& folder) {
  std::string test = folder + "/get-jobs.test";
  std::ofstream(test) << "{\n OPERATION Get-Jobs\n GROUP operation-attributes-tag\n"
                         " ATTR charset attributes-charset utf-8\n"
                         " ATTR naturalLanguage attributes-natural-language en\n"
                         " ATTR uri printer-uri $uri\n ATTR keyword which-jobs all\n"
                         " ATTR keyword requested-attributes job-id,copies,media,orientation-requested,sides\n"
                         " STATUS successful-ok\n}\n";
  std::string out = command_output("ipptool -tv " + uri + " " + test);
  size_t answer = out.find("status-code");
  if (answer == std::string::npos) return {};
  // One group of attributes a job, separated by a line.
  std::vector<PrinterJob> jobs(1);
  std::regex attribute(R"((-- separator --)|(job-id|copies|media|orientation-requested|sides) \([^)]*\) = (\S+))");
  for (auto it = std::sregex_iterator(out.begin() + static_cast<long>(answer), out.end(), attribute);
       it != std::sregex_iterator(); ++it) {
    if ((*it)[1].matched) {
      jobs.emplace_back();
    } else if ((*it)[2] == "job-id") {
      jobs.back().id = std::stoi((*it)[3]);
    } else {
      jobs.back().attributes[(*it)[2]] = (*it)[3];
    }
  }
  std::sort(jobs.begin(), jobs.end(), [](const PrinterJob& a, const PrinterJob& b) { return a.id < b.id; });
  return jobs;
}


TEST_F(DocumentRestartTest, EachRecordMakesAJobAskingThePrinterForItsSettings) {
  NEED_PRINTERS_AND_PDF_TOOLS();
  ScopedEnv cups("COBPLAT_PRINT_JOBS", "CUPS");
  PrintFile file(ASSIGN_LITERAL, "PRTNAME:Beta");
  ASSERT_TRUE(open_on(file));
  write(file, "FIRST", kAfter | kLines, 1);
  write(file, extended({{kCno, "002"}, {kPfrmSize, "L A4 "}}), kControl);
  write(file, "SECOND", kAfter | kLines, 1);
  write(file, extended({{kCno, "003"}, {kPfrmSize, "P LTR"}, {kSide, "B"}, {kBind, "LLUU"}}), kControl);
  write(file, "THIRD", kAfter | kLines, 1);
  EXPECT_EQ(close({&file}), 0);
  for (const StatusReport& r : status_reports()) ADD_FAILURE() << r.result << " " << r.extra;
  std::vector<PrinterJob> jobs = printer_jobs(IppPrinters::get().uri("Beta"), folder_.file(""));
  ASSERT_GE(jobs.size(), 3u);
  jobs.erase(jobs.begin(), jobs.end() - 3);
  struct Expected {
    const char* copies;
    const char* media;
    const char* orientation;
    const char* sides;
    double width, height;               // the sheet in points
  };
  const Expected expected[] = {
      {"1", "na_letter_8.5x11in", "portrait", "one-sided", 612, 792},
      {"2", "iso_a4_210x297mm", "landscape", "one-sided", 841.9, 595.3},
      {"1", "na_letter_8.5x11in", "portrait", "two-sided-long-edge", 612, 792},
  };
  const char* lines[] = {"FIRST", "SECOND", "THIRD"};
  std::string kept = IppPrinters::get().spool("Beta");
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(lines[i]);
    std::map<std::string, std::string>& a = jobs[static_cast<size_t>(i)].attributes;
    EXPECT_EQ(a["copies"], expected[i].copies);
    EXPECT_EQ(a["media"], expected[i].media);
    EXPECT_EQ(a["orientation-requested"], expected[i].orientation);
    EXPECT_EQ(a["sides"], expected[i].sides);
    std::string pdf = kept + "/" + std::to_string(jobs[static_cast<size_t>(i)].id) + "-printpgm.pdf";
    // The printer finishes writing what it keeps while it processes the job
    // (up to half a minute on a loaded machine).
    for (int tries = 0; tries < 600 && pdf_pages(pdf) != 1; ++tries) usleep(50000);
    auto [width, height] = pdf_page_size(pdf);
    EXPECT_NEAR(width, expected[i].width, 1.0);
    EXPECT_NEAR(height, expected[i].height, 1.0);
    std::vector<PdfWord> words = pdf_words(pdf);
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0].text, lines[i]);
  }
}

}  // namespace
