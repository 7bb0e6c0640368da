/*
 * Exercises the operations on OsFile against real files in a scratch folder: names, opening,
 * creating, positioned reads and writes, commits, writes through a view, and logged system calls.
 * The fixture makes the scratch folder the current directory, so relative names resolve inside it.
 * Some tests swap entries of a file's call table to force a refusal or to record calls. The
 * request function, the fault variable in the environment and the log writer belong to the whole
 * process, so their settings reach beyond the file under test.
 */
#include "files/manager/os/os_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/manager/logs/operation_log.h"
#include "files/manager/os/file_views.h"
#include "files/manager/tests/os_test_support.h"
#include "platform/os/errors/windows_error.h"

namespace filekeeper {
namespace {

std::string normalized(const char* name, FmResultCode* code = nullptr) {
  char target[kMaxName];
  // Starts at a nonzero value, so the empty answer for a refused name depends on normalize_name
  // setting the length to 0. On success the length counts the terminator, hence the 1 taken off:
  // "/" has length 2.
  uint32_t length = 99;
  FmResultCode rc = normalize_name(name, target, length);
  if (code != nullptr) *code = rc;
  return length == 0 ? "" : std::string(target, length - 1);
}

class OsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    os_initialize();
    char buffer[4096];
    saved_directory_ = getcwd(buffer, sizeof buffer);
    ASSERT_EQ(chdir(scratch_.folder().c_str()), 0);
  }
  void TearDown() override {
    // The old directory is restored before scratch_ is destroyed, which happens only after
    // TearDown, so the process does not stand in the folder when it goes.
    ASSERT_EQ(chdir(saved_directory_.c_str()), 0);
    os_finish();
  }
  ScratchFolder scratch_;
  std::string saved_directory_;
};

TEST_F(OsFileTest, NamesBecomeTidyAbsolutePaths) {
  const std::string here = scratch_.folder();
  // In the first case "dir/" is appended, ".." takes it off again, the empty component between the
  // slashes adds nothing, and "x.dat" remains after the current directory. In "/../.." the result
  // is already just "/", so there is nothing to take off.
  struct Case {
    const char* name;
    std::string expected;
  } cases[] = {
      {"dir/..//x.dat", here + "/x.dat"},
      {"dir\\sub\\.\\Y.Dat", here + "/dir/sub/Y.Dat"},  // case is kept
      {"/a/./b/../c", "/a/c"},
      {"/../..", "/"},
      {"/a/b\x01\x1f/c", "/a/b/c"},  // control characters are dropped
  };
  for (const Case& c : cases) EXPECT_EQ(normalized(c.name), c.expected) << c.name;
  // The slash and 1,022 letters make 1,023 characters, the most that fit with a terminator. One
  // more leaves a character unread when the loop stops, and the name is refused instead of being
  // cut.
  std::string longest = "/" + std::string(1022, 'n');
  FmResultCode code = 0;
  EXPECT_EQ(normalized(longest.c_str(), &code), longest);
  EXPECT_EQ(code, kFmOk);
  std::string too_long = longest + "n";
  EXPECT_EQ(normalized(too_long.c_str(), &code), "");
  EXPECT_EQ(code, kFmFileNotFound);

  char target[kMaxName];
  // The count goes in as a limit and comes out as the length with terminator: "abc" stops at its
  // end and gives 3 + 1. With a limit of 2000 the 1,024 characters are counted first and refused
  // before anything is copied.
  uint32_t count = 100;
  EXPECT_EQ(copy_name("abc", count, target), kFmOk);
  EXPECT_EQ(count, 4u);
  count = 2000;
  EXPECT_EQ(copy_name(too_long.c_str(), count, target), kFmFileNotFound);
}

TEST_F(OsFileTest, OpeningTellsMissingFromRefusedFiles) {
  OsFile missing = os_file_for("nothing.dat", kAccessInput);
  EXPECT_EQ(map_os_status(os_open_existing(missing)), kFmFileNotFound);
  EXPECT_EQ(missing.state & kOsOpen, 0u);
  ASSERT_EQ(mkdir(scratch_.path("folder").c_str(), 0755), 0);
  for (uint8_t access : {kAccessInput, kAccessInputOutput}) {
    OsFile folder = os_file_for("folder", access);
    // The refusal comes straight from the open, without map_os_status, and for reading as well as
    // for writing.
    EXPECT_EQ(os_open_existing(folder), kFmAccessRefused);  // there, but not a file
  }
  // The system error sits above the low 16 bits: 2 becomes 0x00020230. Errors 2, 123 and 5 are
  // turned into codes of this layer, while 32 passes through unchanged with its number still
  // readable.
  EXPECT_EQ(map_os_status(system_error_code(2)), kFmFileNotFound);
  EXPECT_EQ(map_os_status(system_error_code(123)), kFmFileNotFound);
  EXPECT_EQ(map_os_status(system_error_code(5)), kFmAccessRefused);
  EXPECT_EQ(map_os_status(system_error_code(32)), system_error_code(32));

  scratch_.write("data.dat", "0123456789");
  OsFile file = os_file_for("data.dat", kAccessInputOutput);
  ASSERT_EQ(os_open_existing(file), kFmOk);
  EXPECT_EQ(file.state & kOsOpen, kOsOpen);
  EXPECT_EQ(file.device_type, kDeviceFixedDisk);
  // Compared whole, not masked: a fresh open must leave neither the written nor the unflushed
  // mark.
  EXPECT_EQ(file.flags, kOsCommitMode);
  // One file is reached by a relative and by an absolute name; same_file compares the identities
  // found at the open, so the different names do not matter.
  OsFile other_name = os_file_for(scratch_.path("data.dat"), kAccessInput);
  ASSERT_EQ(os_open_existing(other_name), kFmOk);
  EXPECT_TRUE(same_file(file, other_name));
  EXPECT_EQ(os_close(other_name), kFmOk);
  EXPECT_EQ(os_close(file), kFmOk);
}

// A system that refuses write access, as it does for a read-only file.
OsHandle refuse_writing(const char* name, uint32_t access, uint32_t share, void* security,
                        uint32_t disposition, uint32_t attributes, OsHandle template_file) {
  // Only requests that include write access are refused. A second attempt for input alone goes on
  // to the real call and finds the real file, and that is what lets the open degrade. The last
  // error is set first because the invalid handle alone does not tell the caller why it failed.
  if (access & kGenericWrite) {
    set_os_last_error(platform::os::kErrorAccessDenied);
    return kInvalidOsHandle;
  }
  return system_calls().create_file(name, access, share, security, disposition, attributes, template_file);
}

TEST_F(OsFileTest, OpeningDegradesToInputWhenWritingIsRefused) {
  scratch_.write("ro.dat", "x");
  OsFile file = os_file_for("ro.dat", kAccessInputOutput);
  file.calls.create_file = refuse_writing;
  FmResultCode code = 0xFF;
  ASSERT_TRUE(os_open_degrading(file, code));
  EXPECT_EQ(file.mode & kAccessMask, kAccessInput);
  EXPECT_EQ(file.flags, 0u);  // no commit mode without write access
  os_close(file);
  OsFile missing = os_file_for("none.dat", kAccessInputOutput);
  // A missing file is told by the false result together with kFmOk, so a caller must look at both.
  // The mode keeps its write access, since degrading answers a refusal and not an absence.
  EXPECT_FALSE(os_open_degrading(missing, code));
  EXPECT_EQ(code, kFmOk);
  EXPECT_EQ(missing.mode & kAccessMask, kAccessInputOutput);
}

TEST_F(OsFileTest, CreatingReplacesAndTemporaryNamesAreFresh) {
  scratch_.write("old.dat", "old contents");
  OsFile file = os_file_for("old.dat", kAccessOutput);
  ASSERT_EQ(os_create(file), kFmOk);
  uint64_t size = 99;
  ASSERT_EQ(os_file_size(file, size), kFmOk);
  EXPECT_EQ(size, 0u);
  os_close(file);

  OsFile first = os_file_for((scratch_.folder() + "/work.tmp").c_str(), kAccessInputOutput);
  // Copied before either file is created, so both ask with the same name and the difference
  // between a and b comes from the creation alone.
  OsFile second = first;
  ASSERT_EQ(os_create_temporary(first), kFmOk);
  ASSERT_EQ(os_create_temporary(second), kFmOk);
  std::string a = first.working_name.data(), b = second.working_name.data();
  EXPECT_EQ(a.substr(0, scratch_.folder().size() + 1), scratch_.folder() + "/");
  // The name given is replaced by nine characters in the same folder: five, a dot and three more.
  EXPECT_EQ(a.size(), scratch_.folder().size() + 1 + 9);
  EXPECT_EQ(a[a.size() - 4], '.');
  EXPECT_NE(a, b);
  os_close(first);
  os_close(second);
  // Deleting works on a closed file through the name it keeps, which is why it can be tried twice.
  // The second try answers the plain system error, not the code map_os_status would make of it.
  EXPECT_EQ(os_delete(first), kFmOk);
  EXPECT_EQ(os_delete(first), system_error_code(platform::os::kErrorFileNotFound));
}

TEST_F(OsFileTest, ReadsAndWritesAtPositions) {
  scratch_.write("rw.dat", std::string(1050, 'r'));
  OsFile file = os_file_for("rw.dat", kAccessInputOutput);
  ASSERT_EQ(os_open_existing(file), kFmOk);
  char buffer[100];
  uint16_t count = 100;
  // Reading past the end is no error: of the 100 bytes asked for at 1000, the file of 1050 has 50,
  // and only the lowered count tells the caller.
  EXPECT_EQ(os_read_at(file, 1000, buffer, count), kFmOk);  // only 50 are there
  EXPECT_EQ(count, 50);
  // The short read went the long way (a seek and a read): the file pointer
  // is at the end. Reads and writes through the system's calls are
  // positioned and leave it there, and still land where they are told.
  EXPECT_EQ(file.cached_position, 1050u);
  EXPECT_EQ(os_write_at(file, 4, "WXYZ", 4), kFmOk);
  EXPECT_EQ(file.flags & (kOsWritten | kOsUnflushed), kOsWritten | kOsUnflushed);
  count = 6;
  // The two bytes before offset 4 are still the old ones, so a write that landed elsewhere would
  // show here. After "!" goes to offset 8, the bytes from 6 on are Y, Z, "!" and an untouched r.
  ASSERT_EQ(os_read_at(file, 2, buffer, count), kFmOk);
  EXPECT_EQ(std::string(buffer, 6), "rrWXYZ");
  EXPECT_EQ(os_write_at(file, 8, "!", 1), kFmOk);
  EXPECT_EQ(file.cached_position, 1050u);
  count = 4;
  ASSERT_EQ(os_read_at(file, 6, buffer, count), kFmOk);
  EXPECT_EQ(std::string(buffer, 4), "YZ!r");

  // Commit mode flushes at OPEN and CLOSE only.
  set_current_request_function(kFnReadNext);
  // Succeeds without flushing: the request being served is neither OPEN nor CLOSE, so the
  // unflushed mark has to stay for a later commit to act on.
  EXPECT_EQ(os_commit(file, false), kFmOk);
  EXPECT_NE(file.flags & kOsUnflushed, 0u);
  set_current_request_function(kFnClose);
  EXPECT_EQ(os_commit(file, false), kFmOk);
  EXPECT_EQ(file.flags & kOsUnflushed, 0u);

  setenv("COBPLAT_FAULT", "file_write", 1);  // the disk is full
  EXPECT_EQ(os_write_at(file, 0, "abc", 3), kFmShortWrite);
  // Removed at once, because the variable is seen by the whole process and would also fail the
  // writes of later tests.
  unsetenv("COBPLAT_FAULT");
  EXPECT_EQ(os_close(file), kFmOk);
}

// Writes through the view land in the file's own bytes and mark the file
// written as a write call does; bytes beyond what the view knows, and
// writes while a write fault is injected, take the call.
TEST_F(OsFileTest, WritesThroughTheViewAreTheFilesBytes) {
  scratch_.write("view.dat", std::string(8192, 'v'));
  OsFile file = os_file_for("view.dat", kAccessInputOutput);
  ASSERT_EQ(os_open_existing(file), kFmOk);
  make_view(file);
  // Without a writable view the writes below would fall back to the call and give the same bytes,
  // so the test would pass without having tried the view.
  ASSERT_TRUE(file.view.writable);
  EXPECT_EQ(os_write_through_view(file, 4096, "VIEW", 4), kFmOk);
  EXPECT_EQ(file.flags & (kOsWritten | kOsUnflushed), kOsWritten | kOsUnflushed);
  // Four bytes at 8190 end at 8194, two past the 8,192 the view knows. The whole write takes the
  // call, which lengthens the file.
  EXPECT_EQ(os_write_through_view(file, 8190, "GROW", 4), kFmOk);  // past the end: the call
  setenv("COBPLAT_FAULT", "file_write", 1);
  EXPECT_EQ(os_write_through_view(file, 0, "abc", 3), kFmShortWrite);
  unsetenv("COBPLAT_FAULT");
  EXPECT_EQ(os_close(file), kFmOk);
  // Read back after the close through an ordinary stream, so the bytes must have reached the file
  // and not just the mapping. The first three are still "vvv" because the write that failed
  // changed nothing.
  std::ifstream in(scratch_.path("view.dat"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 8194u);
  EXPECT_EQ(bytes.substr(4094, 8), "vvVIEWvv");
  EXPECT_EQ(bytes.substr(8188), "vvGROW");
  EXPECT_EQ(bytes.substr(0, 3), "vvv");
}

TEST_F(OsFileTest, PrinterNamesAndFullNames) {
  scratch_.write("LPT1.TXT", "printer");
  scratch_.write("prn", "lower case");
  OsFile printer{};
  printer.mode = kAccessInput;
  printer.calls = system_calls();
  uint32_t device_flags = 9;
  // The length counts the terminator, 7 + 1 here and 3 + 1 below. Upper-case PRN is opened as LPT1
  // with its extension kept, and both stored names show the replacement; lower-case "prn" is an
  // ordinary file name.
  ASSERT_EQ(os_open_by_name(printer, "PRN.TXT", 8, device_flags), kFmOk);
  EXPECT_EQ(device_flags, 0u);
  EXPECT_STREQ(printer.working_name.data(), "LPT1.TXT");
  EXPECT_EQ(std::string(printer.full_name.data()), scratch_.path("LPT1.TXT"));
  os_close(printer);
  OsFile lower{};
  lower.mode = kAccessInput;
  lower.calls = system_calls();
  ASSERT_EQ(os_open_by_name(lower, "prn", 4, device_flags), kFmOk);
  EXPECT_STREQ(lower.working_name.data(), "prn");
  os_close(lower);
}

// The records handed to the operation log, by phase.
std::vector<std::vector<uint8_t>> records;
void record_writer(const uint8_t* record, uint32_t record_class, OsFile*, uint32_t phase, uint32_t length) {
  EXPECT_EQ(record_class, kLogClassSystemCall);
  std::vector<uint8_t> copy(record, record + length);
  // The phase goes in front as one byte, so record contents start at index 1 and a record's own
  // length is size() - 1.
  copy.insert(copy.begin(), static_cast<uint8_t>(phase));
  records.push_back(copy);
}
uint32_t word(const std::vector<uint8_t>& record, int index) {
  uint32_t value;
  // Skips the phase byte. The words then lie at odd addresses, so they are copied out and not read
  // through a pointer.
  std::memcpy(&value, record.data() + 1 + 4 * index, 4);
  return value;
}

TEST_F(OsFileTest, LoggedCallsRecordBeforeAndAfterAndKeepTheError) {
  records.clear();
  set_operation_log_writer(record_writer);
  OsFile missing = os_file_for("absent.dat", kAccessInput);
  missing.calls = logged_calls();
  EXPECT_EQ(map_os_status(os_open_existing(missing)), kFmFileNotFound);
  ASSERT_EQ(records.size(), 2u);
  // Each call leaves two records, one before and one after. Word 0 of the first identifies the
  // call and word 1 is the record's length: nine words make 36 bytes, and the ten characters of
  // the name follow without a terminator. In the second record, word 2 is the result and word 3
  // the error.
  EXPECT_EQ(word(records[0], 0), 1u);
  EXPECT_EQ(word(records[0], 1), 36u + 10);  // the name's characters follow the words
  EXPECT_EQ(std::string(records[0].begin() + 37, records[0].end()), "absent.dat");
  EXPECT_EQ(word(records[1], 1), 16u);
  EXPECT_EQ(word(records[1], 2), kInvalidOsHandle);
  EXPECT_EQ(word(records[1], 3), platform::os::kErrorFileNotFound);
  // The caller's error query sees the call's error, not the logging's.
  EXPECT_EQ(_Karnell_CreateFile("absent.dat", kGenericRead, 3, nullptr, kOpenExisting, 0x80, 0),
            kInvalidOsHandle);
  EXPECT_EQ(os_last_error(), platform::os::kErrorFileNotFound);

  scratch_.write("logged.dat", "abcdef");
  OsFile file = os_file_for("logged.dat", kAccessInput);
  file.calls = logged_calls();
  ASSERT_EQ(os_open_existing(file), kFmOk);
  records.clear();
  uint32_t done = 0;
  char buffer[8] = {};
  // A read of no bytes gives the bare sizes, 28 before and 16 after. The read of three bytes
  // further down adds exactly its data, 16 + 3.
  ASSERT_EQ(_Karnell_ReadFile(file.handle, buffer, 0, &done, nullptr), 1);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].size() - 1, 28u);
  EXPECT_EQ(records[1].size() - 1, 16u);
  EXPECT_EQ(word(records[1], 2), 1u);
  records.clear();
  // Moves the pointer to 2 without reading, so the next read starts at "c". The answer to a seek
  // is 12 bytes, ending with the new position.
  ASSERT_EQ(_Karnell_SetFilePointer(file.handle, 2, nullptr, kFileBegin), 2u);
  EXPECT_EQ(word(records[0], 0), 5u);
  EXPECT_EQ(word(records[0], 1), 24u);
  EXPECT_EQ(word(records[1], 1), 12u);
  EXPECT_EQ(word(records[1], 2), 2u);
  records.clear();
  ASSERT_EQ(_Karnell_ReadFile(file.handle, buffer, 3, &done, nullptr), 1);
  EXPECT_EQ(word(records[1], 1), 16u + 3);
  EXPECT_EQ(std::string(records[1].end() - 3, records[1].end()), "cde");
  // The file manager's reads keep their logged shape: a seek, then a read.
  records.clear();
  uint16_t count = 2;
  ASSERT_EQ(os_read_at(file, 4, buffer, count), kFmOk);
  // Two calls with two records each: the seek at 0 and 1, the read at 2 and 3, and the bytes read
  // at the end of the last.
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(word(records[0], 0), 5u);
  EXPECT_EQ(word(records[2], 0), 3u);
  EXPECT_EQ(std::string(records[3].end() - 2, records[3].end()), "ef");
  // So do its writes.
  scratch_.write("logged_rw.dat", "abcdef");
  OsFile written = os_file_for("logged_rw.dat", kAccessInputOutput);
  written.calls = logged_calls();
  ASSERT_EQ(os_open_existing(written), kFmOk);
  records.clear();
  ASSERT_EQ(os_write_at(written, 3, "XY", 2), kFmOk);
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(word(records[0], 0), 5u);
  EXPECT_EQ(word(records[2], 0), 4u);  // the write call
  EXPECT_EQ(os_close(written), kFmOk);
  // Drops what the close just logged, so the lock call's records start at index 0.
  records.clear();
  uint32_t range[2] = {0x7FFFEBF0, 0};
  ASSERT_EQ(_Karnell_LockFileEx(file.handle, kLockFailImmediately | kLockExclusive, 0, 4, 0, range), 1);
  EXPECT_EQ(word(records[0], 1), 36u);
  EXPECT_EQ(word(records[0], 7), 0x7FFFEBF0u);
  ASSERT_EQ(_Karnell_UnlockFileEx(file.handle, 0, 4, 0, range), 1);
  EXPECT_EQ(word(records[2], 1), 32u);
  // The lock and the first unlock left four records, so this failed unlock adds the fifth and
  // sixth, and back() is its answer with the error in word 3.
  EXPECT_EQ(_Karnell_UnlockFileEx(file.handle, 0, 4, 0, range), 0);  // no longer held
  EXPECT_EQ(word(records.back(), 1), 16u);
  EXPECT_EQ(word(records.back(), 3), platform::os::kErrorNotLocked);
  // The writer is taken out before the close, so the close of a file with logged calls no longer
  // reaches record_writer, nor do the tests that follow.
  set_operation_log_writer(nullptr);
  os_close(file);
}

}  // namespace
}  // namespace filekeeper
