// Record locks between two processes: a record another process holds
// locked is refused at once with FILE STATUS 99 ("REC-LOCK  "); the other
// records stay readable. Each process has its own file-manager client, so
// the holder is forked before this process makes its first file request.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "files/drivers/indexed/tests/indexed_driver_test.h"

namespace {

using namespace indexed_testing;

class IndexedRecordLockTest : public IndexedDriverTest {};

// Reads one byte from a pipe; false at its end.
bool wait_for(int fd) {
  char byte;
  return ::read(fd, &byte, 1) == 1;
}
void signal_to(int fd) { (void)!::write(fd, "x", 1); }

TEST_F(IndexedRecordLockTest, ARecordLockedByAnotherProcessIsRefusedAtOnce) {
  FileSpec s = spec("locked.dat");
  s.lock_mode = 1;
  int to_parent[2], to_child[2];
  ASSERT_EQ(::pipe(to_parent), 0);
  ASSERT_EQ(::pipe(to_child), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    IndexedProgram holder(&area_, {s});
    int failures = holder.open(kOutput) != "00";
    failures += holder.write("0001first") != "00";
    failures += holder.write("0002second") != "00";
    failures += holder.close() != "00";
    failures += holder.open(kInputOutput) != "00";
    // Under this lock mode a READ of a file open I-O locks its record.
    failures += holder.read_key("0001") != "00";
    signal_to(to_parent[1]);
    wait_for(to_child[0]);
    failures += holder.close() != "00";
    ::_exit(failures);
  }
  ASSERT_TRUE(wait_for(to_parent[0]));
  IndexedProgram program(&area_, {s});
  ASSERT_EQ(program.open(kInputOutput), "00");
  FileControlBlock* file = program.block();
  EXPECT_EQ(program.read_key("0001"), "99");
  EXPECT_EQ(program.last_return(), -1);
  EXPECT_EQ(file->result_code, 111);
  EXPECT_EQ(std::string(file->detail_text, 10), "REC-LOCK  ");
  EXPECT_EQ(program.read_key("0002"), "00") << "another record is free";
  signal_to(to_child[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the holder's own statements";
  // The lock went with the holder's CLOSE.
  EXPECT_EQ(program.read_key("0001"), "00");
  EXPECT_EQ(program.close(), "00");
}

}  // namespace
