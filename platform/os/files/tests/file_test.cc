/*
 * Opens, reads, writes, reserves, identifies and locks real files in a scratch folder that the
 * fixture makes before each test and removes after it. Handles are plain descriptors, so they also
 * go to fstat, and a pipe's end can stand in for one. What another process would see is asked of a
 * forked child, whose exit code carries the answer back. Many failures are checked through
 * last_error, translated to a Windows code, which must be read before another call replaces it.
 */
#include "platform/os/files/file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/os/files/file_lock.h"
#include "platform/os/errors/system_error.h"
#include "platform/os/errors/windows_error.h"

namespace platform::os {
namespace {

// A scratch folder for one test.
class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/platform_file_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { std::system(("rm -rf " + folder_).c_str()); }
  std::string path(const char* name) const { return folder_ + "/" + name; }
  // Creates the file or empties an existing one and returns the handle still open for reading and
  // writing; the caller closes it.
  FileHandle make(const char* name, const std::string& contents = "") {
    FileHandle h = file_open(path(name), kAccessReadWrite, kShareReadWrite, Disposition::kCreateAlways);
    uint32_t done = 0;
    if (!contents.empty()) file_write(h, contents.data(), contents.size(), &done);
    return h;
  }
  // Runs `body` in a child process; its result is the child's exit code.
  static int in_child(const std::function<int()>& body) {
    pid_t pid = fork();
    // _exit skips the exit handlers and stream buffers copied from the parent, which would
    // otherwise run and be flushed a second time.
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gives -1, which no exit code can be, so a crash is not taken for
    // an answer.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string folder_;
};

uint32_t last_windows_error() { return windows_error_from_errno(static_cast<int>(last_error())); }

TEST_F(FileTest, ShareModesRefuseConflictingOpensInAnyProcess) {
  FileHandle reader = make("data", "abc");
  // This handle has write access, so it must be closed before the next open, which shares reading
  // only and would conflict with it.
  ASSERT_TRUE(file_close(reader));
  reader = file_open(path("data"), kAccessRead, kShareRead, Disposition::kOpenExisting);
  ASSERT_NE(reader, kInvalidFile);
  // Writers are denied; another reader that allows reading is welcome.
  EXPECT_EQ(file_open(path("data"), kAccessWrite, kShareReadWrite, Disposition::kOpenExisting), kInvalidFile);
  EXPECT_EQ(last_windows_error(), kErrorSharingViolation);
  FileHandle second = file_open(path("data"), kAccessRead, kShareRead, Disposition::kOpenExisting);
  EXPECT_NE(second, kInvalidFile);
  // An open that denies reading conflicts with the readers.
  EXPECT_EQ(file_open(path("data"), kAccessRead, kShareNone, Disposition::kOpenExisting), kInvalidFile);
  // The readers held by the parent must refuse an open in another process as well; the child
  // answers 0 when it was refused.
  EXPECT_EQ(in_child([&] {
              return file_open(path("data"), kAccessReadWrite, kShareReadWrite, Disposition::kOpenExisting) ==
                             kInvalidFile
                         ? 0
                         : 1;
            }),
            0);
  file_close(reader);
  file_close(second);
  // This is the open the child was refused, now granted, so the refusals came from the two readers
  // and not from the file's permissions.
  FileHandle writer = file_open(path("data"), kAccessReadWrite, kShareReadWrite, Disposition::kOpenExisting);
  EXPECT_NE(writer, kInvalidFile);
  file_close(writer);
}

TEST_F(FileTest, DispositionsAndAccess) {
  FileHandle h = make("f", "old contents");
  file_close(h);
  EXPECT_EQ(file_open(path("f"), kAccessReadWrite, kShareReadWrite, Disposition::kCreateNew), kInvalidFile);
  EXPECT_EQ(last_windows_error(), kErrorFileExists);
  EXPECT_EQ(file_open(path("missing"), kAccessRead, kShareReadWrite, Disposition::kOpenExisting), kInvalidFile);
  EXPECT_EQ(last_windows_error(), kErrorFileNotFound);
  h = file_open(path("f"), kAccessReadWrite, kShareReadWrite, Disposition::kCreateAlways);
  EXPECT_EQ(file_status(h)->size, 0u);  // replaced
  file_close(h);

  h = file_open(path("f"), kAccessRead, kShareReadWrite, Disposition::kOpenExisting);
  uint32_t done = 9;
  EXPECT_FALSE(file_write(h, "x", 1, &done));
  // Missing access is reported as an invalid handle, not as access denied, and the same holds for
  // the reads further down.
  EXPECT_EQ(last_windows_error(), kErrorInvalidHandle);
  file_close(h);
  h = file_open(path("f"), kAccessWrite, kShareReadWrite, Disposition::kOpenExisting);
  ASSERT_TRUE(file_write(h, "hello", 5, &done));
  char buffer[8];
  EXPECT_FALSE(file_read(h, buffer, 5, &done));
  EXPECT_FALSE(file_read_positioned(h, 0, buffer, 5, &done));
  EXPECT_EQ(last_windows_error(), kErrorInvalidHandle);
  uint64_t position = 0;
  ASSERT_TRUE(file_seek(h, 0, SeekFrom::kEnd, &position));
  EXPECT_EQ(position, 5u);
  EXPECT_TRUE(file_flush(h));
  file_close(h);

  // A positioned read leaves the file pointer and stops at the end.
  h = file_open(path("f"), kAccessRead, kShareReadWrite, Disposition::kOpenExisting);
  // The file holds "hello". Five bytes asked for at offset 3 give only "lo", and the plain read
  // then goes on from 1 with "el"; had the positioned read moved the pointer to the end, nothing
  // would be left to read.
  ASSERT_TRUE(file_seek(h, 1, SeekFrom::kStart, nullptr));
  ASSERT_TRUE(file_read_positioned(h, 3, buffer, 5, &done));
  EXPECT_EQ(std::string(buffer, done), "lo");
  ASSERT_TRUE(file_read(h, buffer, 2, &done));
  EXPECT_EQ(std::string(buffer, done), "el");
  file_close(h);
}

// More pieces than one system call takes, empty ones among them, land one
// after another from the offset; a handle without write access writes none.
TEST_F(FileTest, PiecesAreWrittenInOrderFromTheOffset) {
  FileHandle h = make("data", "0123456789");
  std::vector<std::string> texts;
  // At 1024 pieces a call, the usual Linux limit, 2500 need at least three calls. Each seventh
  // text is empty and the others have 1 to 13 letters: number 15 is "ppp", from 1 + 15 % 13 and
  // 'a' + 15.
  for (int i = 0; i < 2500; ++i) texts.push_back(i % 7 == 0 ? std::string() : std::string(1 + i % 13, char('a' + i % 26)));
  std::vector<FileWritePiece> pieces;
  std::string expected = "0123";
  for (const std::string& text : texts) {
    // A piece only points at the text's characters, so all texts are made beforehand; a growing
    // vector would move the short strings and leave the pointers dangling.
    pieces.push_back({text.data(), static_cast<uint32_t>(text.size())});
    expected += text;
  }
  ASSERT_TRUE(file_write_pieces_at(h, 4, pieces));
  // One byte more than expected is asked for, so that a file grown too long shows up in the
  // comparison.
  std::string found(expected.size() + 1, '\0');
  uint32_t done = 0;
  ASSERT_TRUE(file_read_positioned(h, 0, found.data(), static_cast<uint32_t>(found.size()), &done));
  found.resize(done);
  EXPECT_EQ(found, expected);
  // An empty list of pieces succeeds with nothing to write.
  EXPECT_TRUE(file_write_pieces_at(h, 0, {}));
  ASSERT_TRUE(file_close(h));
  FileHandle reader = file_open(path("data"), kAccessRead, kShareReadWrite, Disposition::kOpenExisting);
  EXPECT_FALSE(file_write_pieces_at(reader, 0, pieces));
  EXPECT_EQ(last_windows_error(), windows_error_from_errno(EBADF));
  ASSERT_TRUE(file_close(reader));
}

// Room reserved keeps the size and takes the device's blocks; past the
// process's file size limit it is refused as the write there would be, and
// a pipe, which cannot reserve, goes on as before.
TEST_F(FileTest, RoomIsReservedWithoutChangingTheSize) {
  FileHandle h = make("room", "0123");
  ASSERT_TRUE(file_reserve(h, 4, 1 << 20));
  auto status = file_status(h);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->size, 4u);
  struct stat blocks {};
  ASSERT_EQ(fstat(h, &blocks), 0);
  // st_blocks counts units of 512 bytes whatever the file system's own block size, so 1 MiB shows
  // as at least 2048.
  EXPECT_GE(blocks.st_blocks * 512, 1 << 20);
  // The size is 4 already; cutting to the same size still frees the blocks reserved past the end.
  ASSERT_TRUE(file_truncate(h, 4));  // gives the room back
  ASSERT_EQ(fstat(h, &blocks), 0);
  EXPECT_LT(blocks.st_blocks * 512, 1 << 20);
  // The limit and the ignored signal hold for a whole process, so they are set in a child and the
  // other tests keep theirs.
  EXPECT_EQ(in_child([&] {
              rlimit small{100, RLIM_INFINITY};
              // Going past the limit raises SIGXFSZ, which by default ends the process before
              // EFBIG could be seen.
              signal(SIGXFSZ, SIG_IGN);
              if (setrlimit(RLIMIT_FSIZE, &small) != 0) return 2;
              // With a limit of 100, the range from 0 to 100 just fits, while 50 + 51 = 101 is one
              // byte too far. The codes 2, 3 and 4 tell which step went wrong.
              if (!file_reserve(h, 0, 100)) return 3;
              return !file_reserve(h, 50, 51) && last_error() == EFBIG ? 0 : 4;
            }),
            0);
  ASSERT_TRUE(file_close(h));
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  EXPECT_TRUE(file_reserve(ends[1], 0, 4096));
  close(ends[0]);
  close(ends[1]);
}

TEST_F(FileTest, IdentityIsTheInodeNotTheName) {
  file_close(make("Data.dat", "1"));
  // Names that differ only in case are two files with two inodes, so their identities must differ.
  file_close(make("DATA.DAT", "2"));
  // A hard link is a second name for the same inode, so both names must give one identity.
  ASSERT_EQ(link(path("Data.dat").c_str(), path("other-name").c_str()), 0);
  auto original = file_identity(path("Data.dat"));
  ASSERT_TRUE(original);
  EXPECT_EQ(file_identity(path("other-name")), original);
  EXPECT_EQ(file_identity(folder_ + "/./Data.dat"), original);
  EXPECT_NE(file_identity(path("DATA.DAT")), original);
  FileHandle h = file_open(path("other-name"), kAccessRead, kShareReadWrite, Disposition::kOpenExisting);
  EXPECT_EQ(file_identity(h), original);
  EXPECT_EQ(file_status(h)->kind, FileKind::kRegular);
  file_close(h);
  EXPECT_FALSE(file_identity(path("nothing")));
  EXPECT_TRUE(file_delete(path("other-name")));
  EXPECT_EQ(file_status(folder_)->kind, FileKind::kDirectory);
}

// Adds a handle open on the file "locks" for the whole test; the ranges it holds are then tried
// from child processes and from a second descriptor.
class FileLockTest : public FileTest {
 protected:
  void SetUp() override {
    // The base makes the folder that make() puts the file in, so it has to run first.
    FileTest::SetUp();
    handle_ = make("locks", "data");
  }
  void TearDown() override {
    file_close(handle_);
    FileTest::TearDown();
  }
  // Whether another process can lock the range (and lets it go at once).
  int other_process_gets(uint64_t offset, uint64_t length, bool exclusive) {
    return in_child([&] {
      // The child opens the file anew to be a holder apart from handle_. Its exit closes the
      // descriptor and so drops the lock; a failure of any kind counts as not getting it.
      FileHandle h = file_open(path("locks"), kAccessReadWrite, kShareReadWrite, Disposition::kOpenExisting);
      return lock_range(h, offset, length, exclusive) == LockResult::kGranted ? 1 : 0;
    });
  }
  FileHandle handle_ = kInvalidFile;
};

TEST_F(FileLockTest, ExclusiveAndSharedRangesBetweenProcesses) {
  ASSERT_EQ(lock_range(handle_, 100, 10, true), LockResult::kGranted);
  ASSERT_EQ(lock_range(handle_, 200, 10, false), LockResult::kGranted);
  EXPECT_EQ(other_process_gets(105, 1, false), 0);
  EXPECT_EQ(other_process_gets(110, 5, true), 1);  // ranges are half-open
  EXPECT_EQ(other_process_gets(200, 10, false), 1);
  // Byte 209 is the last of the shared range 200 to 209: shared locks admit each other, but an
  // exclusive one is refused.
  EXPECT_EQ(other_process_gets(209, 1, true), 0);
  // Another descriptor in this process is another holder too.
  FileHandle second = file_open(path("locks"), kAccessRead, kShareReadWrite, Disposition::kOpenExisting);
  EXPECT_EQ(lock_range(second, 100, 1, false), LockResult::kConflict);
  EXPECT_EQ(last_windows_error(), kErrorLockViolation);
  // An exclusive lock through a handle opened for reading still excludes.
  EXPECT_EQ(lock_range(second, 300, 4, true), LockResult::kGranted);
  EXPECT_EQ(other_process_gets(300, 4, false), 0);
  file_close(second);
  EXPECT_EQ(other_process_gets(300, 4, true), 1);  // released at close
}

TEST_F(FileLockTest, OwnRangesFollowTheHandleRules) {
  ASSERT_EQ(lock_range(handle_, 0, 8, true), LockResult::kGranted);
  // Bytes 4 to 11 overlap the held 0 to 7.
  EXPECT_EQ(lock_range(handle_, 4, 8, true), LockResult::kConflict);  // no re-lock of one's own
  EXPECT_EQ(lock_range(handle_, 0, 8, false), LockResult::kConflict);
  EXPECT_EQ(unlock_range(handle_, 0, 4), LockResult::kNotLocked);  // only exact ranges unlock
  EXPECT_EQ(last_windows_error(), kErrorNotLocked);
  EXPECT_EQ(unlock_range(handle_, 0, 8), LockResult::kGranted);
  EXPECT_EQ(unlock_range(handle_, 0, 8), LockResult::kNotLocked);

  // Shared locks of one handle stack and are released one by one.
  ASSERT_EQ(lock_range(handle_, 50, 10, false), LockResult::kGranted);
  ASSERT_EQ(lock_range(handle_, 55, 10, false), LockResult::kGranted);
  // The ranges 50 to 59 and 55 to 64 overlap. Once the first is released, byte 56 must still be
  // held through the second, while 50 to 54 are free.
  ASSERT_EQ(unlock_range(handle_, 50, 10), LockResult::kGranted);
  EXPECT_EQ(other_process_gets(56, 1, true), 0);
  EXPECT_EQ(other_process_gets(50, 5, true), 1);
  ASSERT_EQ(unlock_range(handle_, 55, 10), LockResult::kGranted);
  EXPECT_EQ(other_process_gets(56, 1, true), 1);

  EXPECT_EQ(lock_range(handle_, 70, 0, true), LockResult::kGranted);  // zero length: nothing
  EXPECT_EQ(other_process_gets(70, 100, true), 1);
}

TEST_F(FileLockTest, KindsChangeInPlaceAndHighOffsetsFold) {
  ASSERT_EQ(lock_range(handle_, 40, 4, false), LockResult::kGranted);
  EXPECT_EQ(relock_range(handle_, 40, 4, true), LockResult::kGranted);
  EXPECT_EQ(other_process_gets(40, 1, false), 0);
  EXPECT_EQ(relock_range(handle_, 40, 4, false), LockResult::kGranted);
  EXPECT_EQ(other_process_gets(40, 4, false), 1);
  // Only a range locked with exactly this offset and length can change its kind; 41 to 44 merely
  // overlaps the held 40 to 43.
  EXPECT_EQ(relock_range(handle_, 41, 4, true), LockResult::kNotLocked);

  // A shared holder elsewhere refuses the change, and the old lock stays.
  int ready[2], done[2];
  // Through the first pipe the child says that it has tried its lock, and through the second it
  // waits until the parent has tried the change. Without that wait it could exit early and release
  // the lock that is to be in the way.
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  pid_t child = fork();
  if (child == 0) {
    FileHandle h = file_open(path("locks"), kAccessRead, kShareReadWrite, Disposition::kOpenExisting);
    char byte = lock_range(h, 40, 4, false) == LockResult::kGranted ? 'y' : 'n';
    (void)!write(ready[1], &byte, 1);
    (void)!read(done[0], &byte, 1);
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  EXPECT_EQ(byte, 'y');
  EXPECT_EQ(relock_range(handle_, 40, 4, true), LockResult::kConflict);
  (void)!write(done[1], &byte, 1);
  waitpid(child, nullptr, 0);
  // The child has ended, so only the shared lock of handle_ can refuse this.
  EXPECT_EQ(other_process_gets(40, 4, true), 0);  // still held shared

  const uint64_t high = 0xFFFFFFFFFFFFF000ull;  // a wrapped mirrored position
  // This offset is above the largest signed 64-bit one and would read as -4096, yet a lock there
  // must still meet another process's request 8 bytes further on.
  ASSERT_EQ(lock_range(handle_, high, 16, true), LockResult::kGranted);
  EXPECT_EQ(other_process_gets(high + 8, 1, false), 0);
  EXPECT_EQ(unlock_range(handle_, high, 16), LockResult::kGranted);
  // The first 16 bytes lie below 2^63 and the other 16 above it; a range across that border fails
  // outright instead of being reported as a conflict.
  EXPECT_EQ(lock_range(handle_, 0x7FFFFFFFFFFFFFF0ull, 32, true), LockResult::kFailed);
}

}  // namespace
}  // namespace platform::os
