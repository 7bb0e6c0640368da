// Print jobs whose pages are merged onto sheets by the printer
// information's CMPCTPRT and CMPCTTYPE, played through the print API on an
// ippeveprinter printer: the sheets the printer kept (pdfinfo), the page
// files of the sheet being filled (the owner's only) and their removal at
// the job's end and after a failed merged write.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <iterator>

#include "forms/engine/printer/tests/print_job_fixture.h"

namespace engine_testing {
namespace {

class MergeJob : public PrintJobTest {
 protected:
  std::string sheets_of(const std::string& file) {
    std::smatch m;
    const std::string info = testing_support::command_output("pdfinfo '" + file + "'");
    return std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")) ? m[1].str() : info;
  }
  // A page of the job: a line written, then the page's end.
  int32_t line_page(intptr_t handle) { return line(handle) != 0 ? -1 : page(handle); }
  // A control word without data and without a form.
  int32_t control_word(intptr_t handle, const char* word) {
    char none[4] = {};
    const uint32_t length = 0;
    std::memcpy(forms::control_field(control_, 92), &length, 4);
    std::memcpy(forms::control_field(control_, 0), "CT", 2);
    std::memcpy(forms::control_field(control_, 2), "        ", 8);
    std::memcpy(forms::control_field(control_, 10), "        ", 8);
    std::memcpy(forms::control_field(control_, 18), word, 4);
    return ZelpWrite(handle, &control_, none);
  }
  // The control word CAN: the job is cancelled.
  int32_t cancel(intptr_t handle) { return control_word(handle, "CAN "); }
  // The page files in the job's work folder.
  std::vector<std::string> page_files() const {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
      if (entry.path().filename().string().rfind("ZQM", 0) == 0) files.push_back(entry.path());
    return files;
  }
};

// Pages merged two or four to a sheet, the last sheet written at the
// job's end when it is not full, also pages the program ends without
// writing anything; a job without CMPCTPRT prints its pages.
TEST_F(MergeJob, PagesMergedOntoSheetsByTheMergeType) {
  struct Case {
    const char* lines;
    int pages;
    const char* sheets;
    bool written = true;
  };
  const Case cases[] = {{"CMPCTPRT Y\nCMPCTTYPE 4H\n", 6, "2"},
                        {"CMPCTPRT Y\nCMPCTTYPE 4V\n", 4, "1"},
                        {"CMPCTPRT Y\nCMPCTTYPE 2E\n", 3, "2"},
                        {"CMPCTPRT N\nCMPCTTYPE 4H\n", 3, "3"},
                        {"CMPCTPRT Y\nCMPCTTYPE 4H\n", 5, "2", false}};
  int job = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    const std::string name = "job" + std::to_string(job++);
    const intptr_t handle = open_job(std::string("PRTDIALG N\n") + c.lines, name);
    ASSERT_NE(handle, -1) << status();
    for (int i = 0; i < c.pages; ++i)
      ASSERT_EQ(c.written ? line_page(handle) : page(handle), 0) << i << " " << status() << std::hex << " " << code();
    ASSERT_EQ(close_job(handle), 0) << status();
    EXPECT_TRUE(page_files().empty());
  }
  ASSERT_EQ(jobs().size(), std::size(cases));
  std::vector<std::string> kept = kept_documents();
  ASSERT_EQ(kept.size(), std::size(cases));
  std::sort(kept.begin(), kept.end());  // named by job number
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(sheets_of(kept[i]), cases[i].sheets) << cases[i].lines;
  expect_no_job_left();
  EXPECT_TRUE(spool_empty());
}

// The pages of a sheet not yet full wait in page files of the work folder
// that only their owner can read; a merged write that cannot play them
// fails with "09" and leaves none behind.
TEST_F(MergeJob, PageFilesOfTheSheetAndAFailedWrite) {
  const intptr_t handle = open_job("PRTDIALG N\nCMPCTPRT Y\nCMPCTTYPE 4H\n");
  ASSERT_NE(handle, -1) << status();
  for (int i = 0; i < 3; ++i) ASSERT_EQ(line_page(handle), 0) << status();
  // Merged pages are still the application's pages: the fourth is next.
  uint32_t page_number = 0;
  std::memcpy(&page_number, forms::control_field(control_, 192), 4);
  EXPECT_EQ(page_number, 4u);
  const std::vector<std::string> waiting = page_files();
  EXPECT_EQ(waiting.size(), 3u);
  for (const std::string& file : waiting) {
    struct stat st{};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << file;
  }
  {
    testing_support::ScopedEnv fault("COBPLAT_FAULT", "exapi:ExApi_PlayEnhMetaFile");
    EXPECT_EQ(line_page(handle), -1);
    EXPECT_EQ(status(), "09");
  }
  EXPECT_TRUE(page_files().empty());
  close_job(handle);
  EXPECT_TRUE(page_files().empty());
  expect_no_job_left();
}

// The close of a cancelled merging job writes no further sheet: the pages
// waiting for the sheet being filled are deleted, and the printer keeps
// nothing of the job.
TEST_F(MergeJob, ACancelledJobsCloseDeletesTheWaitingPages) {
  const intptr_t handle = open_job("PRTDIALG N\nCMPCTPRT Y\nCMPCTTYPE 4H\n");
  ASSERT_NE(handle, -1) << status();
  for (int i = 0; i < 6; ++i) ASSERT_EQ(line_page(handle), 0) << i << " " << status();
  EXPECT_EQ(page_files().size(), 2u);
  ASSERT_EQ(cancel(handle), 0) << status();
  EXPECT_EQ(close_job(handle), 0) << status();
  EXPECT_TRUE(page_files().empty());
  EXPECT_TRUE(kept_documents().empty()) << "a cancelled job prints nothing";
  expect_no_job_left();
}

// PAGE ends the sheet being filled as well as the page: the first sheet
// holds two of its four cells, and the four pages after it fill the
// second, the sheet end holding for that one page end only.
TEST_F(MergeJob, PageWordEndsTheSheet) {
  const intptr_t handle = open_job("PRTDIALG N\nCMPCTPRT Y\nCMPCTTYPE 4H\n");
  ASSERT_NE(handle, -1) << status();
  ASSERT_EQ(line_page(handle), 0) << status();
  ASSERT_EQ(line(handle), 0) << status();
  ASSERT_EQ(control_word(handle, "PAGE"), 0) << status() << std::hex << " " << code();
  EXPECT_TRUE(page_files().empty()) << "the sheet was written";
  for (int i = 0; i < 4; ++i) ASSERT_EQ(line_page(handle), 0) << i << " " << status();
  EXPECT_TRUE(page_files().empty()) << "a full sheet";
  ASSERT_EQ(close_job(handle), 0) << status();
  const std::vector<std::string> kept = kept_documents();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(sheets_of(kept[0]), "2");
  expect_no_job_left();
}

}  // namespace
}  // namespace engine_testing
