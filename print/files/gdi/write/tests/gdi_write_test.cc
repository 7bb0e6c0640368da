// The WRITE and CLOSE of GDI print files as a program meets them: refused
// records, a full spool, a cancelled job, print control records, a first
// WRITE that failed part-way, and every way a file ends (CLOSE, WITH LOCK,
// a failed end, STOP RUN, the end of the runtime, a job sent to the
// printer).
#include <fstream>

#include "platform/os/libraries/dynamic_library.h"
#include "platform/print/print_job.h"
#include "print/files/gdi/tests/gdi_write_fixture.h"

namespace {

using namespace gdi_testing;
using testing_support::ScopedEnv;

class GdiWriteFlowTest : public GdiWriteTest {
 protected:
  // What a blocked state still holds goes with the process; here it is
  // taken out by hand.
  void discard_blocked(PrintFile& file) {
    printfiles::GdiFileState* s = state(file);
    printfiles::unlink_state(s);
    void* block = s;
    pcb_->vector.QTR1MEMO(pcb_, MEM_FREE, &block, 0);
    file.block()->work_area = nullptr;
  }
  // An IPP operation on a job at its printer, made as a person would, with
  // ipptool ("Cancel-Job", "Get-Job-Attributes"): ipptool's report, which
  // shows the job's state.
  std::string ask_about_job(const std::string& printer, int job, const std::string& operation) {
    std::string test = folder_.file("job.test");
    std::ofstream(test) << "{ NAME \"Job\" OPERATION " << operation << " GROUP operation-attributes-tag\n"
                           "ATTR charset attributes-charset utf-8 ATTR language attributes-natural-language en\n"
                           "ATTR uri printer-uri $uri ATTR integer job-id $job ATTR name requesting-user-name $user\n"
                           "STATUS successful-ok DISPLAY job-state }\n";
    return command_output("ipptool -t -d job=" + std::to_string(job) + " " + IppPrinters::get().uri(printer) + " " +
                          test);
  }
  // A printer still busy with an earlier test's job takes a new one at a
  // later page end: pages end until it does. The job's number, or 0.
  int job_made_at_a_page_end(PrintFile& file) {
    int job = 0;
    for (int page = 2; page < 300 && job == 0; ++page) {
      skip_to_channel(file, "PAGE " + std::to_string(page), 1);
      job = static_cast<platform::print::PrintJob*>(state(file)->print_job)->job_id();
      if (job == 0) usleep(100000);
    }
    return job;
  }
};

TEST_F(GdiWriteFlowTest, ARecordLongerThanTheMaximumIsRefusedWithOrWithoutTheLengthCheck) {
  NEED_PRINTERS_AND_PDF_TOOLS();
  for (uint8_t check : {uint8_t{0}, uint8_t{0x08}}) {
    SCOPED_TRACE(check);
    status_reports().clear();
    PrintFile file(ASSIGN_LITERAL, "PRTNAME:Alpha");
    file.compiled.description.record_flags = check;
    ASSERT_TRUE(open_on_alpha(file, 10));
    void* area = write(file, "0123456789", kAfter | kLines, 1);
    EXPECT_EQ(area, file.block()->record_area);
    EXPECT_TRUE(status_reports().empty());
    file.block()->record_length = 11;
    QTR5PGDI_ywrotsqa(&area_, file.block());
    ASSERT_EQ(status_reports().size(), 1u);
    EXPECT_EQ(status_reports()[0].result, 32);
    EXPECT_EQ(status_reports()[0].detail, "EXCEED-LEN");
    EXPECT_EQ(state(file)->line, 5u) << "nothing moved";
    EXPECT_EQ(close({&file}), 0);
  }
}

TEST_F(GdiWriteFlowTest, AFullSpoolFailsTheEjectAndEveryLaterWriteMeetsTheBoundary) {
  NEED_PRINTERS_AND_PDF_TOOLS();
  PrintFile file(ASSIGN_LITERAL, "PRTNAME:Alpha");
  ASSERT_TRUE(open_on_alpha(file));
  write(file, "PAGE 1", kAfter | kLines, 1);
  {
    ScopedEnv full("COBPLAT_FAULT", "print_spool_write=28");
    write(file, "PAGE 2", kAfter | kPaperToChannel1);
    write(file, "PAGE 2 AGAIN", kAfter | kLines, 1);
  }
  write(file, "STILL NOT", kAfter | kLines, 1);
  ASSERT_EQ(status_reports().size(), 3u);
  EXPECT_EQ(status_reports()[0].result, 23);
  EXPECT_EQ(status_reports()[0].detail, "*NO SPACE*");
  for (int i : {1, 2}) {
    EXPECT_EQ(status_reports()[static_cast<size_t>(i)].result, 44);
    EXPECT_EQ(status_reports()[static_cast<size_t>(i)].detail, "*BOUNDARY*");
  }
  status_reports().clear();
  EXPECT_EQ(close({&file}), 0);
  EXPECT_TRUE(status_reports().empty());
}

TEST_F(GdiWriteFlowTest, ACancelledJobEndsTheRunAtTheNextPage) {
  NEED_PRINTERS_AND_PDF_TOOLS();
  PrintFile file(ASSIGN_LITERAL, "PRTNAME:Alpha");
  ASSERT_TRUE(open_on_alpha(file));
  write(file, "PAGE 1", kAfter | kLines, 1);
  EXPECT_EXIT(
      {
        setenv("COBPLAT_FAULT", "print_spool_write=125", 1);
        write(file, "PAGE 2", kAfter | kPaperToChannel1);
        std::exit(0);
      },
      ::testing::ExitedWithCode(255), "");
  EXPECT_EQ(close({&file}), 0);
}

TEST_F(GdiWriteFlowTest, AControlRecordWithAFieldInErrorEndsTheRunWhateverTheProgramDeclared) {
  NEED_PRINTERS_AND_PDF_TOOLS();
  PrintFile file(ASSIGN_LITERAL, "PRTNAME:Alpha");
  ASSERT_TRUE(open_on_alpha(file));
  EXPECT_EXIT(
      {
        write(file, std::string(61, ' '), kControl);
        std::exit(0);
      },
      ::testing::ExitedWithCode(255), "");
  // A first WRITE that is a control record sets up the page model and
  // starts a document, which makes no job while it has no page.
  write(file, "I10" + std::string(4, ' ') + "000001" + std::string(48, ' '), kControl);
  printfiles::GdiFileState* s = state(file);
  EXPECT_TRUE(s->write_flags & WRITE_FIRST_DONE);
  EXPECT_TRUE(s->face_flags2 & FACE2_DOCUMENT_STARTED);
  EXPECT_EQ(s->page_state->pages_started, 0);
  EXPECT_EQ(close({&file}), 0);
  EXPECT_TRUE(spooled().empty());
}

TEST_F(GdiWriteFlowTest, AFirstWriteThatFailedPartWayRunsAgainWithoutASecondDocument) {
  NEED_PRINTERS_AND_PDF_TOOLS();
  ScopedEnv model("@ZEV_PrintTextPosition", "TYPE1");
  ScopedEnv name("@DefaultFCB_Name", "BADFCB");
  PrintFile file(ASSIGN_LITERAL, "PRTNAME:Alpha");
  ASSERT_TRUE(open_on_alpha(file));
  {
    ScopedEnv bad("BADFCB", "LPI((7))");
    write(file, "FIRST", kAfter | kLines, 1);
  }
  ASSERT_EQ(status_reports().size(), 1u);
  EXPECT_EQ(status_reports()[0].result, 116);
  EXPECT_EQ(status_reports()[0].detail, "FCB       ");
  EXPECT_FALSE(state(file)->write_flags & WRITE_FIRST_DONE);
  ScopedEnv good("BADFCB", "LPI((8))");
  write(file, "SECOND", kAfter | kLines, 1);
  EXPECT_EQ(status_reports().size(), 1u);
  EXPECT_TRUE(state(file)->write_flags & WRITE_FCB_LOADED);
  EXPECT_EQ(close({&file}), 0);
  ASSERT_EQ(spooled().size(), 1u);
  EXPECT_EQ(pdf_pages(document()), 1);
}

TEST_F(GdiWriteFlowTest, CloseAnswersForFilesNeverOpenedClosedTwiceOrClosedWithLock) {
  NEED_PRINTERS_AND_PDF_TOOLS();
  PrintFile never(ASSIGN_LITERAL, "PRTNAME:Alpha");
  set_up(never);
  EXPECT_EQ(close({&never}), -1);
  ASSERT_EQ(status_reports().size(), 1u);
  EXPECT_EQ(status_reports()[0].result, 30);
  EXPECT_EQ(status_reports()[0].detail, "NOT-OPENED");

  status_reports().clear();
  PrintFile file(ASSIGN_LITERAL, "PRTNAME:Alpha");
  ASSERT_TRUE(open_on_alpha(file));
  EXPECT_EQ(close({&file}), 0);
  EXPECT_TRUE(spooled().empty()) << "no document without a WRITE";
  EXPECT_EQ(close({&file}), -1);
  ASSERT_EQ(status_reports().size(), 1u);
  EXPECT_EQ(status_reports()[0].result, 30);

  status_reports().clear();
  ASSERT_EQ(open_output(file), 0);
  EXPECT_EQ(file.block()->slots[0],
            reinterpret_cast<FileOperation>(reinterpret_cast<void (*)()>(&QTR5PGDI_ywrotsqa)));
  file.block()->phrase_flags = 0x08;  // WITH LOCK
  EXPECT_EQ(close({&file}), 0);
  EXPECT_EQ(open_output(file), -1);
  ASSERT_EQ(status_reports().size(), 1u);
  EXPECT_EQ(status_reports()[0].result, 26);
  EXPECT_EQ(status_reports()[0].detail, "LOCKED    ");
}

TEST_F(GdiWriteFlowTest, AFailedEndFailsEveryFileOfTheCloseAndLeavesThemBlocked) {
  NEED_PRINTERS_AND_PDF_TOOLS();
  PrintFile first(ASSIGN_LITERAL, "PRTNAME:Alpha");
  PrintFile second(ASSIGN_LITERAL, "PRTNAME:Beta");
  ASSERT_TRUE(open_on_alpha(first));
  ASSERT_TRUE(open_on_alpha(second));
  write(first, "ONE", kAfter | kLines, 1);
  write(second, "TWO", kAfter | kLines, 1);
  {
    ScopedEnv failing("COBPLAT_FAULT", "print_spool_write=5");
    EXPECT_EQ(close({&first, &second}), -1);
  }
  ASSERT_EQ(status_reports().size(), 2u);
  for (const StatusReport& r : status_reports()) {
    EXPECT_EQ(r.result, 2);
    EXPECT_EQ(r.extra.rfind("ERFLD=", 0), 0u) << r.extra;
  }
  status_reports().clear();
  EXPECT_EQ(close({&first}), -1);
  ASSERT_EQ(status_reports().size(), 1u);
  EXPECT_EQ(status_reports()[0].result, 51);
  EXPECT_EQ(status_reports()[0].detail, "BLKED-FILE");
  for (PrintFile* f : {&first, &second}) discard_blocked(*f);
}

TEST_F(GdiWriteFlowTest, FilesLeftOpenPrintAtStopRunAndAtTheEndOfTheRuntime) {
  NEED_PRINTERS_AND_PDF_TOOLS();
  PrintFile run_unit(ASSIGN_LITERAL, "PRTNAME:Alpha");
  PrintFile process(ASSIGN_LITERAL, "PRTNAME:Alpha");
  ASSERT_TRUE(open_on_alpha(run_unit));
  ASSERT_TRUE(open_on_alpha(process));
  write(run_unit, "LEFT-AT-STOP-RUN", kAfter | kLines, 1);
  write(process, "LEFT-AT-THE-END", kAfter | kLines, 1);
  FileWorkArea* header = &state(run_unit)->header;
  EXPECT_EQ(header->close_routine(rcb_, header, 4), 0);
  header = &state(process)->header;
  EXPECT_EQ(header->close_routine(pcb_, header, 8), 0);
  EXPECT_EQ(pcb_->open_files, nullptr);
  EXPECT_TRUE(status_reports().empty());
  std::string texts;
  for (const std::string& pdf : spooled()) {
    for (const PdfWord& w : pdf_words(pdf)) texts += w.text + "|";
  }
  EXPECT_NE(texts.find("LEFT-AT-STOP-RUN|"), std::string::npos) << texts;
  EXPECT_NE(texts.find("LEFT-AT-THE-END|"), std::string::npos) << texts;
  EXPECT_EQ(QTR5PGDI_yrunfinl(pcb_), 0);
  EXPECT_EQ(pcb_->gdi_shared_state, nullptr);
}

TEST_F(GdiWriteFlowTest, AJobSentToThePrintSystemReachesThePrinter) {
  NEED_PRINTERS_AND_PDF_TOOLS();
  ScopedEnv cups("COBPLAT_PRINT_JOBS", "CUPS");
  std::string kept = IppPrinters::get().spool("Alpha");
  size_t before = pdf_files(kept).size();
  PrintFile file(ASSIGN_LITERAL, "PRTNAME:Alpha");
  ASSERT_TRUE(open_on_alpha(file));
  write(file, "TO-THE-PRINTER", kAfter | kLines, 1);
  skip_to_channel(file, "PAGE-TWO", 1);
  EXPECT_EQ(close({&file}), 0);
  for (const StatusReport& r : status_reports()) ADD_FAILURE() << r.result << " " << r.extra;
  EXPECT_TRUE(spooled().empty()) << "nothing stays in the spool folder";
  std::vector<std::string> documents = pdf_files(kept);
  ASSERT_EQ(documents.size(), before + 1);
  // The printer finishes writing what it keeps while it processes the job
  // (up to half a minute on a loaded machine).
  std::string newest;
  for (int tries = 0; tries < 600 && newest.empty(); ++tries) {
    for (const std::string& d : documents) {
      if (pdf_pages(d) == 2) newest = d;
    }
    if (newest.empty()) usleep(50000);
  }
  ASSERT_FALSE(newest.empty());
  std::vector<PdfWord> lines = pdf_words(newest);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].text, "PAGE-TWO");
  EXPECT_EQ(lines[1].page, 2);
  EXPECT_TRUE(pdf_sound(newest));
}

// A file printing to the printer Alpha with jobs going to the print system,
// past the page end that made its job there.
class HeldJobTest : public GdiWriteFlowTest {
 protected:
  void SetUp() override {
    GdiWriteFlowTest::SetUp();
    NEED_PRINTERS_AND_PDF_TOOLS();
    ASSERT_TRUE(open_on_alpha(file_));
    write(file_, "PAGE 1", kAfter | kLines, 1);
    job_ = job_made_at_a_page_end(file_);
    ASSERT_NE(job_, 0);
    EXPECT_TRUE(status_reports().empty());
  }
  ScopedEnv cups_{"COBPLAT_PRINT_JOBS", "CUPS"};
  PrintFile file_{ASSIGN_LITERAL, "PRTNAME:Alpha"};
  int job_ = 0;
};

TEST_F(HeldJobTest, AJobCancelledAtThePrinterEndsTheRunAtTheNextPageEnd) {
  write(file_, "STILL THE SAME PAGE", kAfter | kLines, 1);
  EXPECT_TRUE(status_reports().empty()) << "no page ended";
  std::string cancelled = ask_about_job("Alpha", job_, "Cancel-Job");
  ASSERT_NE(cancelled.find("[PASS]"), std::string::npos) << cancelled;
  EXPECT_EXIT(
      {
        write(file_, "NEXT PAGE", kAfter | kPaperToChannel1);
        std::exit(0);
      },
      ::testing::ExitedWithCode(255), "");
  // The parent's own CLOSE meets the cancelled job when it sends the
  // document.
  EXPECT_EQ(close({&file_}), -1);
  ASSERT_EQ(status_reports().size(), 1u);
  EXPECT_EQ(status_reports()[0].result, 2);
  discard_blocked(file_);
}

TEST_F(HeldJobTest, AJobDroppedUnfinishedIsCancelledAtThePrinter) {
  // What a file that can no longer end drops: its job, here by hand.
  static_cast<platform::print::PrintJob*>(state(file_)->print_job)->abandon();
  std::string asked = ask_about_job("Alpha", job_, "Get-Job-Attributes");
  EXPECT_NE(asked.find("job-state (enum) = canceled"), std::string::npos) << asked;
  EXPECT_EQ(close({&file_}), -1) << "the job is gone";
  discard_blocked(file_);
}

}  // namespace
