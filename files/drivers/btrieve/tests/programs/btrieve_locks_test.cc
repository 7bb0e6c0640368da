// Btrieve's no-wait record locks between two processes on one file in
// Btrieve: READ WITH LOCK (here on a file of lock mode 3), and any READ of a file of lock mode 1 opened
// I-O, lock the record; the other process's locking READ answers at once
// with "REC-LOCK  " (111, FILE STATUS 99), its position still valid; the
// holder's UNLOCK, CLOSE and death release the record.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "files/drivers/btrieve/tests/programs/btrieve_program_fixture.h"

namespace btrieve_programs {
namespace {

constexpr uint8_t kKeyed = 0x08, kReadWithLock = 0x06;
constexpr size_t kPhrase = 0, kMode1 = 1;  // the file locked by the phrase, the file of lock mode 1

bool send_to(int fd, char byte) { return ::write(fd, &byte, 1) == 1; }
char taken_from(int fd) {
  char byte = 0;
  return ::read(fd, &byte, 1) == 1 ? byte : '?';
}

// READ of key 0001: WITH LOCK on the first file, no lock phrase on the
// second (lock mode 1 locks it all the same).
std::string read_first(IndexedProgram& program, size_t n) {
  std::memcpy(program.record(n), "0001", 4);
  program.block(n)->key_of_reference = 0;
  return program.run(FILE_READ, n == kPhrase ? kKeyed | kReadWithLock : kKeyed, n);
}

TEST_F(BtrieveProgramTest, ALockedRecordIsRefusedAtOnceUntilUnlockCloseOrDeath) {
  FileSpec by_phrase = in_btrieve("by-phrase");
  by_phrase.lock_mode = 3;  // shared, several records locked at once (Btrieve's multiple-record locks)
  FileSpec mode_1 = in_btrieve("mode-1");
  mode_1.lock_mode = 1;
  {
    IndexedProgram maker(&area_, {by_phrase, mode_1});
    for (size_t n : {kPhrase, kMode1}) {
      ASSERT_EQ(maker.open(kOutput, n), "00");
      ASSERT_EQ(maker.write("0001A", n), "00");
      ASSERT_EQ(maker.write("0002B", n), "00");
      ASSERT_EQ(maker.close(n), "00");
    }
  }
  int to_child[2], to_parent[2];
  ASSERT_EQ(::pipe(to_child), 0);
  ASSERT_EQ(::pipe(to_parent), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(to_child[1]);
    ::close(to_parent[0]);
    // The holder: each command a step on both files, answered with its
    // statuses' first characters ('0' when all succeeded).
    IndexedProgram holder(&area_, {by_phrase, mode_1});
    for (char command = taken_from(to_child[0]); command != '?'; command = taken_from(to_child[0])) {
      bool ok = true;
      for (size_t n : {kPhrase, kMode1}) {
        switch (command) {
          case 'O': ok = ok && holder.open(kInputOutput, n) == "00"; break;
          case 'L': ok = ok && read_first(holder, n) == "00"; break;
          case 'U': ok = ok && holder.unlock(n) == "00"; break;
          case 'C': ok = ok && holder.close(n) == "00"; break;
          default: ::_exit(5);
        }
      }
      send_to(to_parent[1], ok ? '0' : 'X');
    }
    ::_exit(0);
  }
  ::close(to_child[0]);
  ::close(to_parent[1]);
  auto holder_does = [&](char command) {
    return send_to(to_child[1], command) ? taken_from(to_parent[0]) : '?';
  };
  IndexedProgram other(&area_, {by_phrase, mode_1});
  ASSERT_EQ(other.open(kInputOutput, kPhrase), "00");
  ASSERT_EQ(other.open(kInputOutput, kMode1), "00");
  // Both files' locking READ of record 0001, then UNLOCK of what it got.
  auto both_read = [&]() {
    std::string statuses;
    for (size_t n : {kPhrase, kMode1}) {
      std::string status = read_first(other, n);
      statuses += status + (status == "00" ? " " : "/" + result_text(other.block(n)) + " ");
    }
    other.unlock(kPhrase);
    other.unlock(kMode1);
    return statuses;
  };

  ASSERT_EQ(holder_does('O'), '0');
  ASSERT_EQ(holder_does('L'), '0');
  EXPECT_EQ(both_read(), "99/111 REC-LOCK   99/111 REC-LOCK   ");
  // READ NEXT meets the lock too, and the position stays valid: the same
  // READ answers the lock again, not "POS-ERROR ".
  EXPECT_EQ(other.read_next(kPhrase, kReadWithLock), "99");
  EXPECT_EQ(other.read_next(kPhrase, kReadWithLock), "99");
  EXPECT_EQ(result_text(other.block(kPhrase)), "111 REC-LOCK  ");

  ASSERT_EQ(holder_does('U'), '0');
  EXPECT_EQ(other.read_next(kPhrase, kReadWithLock), "00") << "the same READ once the lock is gone";
  EXPECT_EQ(other.record_text(kPhrase).substr(0, 5), "0001A");
  other.unlock(kPhrase);
  EXPECT_EQ(both_read(), "00 00 ") << "after UNLOCK";

  ASSERT_EQ(holder_does('L'), '0');
  EXPECT_EQ(both_read(), "99/111 REC-LOCK   99/111 REC-LOCK   ");
  ASSERT_EQ(holder_does('C'), '0');
  EXPECT_EQ(both_read(), "00 00 ") << "after CLOSE";

  ASSERT_EQ(holder_does('O'), '0');
  ASSERT_EQ(holder_does('L'), '0');
  EXPECT_EQ(both_read(), "99/111 REC-LOCK   99/111 REC-LOCK   ");
  ::kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(both_read(), "00 00 ") << "after the holder's death";
  EXPECT_EQ(other.close(kPhrase), "00");
  EXPECT_EQ(other.close(kMode1), "00");
}

}  // namespace
}  // namespace btrieve_programs
