// filerecover as a user runs it: its output and exit code for wrong command
// lines (no file touched) and for damaged indexed files that it repairs.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "files/tools/recovery/tests/recovery_fixture.h"

namespace {

using filetools_testing::RecoveryTest;

struct ProgramRun {
  // -1 stands for a failed pipe or a child that did not exit by itself; exit statuses run from 0
  // to 255, so it cannot be mistaken for one.
  int exit_code;
  std::string output;
};

// The program with `arguments`, in the locale `language`; its standard output.
ProgramRun run_program(const std::vector<std::string>& arguments, const char* language = "C") {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return {-1, ""};
  pid_t child = fork();
  if (child == 0) {
    dup2(pipe_ends[1], STDOUT_FILENO);
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    // LC_ALL and LC_CTYPE outrank LANG; a value inherited from the environment would otherwise
    // decide the code set instead of `language`.
    setenv("LANG", language, 1);
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");
    std::vector<char*> vector{const_cast<char*>(FILERECOVER_PROGRAM)};
    for (const std::string& argument : arguments) vector.push_back(const_cast<char*>(argument.c_str()));
    vector.push_back(nullptr);
    execv(FILERECOVER_PROGRAM, vector.data());
    // Reached only when execv failed. _exit ends the forked copy at once, without the test
    // program's exit handlers or a second flush of its buffered output.
    _exit(127);
  }
  // The parent's copy of the write end has to be closed before reading, as read() returns 0 only
  // once no write end is open; otherwise the loop below would never finish.
  close(pipe_ends[1]);
  std::string output;
  char buffer[512];
  for (ssize_t got; (got = read(pipe_ends[0], buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<size_t>(got));
  close(pipe_ends[0]);
  int status = 0;
  // Waiting comes after reading to the end: a child blocked on a full pipe would never exit.
  waitpid(child, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

constexpr char kUsage[] = "filerecover IXDFILE SEQFILE\n";
constexpr char kOptionError[] = "オプションの指定に誤りがあります\n";
// The same line in Shift-JIS (Python's shift_jis codec).
constexpr char kOptionErrorShiftJis[] =
    "\x83\x49\x83\x76\x83\x56\x83\x87\x83\x93\x82\xcc\x8e\x77\x92\xe8\x82\xc9\x8c\xeb\x82\xe8\x82\xaa\x82\xa0\x82\xe8"
    "\x82\xdc\x82\xb7\n";

class FileRecover : public RecoveryTest {};

TEST_F(FileRecover, WrongCommandLinesTouchNoFile) {
  make_file("data.idx", 20, false);
  std::string before = bytes("data.idx");
  std::string name = path("data.idx");
  struct Case {
    std::vector<std::string> arguments;
    const char* language;
    std::string output;
    int exit_code;
  };
  // The last name needs 1042 characters, two quotes and a terminator, 1045 in all and so one too
  // many; 1041 would fit.
  const Case cases[] = {
      {{}, "C", kUsage, 0},
      {{name}, "C.UTF-8", kOptionError, 2},
      {{name}, "ja_JP.SJIS", kOptionErrorShiftJis, 2},
      {{name, path("lost.seq"), path("third")}, "C", kOptionError, 2},
      // A name that does not fit the quoted area of 1,044 characters.
      {{name, std::string(1042, 'n')}, "C", kOptionError, 2},
  };
  for (const Case& c : cases) {
    ProgramRun outcome = run_program(c.arguments, c.language);
    EXPECT_EQ(outcome.output, c.output) << c.arguments.size() << " arguments in " << c.language;
    EXPECT_EQ(outcome.exit_code, c.exit_code);
  }
  // A bool comparison keeps a mismatch from printing the binary contents.
  EXPECT_TRUE(bytes("data.idx") == before);
  // data.idx alone also shows that no lost.seq was made.
  EXPECT_EQ(folder_names(), std::vector<std::string>{"data.idx"});
}

TEST_F(FileRecover, RepairsADamagedFileWhoseNamesHoldBlanks) {
  // The record count says 50 where 40 records are: 10 cannot be recovered.
  make_file("my data.idx", 40, true);
  std::string file = bytes("my data.idx");
  put_be32(file, 50, 50);
  put_bytes("my data.idx", file);
  ProgramRun outcome = run_program({path("my data.idx"), path("lost records.seq")});
  EXPECT_EQ(outcome.output, "40 records were recovered.\n10 records could not be recovered.\n\n");
  // Lost records give 1 even though the rebuilt file is sound; the second run, which loses none,
  // gives 0.
  EXPECT_EQ(outcome.exit_code, 1);
  EXPECT_EQ(tree_check("my data.idx"), "sound 40");

  // Index blocks overwritten: every record comes back.
  std::remove(path("my data.idx").c_str());
  Model model = make_file("my data.idx", 300, false);
  file = bytes("my data.idx");
  overwrite_index_blocks(file);
  put_bytes("my data.idx", file);
  outcome = run_program({path("my data.idx"), path("lost records.seq")});
  EXPECT_EQ(outcome.output, std::to_string(model.size()) + " records were recovered.\n\n");
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_EQ(tree_check("my data.idx"), "sound " + std::to_string(model.size()));
  expect_holds("my data.idx", model);
}

TEST_F(FileRecover, AMissingFileIsReportedWithItsResult) {
  ProgramRun outcome = run_program({path("missing.idx"), path("lost.seq")});
  EXPECT_EQ(outcome.output, "The indexed file to recover is not found.\n\n");
  // Any code will do except 0, which reads as success, and 2, the code for a wrong command line.
  EXPECT_NE(outcome.exit_code, 0);
  EXPECT_NE(outcome.exit_code, 2);
}

}  // namespace
