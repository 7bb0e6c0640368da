/*
 * Sends OPEN and CLOSE requests through a test client and checks the answers, the open records in
 * memory and the files left on disk. A successful open yields a file id, which leads to its record
 * and its system handle until the close. Conflicts are tried within one process and against a
 * helper process that holds the file. One test builds a file and its open by hand and ends them
 * with an unregister message; the last calls the flag and code helpers directly.
 */
#include "files/manager/requests/open_request.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/manager/os/byte_range_locks.h"
#include "files/manager/requests/clients.h"
#include "files/manager/requests/dispatch.h"
#include "files/manager/requests/message_internal.h"
#include "files/manager/requests/open_files.h"
#include "files/manager/requests/open_subroutines.h"
#include "files/manager/tests/os_test_support.h"
#include "files/manager/tests/test_organization.h"

namespace filekeeper {
namespace {

using OpenRequestTest = TestOrganizationTest;

TEST_F(OpenRequestTest, AnOpenCreatesTheFileOnlyAfterLookingForIt) {
  Answer created = open(client_, "NEW.DAT", 0);
  ASSERT_EQ(created.result, kFmOk);
  EXPECT_EQ(created.information, kFmInfoCreated);
  OpenFileRecord* record = find_open_record(created.file_id);
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(open_record_name(record), scratch_.path("NEW.DAT").c_str());
  EXPECT_GE(GetFileHandleByCOBFS(created.file_id), 0);
  EXPECT_EQ(close(client_, created.file_id), kFmOk);
  EXPECT_EQ(find_open_record(created.file_id), nullptr);
  EXPECT_EQ(GetFileHandleByCOBFS(created.file_id), -1);

  Answer existing = open(client_, "NEW.DAT", 0);
  ASSERT_EQ(existing.result, kFmOk);
  EXPECT_EQ(existing.information, 0u);  // found, not created
  EXPECT_EQ(close(client_, existing.file_id), kFmOk);

  EXPECT_EQ(open(client_, "NEW.DAT", kFlagMustBeNew).result, kFmOpenConflict);  // a create over it is refused
  EXPECT_EQ(open(client_, "ABSENT.DAT", kFlagMustExist).result, kFmFileNotFound);
  EXPECT_NE(access("ABSENT.DAT", F_OK), 0);
}

TEST_F(OpenRequestTest, NamesAreTriedAlongTheSearchList) {
  ASSERT_EQ(mkdir("A", 0755), 0);
  ASSERT_EQ(mkdir("B", 0755), 0);
  scratch_.write("B/DATA", "in b");
  // The blank after the separator and the slash that ends the second folder must both disappear: A
  // has no DATA, so the search moves on to B and the record's name has a single slash.
  std::string list = scratch_.path("A") + "; " + scratch_.path("B") + "/";
  Answer found = open(client_, "DATA", kFlagMustExist, list.c_str());
  ASSERT_EQ(found.result, kFmOk);
  EXPECT_STREQ(open_record_name(find_open_record(found.file_id)), scratch_.path("B/DATA").c_str());
  close(client_, found.file_id);

  // A name with a folder in it is tried once, as it is.
  Answer once = open(client_, "SUB/DATA", kFlagMustExist, list.c_str());
  EXPECT_EQ(once.result, kFmFileNotFound);
  Answer nowhere = open(client_, "MISSING", kFlagMustExist, list.c_str());
  EXPECT_EQ(nowhere.result, kFmFileNotFound);
  EXPECT_EQ(nowhere.name, scratch_.path("MISSING"));

  // The separator is a process-wide setting, so it is put back at the end, or later tests in this
  // process would split their lists at commas.
  process_settings().separator = ',';
  found = open(client_, "DATA", kFlagMustExist, (scratch_.path("A") + "," + scratch_.path("B")).c_str());
  EXPECT_EQ(found.result, kFmOk);
  close(client_, found.file_id);
  process_settings().separator = ';';
}

TEST_F(OpenRequestTest, NamePreparation) {
  // Blanks around a name go, one inside quotes stays, and the quote marks are dropped. A comma
  // outside quotes marks a list, one inside does not. The odd third quote mark in the fourth case
  // also makes AB count as a list. The last case loses the byte pair at both ends and the control
  // byte between X and Y.
  struct Case {
    std::string value;
    std::string name;
    bool is_list;
  } cases[] = {
      {"  \"MY FILE.DAT\"  ", "MY FILE.DAT", false},
      {"A,B", "A,B", true},
      {"\"A,B\"", "A,B", false},
      {"\"A\"B\"", "AB", true},
      {"\x81\x40 X\x01Y \x81\x40", "XY", false},
  };
  for (const Case& c : cases) {
    PreparedName prepared = prepare_name(reinterpret_cast<const uint8_t*>(c.value.data()), c.value.size());
    EXPECT_EQ(std::string(prepared.name, prepared.length), c.name) << c.value;
    EXPECT_EQ(prepared.is_list, c.is_list) << c.value;
  }
  scratch_.write("MY FILE.DAT", "");
  Answer quoted = open(client_, "  \"MY FILE.DAT\"  ", kFlagMustExist);
  EXPECT_EQ(quoted.result, kFmOk);
  close(client_, quoted.file_id);
  // Flags 0 would create a missing file, yet a list or a wildcard name is answered as not found
  // instead of becoming a file of that name.
  EXPECT_EQ(open(client_, "A,B", 0).result, kFmFileNotFound);
  Answer wildcard = open(client_, "*.DAT", 0);
  EXPECT_EQ(wildcard.result, kFmFileNotFound);
  EXPECT_EQ(wildcard.name, std::string("*.DAT", 6));  // with its terminator
  EXPECT_EQ(open(client_, "", 0).result, kFmEmptyName);
  EXPECT_EQ(open(client_, "", kFlagMustExist).result, kFmFileNotFound);
  EXPECT_EQ(open(client_, "X", 0, nullptr, false).result, 0xFFFFFFFFu);  // no flags: no answer
}

TEST_F(OpenRequestTest, OpensInOneProcessShareTheFile) {
  Answer first = open(client_, "SHARED.DAT", 0);
  Answer second = open(client_, scratch_.path("SHARED.DAT"), 0);
  ASSERT_EQ(first.result, kFmOk);
  ASSERT_EQ(second.result, kFmOk);
  OpenFileRecord* a = find_open_record(first.file_id);
  OpenFileRecord* b = find_open_record(second.file_id);
  // Both opens share one FmFile, and with it one system handle, although one gave a bare name and
  // the other a full path.
  EXPECT_EQ(a->file, b->file);
  EXPECT_NE(a->open, b->open);
  EXPECT_EQ(GetFileHandleByCOBFS(first.file_id), GetFileHandleByCOBFS(second.file_id));
  EXPECT_EQ(open(client_, "SHARED.DAT", kFlagExclusive).result, kFmLockConflict);
  EXPECT_EQ(open(client_, "SHARED.DAT", kFlagOutput).result, kFmOutputInUse);
  EXPECT_EQ(open(client_, "SHARED.DAT", kFlagMustBeNew).result, kFmOpenConflict);
  close(client_, second.file_id);
  close(client_, first.file_id);
}

TEST_F(OpenRequestTest, OpenModeConflictsBetweenProcesses) {
  scratch_.write("DATA.DAT", "records");
  const uint32_t kRead = kFlagReadRight, kReadWrite = kFlagReadRight | kFlagWriteRight;
  struct Case {
    const char* what;
    uint32_t held;
    uint32_t asked;
    FmResultCode expected;
  } cases[] = {
      {"readers share", kRead, kRead, kFmOk},
      {"writers share", kReadWrite, kReadWrite, kFmOk},
      {"exclusive after a reader", kRead, kReadWrite | kFlagExclusive, kFmLockConflict},
      {"reader after exclusive", kReadWrite | kFlagExclusive, kRead, kFmLockConflict},
      {"read-only exclusive after a writer", kReadWrite, kRead | kFlagExclusive, kFmLockConflict},
      {"writer after read-only exclusive", kRead | kFlagExclusive, kReadWrite, kFmLockConflict},
      {"reader after read-only exclusive", kRead | kFlagExclusive, kRead, kFmLockConflict},
      {"output while in use", kRead, kFlagOutput, kFmOutputInUse},
  };
  for (const Case& c : cases) {
    // The helper process does not close its open, and the holder lives to the end of the loop
    // body, so the file is still held when this process asks.
    HelperProcess holder([&] { return open(start_client(), "DATA.DAT", c.held | kFlagMustExist).result == kFmOk; });
    ASSERT_TRUE(holder.ok()) << c.what;
    Answer asked = open(client_, "DATA.DAT", c.asked | kFlagMustExist);
    EXPECT_EQ(asked.result, c.expected) << c.what;
    // A granted open left behind would upset later rounds: the read/write open of the second case
    // would make the exclusive holder of the fourth fail.
    if (asked.result == kFmOk) close(client_, asked.file_id);
  }
}

TEST_F(OpenRequestTest, TemporaryFilesGoWithTheirLastClose) {
  Answer temporary = open(client_, "work.tmp", kFlagTemporary);
  ASSERT_EQ(temporary.result, kFmOk);
  // The name is copied out before the close, because the record goes with the close. A temporary
  // file gets a name other than the one asked for.
  std::string name = open_record_name(find_open_record(temporary.file_id));
  EXPECT_NE(name, scratch_.path("work.tmp"));
  EXPECT_EQ(access(name.c_str(), F_OK), 0);
  close(client_, temporary.file_id);
  EXPECT_NE(access(name.c_str(), F_OK), 0);
}

}  // namespace
}  // namespace filekeeper

namespace filekeeper {
namespace {

TEST_F(OpenRequestTest, TheLastUnregisterEndsEveryOpenLeft) {
  scratch_.write("orphan.tmp", "left behind");
  OsFile os = os_file_for(scratch_.path("orphan.tmp"), kAccessInputOutput | kShareAll);
  ASSERT_EQ(os_open_existing(os), kFmOk);
  // create_fm_file leaves the new file in current_file(), and create_fm_open adds its open to that
  // file, so these calls must keep their order.
  current_file() = CurrentFile{};
  ASSERT_EQ(create_fm_file(os, 0, &kTestDispatcher, kOrgRelative), kFmOk);
  current_file().file->flags |= kFileTemporary;
  ASSERT_EQ(create_fm_open(kOpenRead), kFmOk);
  uint8_t buffer[32];
  InitReqMsgBuild(buffer, sizeof buffer);
  BldNumParm(kParmFunction, kFnUnregister);
  ASSERT_EQ(FileManager(client_, nullptr, buffer, sizeof buffer, nullptr), kFmOk);
  EXPECT_EQ(first_fm_file(), nullptr);
  EXPECT_NE(access(scratch_.path("orphan.tmp").c_str(), F_OK), 0);
}

}  // namespace
}  // namespace filekeeper

namespace filekeeper {
namespace {

TEST(OpenSubroutinesTest, ModesAndCodesFromTheOpenFlags) {
  // With neither right given, both are granted. Exclusive with the read right alone has a sharing
  // value of its own, and output opens exclusively even without the exclusive flag.
  struct Case {
    uint32_t flags;
    uint8_t mode;
  } cases[] = {
      {0, kShareAll | kAccessInputOutput},
      {kFlagReadRight, kShareAll | kAccessInput},
      {kFlagWriteRight, kShareAll | kAccessOutput},
      {kFlagReadRight | kFlagExclusive, 0x30 | kAccessInput},  // READ-only exclusive
      {kFlagReadRight | kFlagWriteRight | kFlagExclusive, kShareExclusive | kAccessInputOutput},
      {kFlagOutput | kFlagWriteRight, kShareExclusive | kAccessOutput},
  };
  for (const Case& c : cases) EXPECT_EQ(open_mode_of(c.flags), c.mode) << std::hex << c.flags;
  EXPECT_EQ(conflict_code(kFlagOutput), kFmOutputInUse);
  EXPECT_EQ(conflict_code(kFlagOutput | kFlagExclusive), kFmLockConflict);
  // The number goes into the second byte: 3 turns 0x0023 into 0x0323, and 40 is held at 15, 0x0F.
  // In 0x0130 that byte is filled, so 2 goes into the third byte and gives 0x020130.
  EXPECT_EQ(numbered_code(0x0023, 3), 0x0323u);
  EXPECT_EQ(numbered_code(0x0023, 40), 0x0F23u);
  EXPECT_EQ(numbered_code(0x0130, 2), 0x0130u + 0x020000u);
  EXPECT_EQ(numbered_code(0x0123, 1), 0x20A0u);  // the detail is taken already
}

}  // namespace
}  // namespace filekeeper
