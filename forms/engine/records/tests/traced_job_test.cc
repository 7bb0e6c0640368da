// A job of groups and fields with its preview trace, replayed by the
// preview program's reproduction through printapi into a second PDF:
// pdftotext reads both alike.
#include <filesystem>

#include "forms/engine/result/log_glue.h"
#include "forms/engine/records/tests/records_fixture.h"
#include "forms/engine/trace/trace_writers.h"

namespace records_testing {
namespace {

namespace fs = std::filesystem;

class TracedJob : public RecordsSession {
 protected:
  // What pdftotext reads of a document but its dates.
  static std::string pages_and_words(const std::string& file) {
    return run("pdftotext -bbox '" + file + "' - | grep -E '<page|<word'");
  }
};

TEST_F(TracedJob, ReplayThroughPrintapiReadsTheSame) {
  FormFileBuilder f = plain_form();
  f.field({.name = "D", .type = 0x22, .line = 0, .column = 2, .width = 4, .length = 4})
      .field({.name = "H", .type = 0x22, .line = 0, .column = 30, .width = 6, .length = 6});
  f.group({.name = "DET", .record = true, .flags = 1, .spacing = 1, .height = 1, .fields = {0}});
  f.group({.name = "HEAD", .record = true, .start = 1, .height = 2, .fields = {1}});
  form("G", f);
  const std::string lines = "MEDCNT 4\nMEDDIR " + forms_folder() + "\nMEDSUF pmd\n";
  open_job();
  formengine::Zelct* s = session();
  s->log->flags |= formengine::kLogTraceFile | formengine::kLogKeep;
  ZqLogTrc_Open(s, &openblk_, "printer.ini", nullptr, 3);
  ASSERT_EQ(write("  ", "HEAD", "G", "    ", "TITLE1"), 0) << status();
  ASSERT_EQ(write("PW", "DET", "G", "P005", "ONE "), 0) << status();
  ASSERT_EQ(write("PW", "DET", "G", "A002", "TWO "), 0) << status();
  ASSERT_EQ(write("PW", "DET", "G", "APAG", "NEW "), 0) << status();
  const std::string folder = s->log->folder;
  finish();
  const std::string first = pages_and_words(output());
  ASSERT_NE(first.find(">TWO<"), std::string::npos) << first;

  std::string trace;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().rfind("TRC-", 0) == 0) trace = entry.path().string();
  ASSERT_FALSE(trace.empty());
  const std::string second_file = dir_.file("second.doc");
  const std::string second_info = info_file(document_stream("PDF") + lines, "second.ini");
  {
    std::string text = testing_support::read_file(second_info);
    const size_t at = text.find(output());
    ASSERT_NE(at, std::string::npos);
    text.replace(at, output().size(), second_file);
    std::ofstream(second_info) << text;
  }
  const std::string replay = run("'" + testing_support::built("bin/trace_reprint") + "' '" + trace + "' '" +
                                 testing_support::built("bin/libprintapi.so") + "' '" + second_info + "'; echo rc=$?");
  EXPECT_NE(replay.find("rc=0"), std::string::npos) << replay;
  EXPECT_EQ(pages_and_words(second_file), first);
}

// A job whose printer information asks for the error log starts its header
// log at the open: the environment, the module versions and the open's
// library line.
TEST_F(TracedJob, TheOpenWritesTheHeaderLog) {
  open_job("ERRLOG!!! Y\n");
  formengine::Zelct* s = session();
  ASSERT_NE(s->log->flags & formengine::kLogErrorFile, 0u);
  const std::string path = s->log->paths[kLogHeader - 1];
  ASSERT_FALSE(path.empty());
  std::fflush(s->log->streams[kLogHeader - 1]);
  const std::string header = testing_support::read_file(path);
  finish();
  EXPECT_NE(header.find("[File Version : "), std::string::npos) << header;
  EXPECT_NE(header.find("\nZelpOpen\t"), std::string::npos) << header;
  EXPECT_LT(header.find("[File Version : "), header.find("\nZelpOpen\t"));
}

}  // namespace
}  // namespace records_testing
