#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <map>
#include <sstream>

#include "files/manager/sequential/tests/sequential_test_support.h"

namespace filekeeper::sequential {
namespace {

using LineWritingTest = SequentialTest;

std::string advancing(uint8_t kind, uint8_t lines = 0) { return std::string{static_cast<char>(kind), static_cast<char>(lines), '\0'}; }

struct PrintSettings {
  uint32_t longest = 0, page = 0, wrap = 0, options = 0;
};

SeqFile line_output(bool print, PrintSettings s = {}) {
  SeqFile file{.flags = kOutputFlags | kVariableFlag | (print ? kPrintFlag : 0), .form = 1, .min_record = 0};
  file.extra = [s] {
    BldNumParm(kParmLongestLine, s.longest);
    BldNumParm(kParmPageLength, s.page);
    BldNumParm(kParmWrapWidth, s.wrap);
    BldNumParm(kParmPrintOptions, s.options);
  };
  return file;
}

TEST_F(LineWritingTest, AdvancingOfPlainLineFiles) {
  struct Case {
    std::optional<std::string> advancing;
    std::string bytes;
  };
  const Case cases[] = {
      {std::nullopt, "ABC\r\n"},
      {advancing(0x01, 2), "\n\nABC\r"},
      {advancing(0x84), "ABC\r\f"},
      {advancing(0x04), "\fABC\r"},
      {advancing(0x80), "ABC"},
      {advancing(0x81, 3), "ABC\r\n\n\n"},
  };
  for (const Case& c : cases) {
    uint32_t id = open_ok(line_output(false));
    EXPECT_EQ(write(id, "ABC", c.advancing), kFmOk);
    EXPECT_EQ(close(client_, id), kFmOk);
    EXPECT_EQ(contents(), c.bytes);
  }
}

TEST_F(LineWritingTest, Ucs2LinesInTheFilesByteOrder) {
  SeqFile file = line_output(false);
  file.code_set = 0x04;
  uint32_t id = open_ok(file);
  EXPECT_EQ(write(id, std::string("A\0B\0C\0", 6)), kFmOk);
  EXPECT_EQ(close(client_, id), kFmOk);
  EXPECT_EQ(contents(), std::string("\xFF\xFE" "A\0B\0C\0\r\0\n\0", 12));
}

TEST_F(LineWritingTest, PrintFilesCountLinesAndBreakPages) {
  // Lines of a page of 60: 57 one-line records bring the counter to 57 ...
  uint32_t id = open_ok(line_output(true, {.page = 60}));
  for (int i = 0; i < 58; ++i) ASSERT_EQ(write(id, "x"), kFmOk);
  EXPECT_EQ(write(id, "R", advancing(0x81, 3)), kFmOk);  // counter 58 + 3
  EXPECT_EQ(write(id, "S", advancing(0x81, 1)), kFmOk);  // counter 1 + 1
  EXPECT_EQ(close(client_, id), kFmOk);
  std::string expected;
  for (int i = 0; i < 58; ++i) expected += "x\r\n";
  expected += "R\r\f\nS\r\n";
  EXPECT_EQ(contents(), expected);
}

TEST_F(LineWritingTest, PagesOfLineFeedsLongestLineAndWrap) {
  uint32_t id = open_ok(line_output(true, {.page = 10, .options = 0x40}));
  for (int i = 0; i < 3; ++i) ASSERT_EQ(write(id, "x"), kFmOk);
  EXPECT_EQ(write(id, "P", advancing(0x84)), kFmOk);
  EXPECT_EQ(write(id, "Q", advancing(0x81, 1)), kFmOk);
  EXPECT_EQ(close(client_, id), kFmOk);
  EXPECT_EQ(contents(), "x\r\nx\r\nx\r\nP\r\n\n\n\n\n\n\nQ\r\n");

  id = open_ok(line_output(true, {.longest = 5}));
  EXPECT_EQ(write(id, "ABCDEFG"), kFmOk);
  EXPECT_EQ(close(client_, id), kFmOk);
  EXPECT_EQ(contents(), "ABCDE\r\n");

  // Wrap width 10: 25 characters take two more lines, so the page of 5
  // breaks one record earlier; with option 0x80 20 characters take three.
  id = open_ok(line_output(true, {.page = 5, .wrap = 10}));
  EXPECT_EQ(write(id, std::string(25, 'w')), kFmOk);  // 2 + 1 lines
  EXPECT_EQ(write(id, "a"), kFmOk);                   // 4
  EXPECT_EQ(write(id, "b"), kFmOk);                   // 5: page
  EXPECT_EQ(close(client_, id), kFmOk);
  EXPECT_EQ(contents(), std::string(25, 'w') + "\r\na\r\nb\r\f");

  id = open_ok(line_output(true, {.page = 5, .wrap = 10, .options = 0x80}));
  EXPECT_EQ(write(id, std::string(20, 'w')), kFmOk);  // 3 lines and the flag: its LF is saved; 4
  EXPECT_EQ(write(id, "a"), kFmOk);                   // 5: page
  EXPECT_EQ(close(client_, id), kFmOk);
  EXPECT_EQ(contents(), std::string(20, 'w') + "\r" "a\r\f");
}

TEST_F(LineWritingTest, CloseFillsThePage) {
  uint32_t id = open_ok(line_output(true, {.options = 0x20}));
  EXPECT_EQ(write(id, "A"), kFmOk);
  EXPECT_EQ(close(client_, id), kFmOk);
  EXPECT_EQ(contents(), "A\r\n\f");
  id = open_ok(line_output(true, {.page = 4, .options = 0x60}));
  EXPECT_EQ(write(id, "A"), kFmOk);
  EXPECT_EQ(close(client_, id), kFmOk);
  EXPECT_EQ(contents(), "A\r\n\n\n\n");
}

// Processes appending to one shared file: `records` records each (or
// without end when 0), tagged and numbered.
class SharedAppendTest : public LineWritingTest {
 protected:
  static std::string record_of(char tag, int i) { return std::string(1, tag) + std::to_string(i) + std::string(40 + i % 17, tag); }
  bool append(char tag, int records) {
    FmClient* client = start_client();
    SeqFile file = line_output(false);
    file.flags = kExtendFlags | kVariableFlag;
    Answer answer = open_with(client, file);
    if (answer.result != kFmOk) return false;
    for (int i = 0; records == 0 || i < records; ++i) {
      std::string record = record_of(tag, i);
      if (send_with(client, answer.file_id, kFnWriteSequential, &record).result != kFmOk) return false;
    }
    return close(client, answer.file_id) == kFmOk && TermFileManager(client) == kFmOk;
  }
  pid_t start(char tag, int records) {
    pid_t pid = fork();
    if (pid == 0) _exit(append(tag, records) ? 0 : 1);
    return pid;
  }
  static bool ended_well(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  // The file's records by tag, each checked whole; every tag's numbers
  // must run from 0 without a gap.
  std::map<char, int> whole_records() {
    std::istringstream lines(contents());
    std::map<char, int> next;
    for (std::string line; std::getline(lines, line);) {
      EXPECT_FALSE(line.empty());
      if (line.empty()) continue;
      EXPECT_EQ(line.back(), '\r') << line;
      line.pop_back();
      char tag = line[0];
      EXPECT_EQ(line, record_of(tag, next[tag])) << "records of " << tag << " out of order or cut";
      ++next[tag];
    }
    return next;
  }
};

// Two processes append at the same time: every record lands whole, none
// is lost and none is interleaved with another.
TEST_F(SharedAppendTest, TwoProcessesAppendWholeRecords) {
  put_file("");
  pid_t first = start('p', 200), second = start('q', 200);
  EXPECT_TRUE(ended_well(first));
  EXPECT_TRUE(ended_well(second));
  EXPECT_EQ(whole_records(), (std::map<char, int>{{'p', 200}, {'q', 200}}));
}

// An appender killed at a random moment leaves whole records only, and the
// other appender goes on past the end it held.
TEST_F(SharedAppendTest, AKilledAppenderLeavesWholeRecords) {
  put_file("");
  pid_t killed = start('k', 0), survivor = start('s', 300);
  // Killed once it has written some records, at a moment that varies.
  for (int i = 0; i < 500 && contents().find("\nk") == std::string::npos && contents().rfind("k", 0) != 0; ++i) {
    usleep(10000);
  }
  usleep(static_cast<useconds_t>(getpid() % 7) * 3000);
  kill(killed, SIGKILL);
  waitpid(killed, nullptr, 0);
  EXPECT_TRUE(ended_well(survivor));
  std::map<char, int> records = whole_records();
  EXPECT_EQ(records['s'], 300);
  EXPECT_GT(records['k'], 0);
}

}  // namespace
}  // namespace filekeeper::sequential
