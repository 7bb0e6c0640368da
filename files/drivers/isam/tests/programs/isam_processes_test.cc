// Two processes on one file of the database ISAM library (isamlib2): the
// record lock of one gives the other "EXCL-ERROR" (65), and the same READ
// succeeds once the lock is released; and a writer killed (SIGKILL) in the
// middle of a seeded script leaves every acknowledged request in the file.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "files/drivers/indexed/tests/indexed_kill_rounds.h"
#include "files/drivers/isam/tests/programs/isam_program_fixture.h"

namespace isam_programs {
namespace {

// One byte over a pipe; false when the other side went away.
bool send_byte(int fd, char byte) { return ::write(fd, &byte, 1) == 1; }
char take_byte(int fd) {
  char byte = 0;
  return ::read(fd, &byte, 1) == 1 ? byte : '?';
}

TEST_F(IsamProgramTest, ARecordLockedByAnotherProcessIsReadAgainOnceReleased) {
  FileSpec spec = in_library("shared");
  spec.lock_mode = 1;
  spec.access_mode = 1;
  {
    IndexedProgram maker(&area_, {spec});
    ASSERT_EQ(in_sequence({maker.open(kOutput), maker.write("0001A"), maker.write("0002B"), maker.close()}),
              "00000000");
  }
  int to_child[2], to_parent[2];
  ASSERT_EQ(::pipe(to_child), 0);
  ASSERT_EQ(::pipe(to_parent), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The second process: its READ meets the lock, then, after the
    // release, the same READ delivers the record.
    IndexedProgram program(&area_, {spec});
    if (take_byte(to_child[0]) != 'L' || program.open(kInputOutput) != "00") ::_exit(2);
    program.read_next();
    bool refused = program.block()->result_code == 65 && std::string(program.block()->detail_text, 10) == "EXCL-ERROR";
    send_byte(to_parent[1], refused ? 'E' : 'X');
    if (take_byte(to_child[0]) != 'R') ::_exit(3);
    bool again = program.read_next() == "00" && program.record_text().substr(0, 5) == "0001A";
    ::_exit(refused && again && program.close() == "00" ? 0 : 4);
  }
  IndexedProgram holder(&area_, {spec});
  ASSERT_EQ(in_sequence({holder.open(kInputOutput), holder.read_next()}), "0000") << "the first record locked";
  ASSERT_TRUE(send_byte(to_child[1], 'L'));
  EXPECT_EQ(take_byte(to_parent[0]), 'E') << "the second process met the lock";
  ASSERT_EQ(holder.close(), "00");
  ASSERT_TRUE(send_byte(to_child[1], 'R'));
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(IsamProgramTest, ASeededScriptLeavesEveryKeyPathWhole) {
  play_indexed_kill_rounds(&area_, [&](const std::string& name) { return in_library(name); }, false);
}

// The library acknowledges a change once its database has it (a
// write-ahead log): a writer killed anywhere loses no acknowledged request.
TEST_F(IsamProgramTest, EveryAcknowledgedRequestSurvivesTheKill) {
  play_indexed_kill_rounds(&area_, [&](const std::string& name) { return in_library(name); }, true);
}

}  // namespace
}  // namespace isam_programs
