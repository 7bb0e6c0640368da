// The trace log through the entries of the three libraries: the line's bytes,
// which levels let which severities through, the code of a new log, and
// whole lines from many writers at once.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "platform/os/processes/process.h"
#include "runtime/core/runcore.h"
#include "testing/child_exit.h"
#include "web/tests/web_harness.h"

namespace {

using namespace web_testing;

// Calls the entries of a loaded web library with the trace options set in the environment, then
// reads the log file back and checks what it holds. The options are put in place first, the
// entries run inside as_program against the server context, and the file is read once the played
// program has returned. Tests on the fixture run once for each server form. The sharing test at
// the end uses the ISAPI form alone, plays no program, and lets two processes write to one log.
class TraceLogTest : public testing::TestWithParam<Form> {};

TEST_P(TraceLogTest, LinesHaveTheirPrefixTextAndLineEndByteForByte) {
  WebLibrary library(GetParam());
  Server server(GetParam());
  TraceLog log(GetParam(), "3");
  WBSUB_WORK_AREA work{};
  work.WBSUB_SERVER_CONTEXT = server.context();
  as_program([&] {
    // An ASSERT in this lambda leaves only the lambda, so the checks after as_program still run
    // when INIT fails.
    ASSERT_EQ(library.init(&work), 0);
    ASSERT_EQ(library.free(&work), 0);
  });
  char prefix[32];
  // Two ten-digit numbers, each with a space, make 22 characters. The ids are taken on the test's
  // own thread, so the match also needs the entries to have run on that thread.
  std::snprintf(prefix, sizeof prefix, "%010u %010u ", platform::os::process_id(), platform::os::thread_id());
  const std::regex line(std::string(prefix) + R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} 03 )" +
                         "(WBSUB_(INIT|FREE) (start|end)|No Content data|Get name and value from COOKIE data|No Cookie data)\r\n");
  std::string bytes = log.bytes();
  // The prefix is 45 characters, as its format makes it.
  // INIT and FREE, and the three lines of an empty GET without cookies.
  ASSERT_EQ(bytes.size(), 7 * 45 + 2 * (16 + 2) + 2 * (14 + 2) + (15 + 2) + (35 + 2) + (14 + 2)) << bytes;
  // The size check bounds the total; this walk shows that each piece up to a CR LF is one complete
  // known line, with nothing in between.
  for (size_t at = 0; at < bytes.size();) {
    size_t end = bytes.find("\r\n", at) + 2;
    EXPECT_TRUE(std::regex_match(bytes.substr(at, end - at), line)) << bytes.substr(at, end - at);
    at = end;
  }
}

TEST_P(TraceLogTest, LevelsLetSeveritiesThrough) {
  // The level is matched as exact text: "03" and "trace" let nothing through although "3" and
  // "TRACE" do. Level "4" passes neither severity 3 nor severity 99.
  struct Case {
    const char* level;
    bool entry_lines;   // severity 3
    bool detail_lines;  // severity 99
  } cases[] = {{"3", true, false}, {"TRACE", true, true}, {"4", false, false}, {"03", false, false},
               {"trace", false, false}, {"", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    WebLibrary library(GetParam());
    Server server(GetParam());
    TraceLog log(GetParam(), c.level);
    WBSUB_WORK_AREA work{};
    work.WBSUB_SERVER_CONTEXT = server.context();
    as_program([&] {
      ASSERT_EQ(library.init(&work), 0);
      ASSERT_EQ(library.free(&work), 0);
    });
    auto lines = log.texts();
    // Compares whole texts, not parts of them. texts() cuts 42 characters and the CR, so the
    // severity stays in front, as in "03 WBSUB_INIT start".
    auto has = [&](const std::string& text) { return std::find(lines.begin(), lines.end(), text) != lines.end(); };
    EXPECT_EQ(has("03 WBSUB_INIT start"), c.entry_lines);
    EXPECT_EQ(has("99 COBOL internal code is JIS8+SJIS"), c.detail_lines);
    EXPECT_EQ(has("99 Initialization of common work area"), c.detail_lines);
  }
}

TEST_P(TraceLogTest, NoFileOptionOrAnOverlongPathWritesNothing) {
  WebLibrary library(GetParam());
  Server server(GetParam());
  testing_support::TempDir folder;
  std::string prefix = option_prefix(GetParam());
  std::string folder_path = folder.file(std::string(200, 'a'));
  std::filesystem::create_directory(folder_path);
  // The parts below the temporary folder alone make 200 + 1 + 60 + 4 = 265 characters, over 255.
  // Each single name stays short enough for common file systems, so it is the length of the whole
  // path that is tested.
  std::string long_path = folder_path + "/" + std::string(60, 'b') + ".log";
  ASSERT_GT(long_path.size(), 255u);
  // The cast gives both list elements one type, without which the loop's list could not be
  // deduced. The null path stands for the missing file option.
  for (const char* path : {static_cast<const char*>(nullptr), long_path.c_str()}) {
    testing_support::ScopedEnv level((prefix + "SEVERITY").c_str(), "TRACE");
    testing_support::ScopedEnv file((prefix + "LOGFILE").c_str(), path);
    WBSUB_WORK_AREA work{};
    work.WBSUB_SERVER_CONTEXT = server.context();
    as_program([&] {
      ASSERT_EQ(library.init(&work), 0);
      // Looked at between INIT and FREE. The severity option is a valid "TRACE", yet it is not
      // kept either when there is no usable path.
      EXPECT_EQ(work.WBSUB_WORK_ADDR->trace.level, -1) << "nothing cached";
      EXPECT_EQ(work.WBSUB_WORK_ADDR->trace.path[0], '\0');
      ASSERT_EQ(library.free(&work), 0);
    });
  }
  // Speaks for the overlong path; the round without a file option has no path to look at.
  EXPECT_TRUE(std::filesystem::is_empty(folder_path)) << "no log made";
}

// A request that began without a file option caches nothing: an option set
// later reaches the next entry's lines, and every line of that entry.
TEST_P(TraceLogTest, AFileOptionSetDuringARequestReachesTheNextEntry) {
  WebLibrary library(GetParam());
  Server server(GetParam());
  testing_support::TempDir folder;
  const std::string prefix = option_prefix(GetParam()), path = folder.file("later.log");
  testing_support::ScopedEnv level((prefix + "SEVERITY").c_str(), "TRACE");
  // Keeps a file option from the surrounding environment out of the first two entries.
  testing_support::ScopedEnv file((prefix + "LOGFILE").c_str(), nullptr);
  WBSUB_WORK_AREA work{};
  work.WBSUB_SERVER_CONTEXT = server.context();
  as_program([&] {
    ASSERT_EQ(library.init(&work), 0);
    ASSERT_EQ(library.call("WBSUB_INIT_CNV", &work), 0);
    EXPECT_FALSE(std::filesystem::exists(path));
    // Lives to the end of the lambda, so both WBSUB_INIT_REPEAT and WBSUB_FREE run with the option
    // set, and it ends before the outer `file` does.
    testing_support::ScopedEnv now((prefix + "LOGFILE").c_str(), path.c_str());
    ASSERT_EQ(library.call("WBSUB_INIT_REPEAT", &work), 0);
    ASSERT_EQ(library.free(&work), 0);
  });
  std::ifstream in(path, std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  // Lines of the entries that ran before the option was set are not written afterwards.
  EXPECT_EQ(bytes.find("WBSUB_INIT_CNV"), std::string::npos);
  // The severity 99 lines come from within the repeat entry and show that the level takes effect
  // together with the file, not only the path.
  for (const char* text : {"03 WBSUB_INIT_REPEAT start", "99 WBSUB_CHECK start", "99 WBSUB_CHECK end",
                           "03 WBSUB_INIT_REPEAT end", "03 WBSUB_FREE start"}) {
    EXPECT_NE(bytes.find(text), std::string::npos) << text << "\n" << bytes;
  }
}

TEST_P(TraceLogTest, NewLogOfAUnicodeProcessIsUtf16WithItsMark) {
  WebLibrary library(GetParam());
  Server server(GetParam());
  TraceLog log(GetParam(), "3");
  WBSUB_WORK_AREA work{};
  work.WBSUB_SERVER_CONTEXT = server.context();
  as_program([&] {
    PCB* pcb = QTR1PCBD();
    // Put back after FREE, so that the changed code covers just these two calls.
    uint8_t kept = pcb->run_code_set;
    pcb->run_code_set = 1;  // the process code system answers 1
    ASSERT_EQ(library.init(&work), 0);
    ASSERT_EQ(library.free(&work), 0);
    pcb->run_code_set = kept;
  });
  std::string bytes = log.bytes();
  // Also keeps the size() - 2 below from wrapping round on an empty log.
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  // Later lines must be appended without a second mark. In UTF-16 the high byte of these ASCII
  // characters is 0, so the pair FF FE cannot come from the text itself.
  EXPECT_EQ(bytes.find("\xFF\xFE", 2), std::string::npos) << "one mark";
  // Two bytes make one unit. The copy takes the host's byte order, which fits the little-endian
  // mark FF FE on a little-endian machine.
  std::u16string text((bytes.size() - 2) / 2, u'\0');
  std::memcpy(text.data(), bytes.data() + 2, text.size() * 2);
  EXPECT_NE(text.find(u" 03 WBSUB_INIT start\r\n"), std::u16string::npos);
  EXPECT_NE(text.find(u" 03 WBSUB_FREE end\r\n"), std::u16string::npos);
}

TEST_P(TraceLogTest, UnicodeProgramWritesShiftJisIntoAnExistingLogWithoutMark) {
  WebLibrary library(GetParam());
  Server server(GetParam());
  TraceLog log(GetParam(), "3");
  { std::ofstream(log.path(), std::ios::binary) << "old line\r\n"; }
  WBSUB_WORK_AREA work{};
  work.WBSUB_SERVER_CONTEXT = server.context();
  as_program([&] {
    ASSERT_EQ(library.init(&work), 0);
    // A COBOL field left blank holds spaces, not the zero bytes that work{} gives.
    std::memset(work.WBSUB_COMMAND, ' ', sizeof work.WBSUB_COMMAND);
    EXPECT_EQ(library.system(&work), -1);  // 5001: the message goes through UTF-8 to the log's code
    ASSERT_EQ(library.free(&work), 0);
  }, CODE_SET_UNICODE);
  std::string bytes = log.bytes();
  // A prefix test: the old line still stands first, with neither a mark nor a new line before it.
  EXPECT_EQ(bytes.rfind("old line\r\n", 0), 0u);
  // Several second bytes are plain ASCII letters, such as R after 83. The last one is written \x42
  // because a bare B would be read as another digit of the escape before it.
  EXPECT_NE(bytes.find("COB-05001: WBSUB  :\x83R\x83}\x83\x93\x83h\x8Ds\x82\xAA\x8B\xF3\x82\xC5\x82\xB7\x81\x42\r\n"),
            std::string::npos)
      << "\"コマンド行が空です。\" in Shift-JIS";
}

// The generator gives each instance a readable ending, such as Isapi, in place of an index.
INSTANTIATE_TEST_SUITE_P(Bindings, TraceLogTest, testing::Values(Form::kIsapi, Form::kNsapi, Form::kCgi),
                         [](const testing::TestParamInfo<Form>& info) { return name_of(info.param); });

// Writers without a run unit: each INIT is refused (no code system) after
// tracing its start and error-end lines.
void write_lines(WebLibrary& library, int threads, int rounds) {
  std::vector<std::thread> writers;
  for (int t = 0; t < threads; ++t) {
    writers.emplace_back([&] {
      // Only its address is used, as a server context that is not null. Each thread has its own,
      // and each round a cleared work area, so the threads share just the library and the log.
      int context = 0;
      for (int i = 0; i < rounds; ++i) {
        WBSUB_WORK_AREA work{};
        work.WBSUB_SERVER_CONTEXT = &context;
        library.init(&work);
      }
    });
  }
  // The threads hold references to this function's parameters, so it must not return before they
  // end.
  for (auto& writer : writers) writer.join();
}

TEST(TraceLogSharingTest, TwoProcessesOfFourThreadsWriteWholeLinesOnly) {
  constexpr int kThreads = 4, kRounds = 40;
  WebLibrary library(Form::kIsapi);
  TraceLog log(Form::kIsapi, "3");
  // Empties the stdio buffers before the fork; otherwise the child would carry a copy of pending
  // output that could be printed twice. The fork also comes before any writer thread starts, since
  // a child gets only the calling thread.
  std::fflush(nullptr);
  pid_t child = fork();
  if (child == 0) {
    // The log's options were set before the fork, so the child writes to the same file. It must
    // not go on into the checks below, which belong to the parent.
    write_lines(library, kThreads, kRounds);
    testing_support::end_child_at_once(0);
  }
  write_lines(library, kThreads, kRounds);
  int status = 0;
  // The log may be read only after the child has ended, or its last lines could be missing.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The ids are left open because many threads write. getline removes the LF alone, so the pattern
  // ends with the CR.
  const std::regex line(R"(\d{10} \d{10} \d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} 03 WBSUB_INIT (start|error end)\r)");
  std::istringstream in(log.bytes());
  std::string text;
  int count = 0;
  while (std::getline(in, text)) {
    EXPECT_TRUE(std::regex_match(text, line)) << text;
    ++count;
  }
  // Two processes, 4 threads, 40 rounds and 2 lines a round make 640. Torn lines fail the pattern;
  // a lost one shows only here.
  EXPECT_EQ(count, 2 * kThreads * kRounds * 2);
}

}  // namespace
