#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <set>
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

// Two processes append to one shared file at the same time: every record
// lands whole, none is lost and none is interleaved with another.
TEST_F(LineWritingTest, TwoProcessesAppendWholeRecords) {
  constexpr int kRecords = 200;
  auto appender = [&](char tag) {
    FmClient* client = start_client();
    SeqFile file = line_output(false);
    file.flags = kExtendFlags | kVariableFlag;
    Answer answer = open_with(client, file);
    if (answer.result != kFmOk) return false;
    for (int i = 0; i < kRecords; ++i) {
      std::string record = std::string(1, tag) + std::to_string(i) + std::string(40 + i % 17, tag);
      if (send_with(client, answer.file_id, kFnWriteSequential, &record).result != kFmOk) return false;
    }
    return close(client, answer.file_id) == kFmOk && TermFileManager(client) == kFmOk;
  };
  put_file("");
  std::vector<pid_t> children;
  for (char tag : {'p', 'q'}) {
    pid_t pid = fork();
    if (pid == 0) _exit(appender(tag) ? 0 : 1);
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::istringstream lines(contents());
  std::set<std::string> seen;
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    ASSERT_FALSE(line.empty());
    ASSERT_EQ(line.back(), '\r') << line;
    line.pop_back();
    char tag = line[0];
    size_t digits = line.find_first_not_of("0123456789", 1);
    int i = std::stoi(line.substr(1, digits - 1));
    EXPECT_EQ(line, std::string(1, tag) + std::to_string(i) + std::string(40 + i % 17, tag));
    EXPECT_TRUE(seen.insert(line).second);
    ++count;
  }
  EXPECT_EQ(count, 2 * kRecords);
}

}  // namespace
}  // namespace filekeeper::sequential
