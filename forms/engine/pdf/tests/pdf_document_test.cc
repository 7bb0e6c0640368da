// PDF documents through a session: the pages written, their sizes and
// scales (pdfinfo, qpdf and the library's recording), the trial of the
// open, and what a failed, cancelled or empty job leaves behind.
#include "forms/engine/pdf/tests/pdf_fixture.h"
#include "platform/os/libraries/dynamic_library.h"

namespace {

using namespace engine_testing;
using testing_support::read_file;

// The handle taken by the lookup is given back before the answer, so asking does not itself keep
// the library loaded. The release test depends on this: it asks once before the close and expects
// false after it.
bool loaded(const char* library) {
  void* handle = platform::os::loaded_library(library);
  if (handle != nullptr) platform::os::free_library(handle);
  return handle != nullptr;
}

// Looks only at the folder's direct entries and at the name's first three characters; subfolders
// are not searched. A folder that does not exist makes the iterator throw, so callers pass one
// that is there.
bool work_files_left(const std::string& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().rfind("zqd", 0) == 0) return true;
  return false;
}

TEST_F(PdfSession, PagesAreWrittenAtCloseAfterTheTrialDocument) {
  env();
  ASSERT_NE(open_pdf(), -1) << status();
  EXPECT_FALSE(std::filesystem::exists(output())) << "nothing is written before the close";
  a4_portrait();
  page();
  page();
  ASSERT_EQ(close_pdf(), 0) << status();
  EXPECT_NE(qpdf_check(output()).find("No syntax or stream encoding errors"), std::string::npos) << qpdf_check(output());
  const std::string info = pdfinfo(output());
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
  EXPECT_NE(info.find("595.27 x 841.88 pts (A4)"), std::string::npos) << info;
  // The whole recording is compared in order. The first four calls are the trial document of one
  // 72 by 72 point page, ended by Qgogo; the rest is the real job, which starts the library again
  // and ends with gogo and the number of its pages.
  const std::vector<std::string> expected = {
      "initF start=" + dir_.file("stream.env"),
      "bpag page=1 matrix=1,0,0,1,0,0 width=72 height=72",
      "epag",
      "Qgogo pages=1",
      "initF start=" + dir_.file("stream.env"),
      "bpag page=1 matrix=1,0,0,1,14.17,-14.17 width=595.27 height=841.88",
      "epag",
      "bpag page=2 matrix=1,0,0,1,14.17,-14.17 width=595.27 height=841.88",
      "epag",
      "gogo pages=2"};
  EXPECT_EQ(recorded(), expected);
  EXPECT_FALSE(work_files_left(dir_.path()));
}

TEST_F(PdfSession, PaperCodesAndPrintFormatsGiveThePageSizes) {
  struct Case {
    uint16_t code;
    uint8_t format;
    const char* size;   // as pdfinfo prints it
  };
  // Formats 2 and 3 lay the page on its side: code 4 gives 595.27 x 841.88 with format 1 and
  // 841.88 x 595.27 with format 2. For code 0, 10 mm are 28.34 points, so 595.27 + 28.34 = 623.61
  // and 841.88 + 28.34 = 870.22; the row before it, 612.28 wide, is not its base.
  const Case cases[] = {
      {3, 1, "841.88 x 1190.55"}, {4, 1, "595.27 x 841.88"},  {4, 2, "841.88 x 595.27"},  {5, 1, "419.52 x 595.27"},
      {6, 1, "297.63 x 419.52"},  {20, 1, "728.5 x 1031.81"}, {21, 2, "728.5 x 515.9"},   {22, 1, "365.66 x 515.9"},
      {32, 1, "283.46 x 419.52"}, {33, 1, "612.28 x 790.86"}, {128, 1, "612.28 x 1009.13"},
      // Code 0: the current size with 10 mm more each way; an unknown code A4.
      {0, 1, "623.61 x 870.22"},  {99, 1, "595.27 x 841.88"}, {99, 3, "841.88 x 595.27"},
  };
  env();
  ASSERT_NE(open_pdf(), -1) << status();
  a4_portrait();
  // All cases go into one document, so case i is page i + 1 and the order of the rows matters when
  // the sizes are read back.
  for (const Case& c : cases) {
    ditbl()->device.page.paper_size = c.code;
    ditbl()->device.page.print_format = c.format;
    page();
  }
  ASSERT_EQ(close_pdf(), 0) << status();
  const std::string info = pdfinfo(output(), "-f 1 -l " + std::to_string(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].code);
    char line[64];
    // The page number ties the size to its own case, since several rows share a size, and the
    // closing "pts" keeps a shorter number from matching the start of a longer one.
    std::snprintf(line, sizeof line, "Page %4zu size:  %s pts", i + 1, cases[i].size);
    EXPECT_NE(info.find(line), std::string::npos) << info;
  }
}

TEST_F(PdfSession, LinePrinterModeScalesThePageMatrixNotItsSize) {
  env();
  ASSERT_NE(open_pdf(), -1) << status();
  a4_portrait();
  ditbl()->device.page.print_format = 3;
  // Origins are in hundredths of a point and run down the page, while PDF's y runs up: 720 and
  // 1440 become 7.2 and -14.4 in the matrix.
  ditbl()->device.origin[1][0] = 720;
  ditbl()->device.origin[1][1] = 1440;
  ASSERT_EQ(route(formengine::DeviceRoutine::zqstm_pgctl), 0);
  EXPECT_EQ(recorded("bpag").back(), "bpag page=1 matrix=0.83,0,0,0.715,7.2,-14.4 width=841.88 height=595.27");
  // The device keeps its page in units before scaling, so the sizes are divided by the matrix
  // factors: 84188 / 0.83 is about 101431, which the matrix brings back to 841.88 points.
  // Positions laid out against these sizes then still reach the paper's edges.
  EXPECT_DOUBLE_EQ(device()->page_width, 84188 / 0.83);
  EXPECT_DOUBLE_EQ(device()->page_height, 59527 / 0.715);
  EXPECT_DOUBLE_EQ(device()->page_origin[0], 7.2 / 0.83);
  EXPECT_DOUBLE_EQ(device()->page_origin[1], -14.4 / 0.715);
  EXPECT_NE(device()->flags & formengine::kPdfPageOpen, 0u);
  // Ending the page is what clears the open flag and counts the page as finished; starting it does
  // neither.
  ASSERT_EQ(route(formengine::DeviceRoutine::zqstm_pgset), 0);
  EXPECT_EQ(device()->flags & formengine::kPdfPageOpen, 0u);
  EXPECT_EQ(device()->finished_pages, 1u);
}

TEST_F(PdfSession, NoFinishedPageWritesNothingAndReleasesTheLibraries) {
  env();
  ASSERT_NE(open_pdf(), -1) << status();
  ASSERT_EQ(route(formengine::DeviceRoutine::zqstm_pgctl), 0);   // started, never ended
  // Checked while the session is open, since the false answers after the close would prove nothing
  // if the libraries had never been loaded.
  EXPECT_TRUE(loaded("pdfdrawing"));
  EXPECT_TRUE(loaded("pdfstartup"));
  ASSERT_EQ(close_pdf(), 0) << status();
  EXPECT_FALSE(std::filesystem::exists(output()));
  // The trial's own write is recorded as Qgogo and is not selected by this name, so an empty list
  // means the job itself wrote nothing.
  EXPECT_TRUE(recorded("gogo").empty());
  EXPECT_FALSE(loaded("pdfdrawing"));
  EXPECT_FALSE(loaded("pdfstartup"));
  EXPECT_FALSE(work_files_left(dir_.path()));
}

// Outputs that cannot be written fail the open in the trial, before any
// page, and leave no file; an older file of the output's name is kept.
TEST_F(PdfSession, UnwritableOutputsFailTheTrial) {
  env();
  std::filesystem::create_directory(dir_.file("folder"));
  struct Case {
    std::string file;
    const char* status;
    uint16_t detail;
  };
  // The first name lies in a folder that does not exist, the second is itself a folder.
  const Case cases[] = {{dir_.file("missing/out.pdf"), "18", 0x4E10}, {dir_.file("folder"), "18", 0x4E10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(open_plain("STREAM PDF\nSTREAMENV " + dir_.file("stream.env") + "\nSTREAMFILE " + c.file + "\n"), -1);
    EXPECT_EQ(status(), c.status);
    EXPECT_EQ(detail(), c.detail);
    EXPECT_TRUE(recorded().empty()) << "no document was started";
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir_.file("folder")));
  EXPECT_FALSE(std::filesystem::exists(dir_.file("missing")));
}

TEST_F(PdfSession, ReadOnlyFolderFailsTheTrialAndKeepsItsFile) {
  env();
  const std::string folder = dir_.file("locked");
  std::filesystem::create_directory(folder);
  std::ofstream(folder + "/out.pdf") << "old";
  // Without write permission on the folder no new file can be made in it, though out.pdf itself
  // stays writable. The test needs a user whom file modes bind; root would pass them by.
  chmod(folder.c_str(), 0555);
  EXPECT_EQ(open_plain("STREAM PDF\nSTREAMENV " + dir_.file("stream.env") + "\nSTREAMFILE " + folder + "/out.pdf\n"), -1);
  EXPECT_EQ(status(), "18");
  EXPECT_EQ(detail(), 0x4E10);
  // The mode is put back so that the folder can be cleared away afterwards. The checks before it
  // are EXPECTs, which do not leave the test early and skip this line.
  chmod(folder.c_str(), 0755);
  EXPECT_EQ(read_file(folder + "/out.pdf"), "old");
  EXPECT_FALSE(work_files_left(folder));
}

TEST_F(PdfSession, DamagedStartFilesFailTheOpenWithTheOldFileKept) {
  std::ofstream(output()) << "old";
  const std::string cases[] = {
      "version=ten\n", "colour=red\n", "face=KRN明朝体\n", "face=KRN明朝体,IPAMincho,sideways\n",
      "no equals sign\n", "face=" + std::string(512, 'F') + ",IPAMincho\n"};
  for (const std::string& lines : cases) {
    SCOPED_TRACE(lines.substr(0, 40));
    env(lines);
    EXPECT_EQ(open_pdf(), -1);
    handle_ = -1;
    // The detail is the one an unwritable output gives, so only the status tells the two apart: 9M
    // for the start file, 18 for the output.
    EXPECT_EQ(status(), "9M");
    EXPECT_EQ(detail(), 0x4E10);
    EXPECT_EQ(read_file(output()), "old");
    EXPECT_FALSE(work_files_left(dir_.path()));
  }
  // A start file that cannot be read at all.
  EXPECT_EQ(open_plain("STREAM PDF\nSTREAMENV " + dir_.file("none.env") + "\nSTREAMFILE " + output() + "\n"), -1);
  EXPECT_EQ(status(), "9M");
}

TEST_F(PdfSession, ACancelledJobLeavesTheOlderFile) {
  env();
  std::ofstream(output()) << "old";
  ASSERT_NE(open_pdf(), -1) << status();
  page();
  ASSERT_EQ(ZelpCancelLib(handle_, &ctl_), 0) << status();
  // The result is left unchecked; what counts here is the file on disk.
  close_pdf();
  EXPECT_EQ(read_file(output()), "old");
  EXPECT_FALSE(work_files_left(dir_.path()));
  // The same job not cancelled replaces it.
  ASSERT_NE(open_pdf(), -1) << status();
  page();
  ASSERT_EQ(close_pdf(), 0) << status();
  EXPECT_EQ(read_file(output()).substr(0, 5), "%PDF-");
}

TEST_F(PdfSession, AnEmptyOutputNameMakesANewFileInTheWorkFolder) {
  const std::string work = dir_.file("work");
  std::filesystem::create_directory(work);
  testing_support::ScopedEnv tmp("ZELDTMP", work.c_str());
  env();
  ASSERT_NE(open_pdf(), -1) << status();
  // Emptied only after the open, so the trial still ran with the usual name and the close alone
  // meets the empty one.
  device()->document[0] = '\0';
  page();
  ASSERT_EQ(close_pdf(), 0) << status();
  std::vector<std::string> made;
  for (const auto& entry : std::filesystem::directory_iterator(work)) made.push_back(entry.path().string());
  // The finished document bears the same zqd prefix as work files, so work_files_left cannot tell
  // them apart; a count of exactly one shows that nothing else stayed behind.
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(std::filesystem::path(made[0]).extension(), ".pdf");
  EXPECT_EQ(std::filesystem::path(made[0]).filename().string().substr(0, 3), "zqd");
  EXPECT_NE(qpdf_check(made[0]).find("No syntax or stream encoding errors"), std::string::npos);
}

}  // namespace

namespace {

using namespace engine_testing;

// A page started twice and a page ended without one fail with the page
// details; a folder gone by the close fails the write and leaves nothing.
TEST_F(PdfSession, PageAndWriteFailuresGiveTheirDetails) {
  env();
  const std::string folder = dir_.file("sub");
  std::filesystem::create_directory(folder);
  handle_ = open_plain("STREAM PDF\nSTREAMENV " + dir_.file("stream.env") + "\nSTREAMFILE " + folder + "/out.pdf\n");
  ASSERT_NE(handle_, -1) << status();
  a4_portrait();
  ZqErrCtx* ctx = &block(handle_)->own_context;
  ASSERT_EQ(route(formengine::DeviceRoutine::zqstm_pgctl), 0);
  // The device taking its page for closed: the library refuses a second.
  device()->flags &= ~formengine::kPdfPageOpen;
  EXPECT_EQ(route(formengine::DeviceRoutine::zqstm_pgctl), -1);
  EXPECT_EQ(ctx->primary.code, formengine::result_code("9M", 0x0EB0));
  // The library's page is still open, so the flag is set again to agree with it before the page is
  // ended.
  device()->flags |= formengine::kPdfPageOpen;
  ASSERT_EQ(route(formengine::DeviceRoutine::zqstm_pgset), 0);
  EXPECT_EQ(route(formengine::DeviceRoutine::zqstm_pgset), -1);
  EXPECT_EQ(ctx->primary.code, formengine::result_code("9M", 0x0EB1));
  // The refused second end is not counted.
  EXPECT_EQ(device()->finished_pages, 1u);
  // One page is finished, so the close does try to write, and now finds the folder's path gone.
  // The detail differs from the trial's 0x4E10, though the status is the same.
  std::filesystem::rename(folder, dir_.file("moved"));
  EXPECT_EQ(close_pdf(), -1);
  EXPECT_EQ(status(), "18");
  EXPECT_EQ(detail(), 0x4E20);
  EXPECT_TRUE(std::filesystem::is_empty(dir_.file("moved")));
}

// The second text entry is bound only for text modes 0 and 1.
TEST_F(PdfSession, TextModeChoosesTheTextEntry) {
  env();
  ASSERT_NE(open_pdf(), -1) << status();
  EXPECT_EQ(device()->text_entry, formengine::kPdfMoji2);
  ZqErrCtx ctx{};
  for (uint8_t mode : {1, 2}) {
    SCOPED_TRACE(mode);
    // A table of its own keeps the session's bound device out of the test; each load is paired
    // with a free in the same round.
    auto bound = std::make_unique<formengine::PdfDevtbl>();
    ditbl()->pdf.text_mode = mode;
    ASSERT_EQ(formengine::zqpdf_LoadPdf(&ctx, ditbl(), bound.get()), 0);
    EXPECT_EQ(bound->text_entry, mode == 1 ? formengine::kPdfMoji2 : formengine::kPdfMoji);
    // Mode 2 must leave this entry null and mode 1 must fill it. zqpdf_write calls whatever
    // text_entry points at, so the choice and the binding have to agree.
    EXPECT_EQ(bound->entries[formengine::kPdfMoji2] == nullptr, mode == 2);
    formengine::zqpdf_FreePdf(bound.get());
  }
}

}  // namespace

namespace {

using namespace engine_testing;

// A replaced file keeps its mode; a new one gets the user's file mode.
TEST_F(PdfSession, WrittenDocumentsTakeTheModeOfTheUsersFiles) {
  env();
  // The mask belongs to the whole process and must be set before the document is created: 0666
  // without the bits of 027 gives 0640.
  umask(027);
  ASSERT_NE(open_pdf(), -1) << status();
  a4_portrait();
  page();
  ASSERT_EQ(close_pdf(), 0) << status();
  struct stat made {};
  ASSERT_EQ(stat(output().c_str(), &made), 0);
  EXPECT_EQ(made.st_mode & 0777, 0640u);
  // A mode this mask could not produce, as 027 clears the read bit for others; finding 0604 again
  // shows it came from the replaced file.
  chmod(output().c_str(), 0604);
  ASSERT_NE(open_pdf(), -1) << status();
  page();
  ASSERT_EQ(close_pdf(), 0) << status();
  ASSERT_EQ(stat(output().c_str(), &made), 0);
  EXPECT_EQ(made.st_mode & 0777, 0604u);
}

}  // namespace
