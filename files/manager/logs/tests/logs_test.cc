/*
 * These tests drive the library with log settings held in environment variables, then read the log
 * files back as raw bytes. The first two tests cover the program-wide log, a text ring of
 * fixed-length lines behind a header line. The rest cover the operation log kept for a data file,
 * a binary stream of records that records_of splits up again. ScopedEnv must be alive before the
 * call that reads the setting, and each log is read only after the calls that fill it. The tests
 * pin exact offsets, so a change of layout has to be made here as well.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "files/manager/logs/file_manager_log.h"
#include "files/manager/requests/open_files.h"
#include "files/manager/logs/operation_log.h"
#include "files/manager/requests/shared_files.h"
#include "files/manager/tests/test_organization.h"
#include "platform/os/time/local_time.h"

namespace filekeeper {
namespace {

// The binary mode keeps every byte as stored, so sizes and offsets can be compared exactly. A file
// that cannot be opened gives an empty string, not an error.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Holds an environment variable for one scope. The destructor removes the variable and does not
// bring back an earlier value. Only the name's pointer is kept, so the name must outlive the
// object, as the string literals used here do.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) { setenv(name, value.c_str(), 1); }
  ~ScopedEnv() { unsetenv(name_); }

 private:
  const char* name_;
};

std::string line(const std::string& log, int number) { return log.substr(number * kLogLineLength, kLogLineLength); }

TEST(FileManagerLogTest, ANewLogIsARingOfFixedLines) {
  ScratchFolder scratch;
  std::string path = scratch.path("fm.log");
  {
    // The blank before the path must be skipped by the parser, because the log is then looked for
    // under the path without it.
    ScopedEnv setting("@ZEV_FILE_LOG", " " + path);
    FmClient* client = InitFileManager();
    ASSERT_NE(client, nullptr);
    std::string log = read_file(path);
    // One header and 10000 entry lines of 120 characters plus CR LF: the file has its full size
    // from the start, with unused lines filled with blanks.
    EXPECT_EQ(log.size(), 10001u * 122);
    std::string header = line(log, 0);
    // The title takes 16 characters and 26 blanks, which puts the counters at column 42. They take
    // 19 + 18 + 17 = 54 characters and so end at column 96.
    EXPECT_EQ(header.substr(0, 96), "COBOL   FILE LOG" + std::string(26, ' ') +
                                        ",TotalLine=00000001,NextLine=00000002,MaxLine=00010000");
    EXPECT_EQ(header.substr(96), std::string(24, ' ') + "\r\n");
    std::string entry = line(log, 1);
    // The number field takes 12 characters and the name is padded to 30, so ",Pid=" starts at
    // column 42 and its value at 47.
    EXPECT_EQ(entry.substr(0, 47), "No.00000001,InitFileManager               ,Pid=");
    char pid[16];
    std::snprintf(pid, sizeof pid, "%08x", getpid());
    EXPECT_EQ(entry.substr(47, 8), pid);
    EXPECT_EQ(entry.substr(55, 5), ",Tid=");
    EXPECT_EQ(entry.substr(68, 6), ",Date=");
    EXPECT_EQ(entry.substr(84, 6), ",Time=");
    EXPECT_EQ(entry.substr(103, 6), ",Tick=");
    EXPECT_EQ(entry.substr(117), "   \r\n");
    EXPECT_EQ(line(log, 2), std::string(120, ' ') + "\r\n");
    EXPECT_EQ(TermFileManager(client), kFmOk);
    EXPECT_EQ(line(read_file(path), 2).substr(0, 27), "No.00000002,TermFileManager");
  }
  // A smaller MaxLine wraps at once; the fourth entry of three lines takes line 1.
  std::string ring = scratch.path("ring.log");
  // This form of the setting has a quoted path and, after the comma, the number of entry lines.
  ScopedEnv setting("@ZEV_FILE_LOG", "\"" + ring + "\", 3");
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(write_file_manager_log_entry("Entry"));
  std::string log = read_file(ring);
  EXPECT_EQ(log.size(), 4u * 122);
  EXPECT_EQ(line(log, 0).substr(42, 54), ",TotalLine=00000004,NextLine=00000002,MaxLine=00000003");
  EXPECT_EQ(line(log, 1).substr(0, 11), "No.00000004");
  EXPECT_EQ(line(log, 2).substr(0, 11), "No.00000002");
}

TEST(FileManagerLogTest, BadSettingsAndFilesAreRefusedButDoNotStopTheProgram) {
  ScratchFolder scratch;
  {
    ScopedEnv setting("@ZEV_FILE_LOG", ",5");  // no path: no log
    EXPECT_TRUE(write_file_manager_log_entry("InitFileManager"));
  }
  scratch.write("short.log", "COBOL");
  scratch.write("other.log", std::string(200, 'x'));
  // The first three values have a line count that is zero, negative or not a number, and the
  // fourth has an unclosed quote. The last two name existing files, one shorter than a header and
  // one without the header's text.
  for (std::string value : {scratch.path("a.log") + ",0", scratch.path("a.log") + ",-1",
                            scratch.path("a.log") + ",abc", "\"" + scratch.path("a.log"),
                            scratch.path("short.log"), scratch.path("other.log")}) {
    ScopedEnv setting("@ZEV_FILE_LOG", value);
    EXPECT_FALSE(write_file_manager_log_entry("InitFileManager")) << value;
    FmClient* client = InitFileManager();  // reported, and the program goes on
    EXPECT_NE(client, nullptr) << value;
    EXPECT_EQ(TermFileManager(client), kFmOk);
  }
  // The refused settings must fail before the file is created, so no a.log may be left behind.
  EXPECT_NE(access(scratch.path("a.log").c_str(), F_OK), 0);
}

// One record of an operation log, as read back.
struct LogRecord {
  uint32_t kind;
  std::string computer;
  std::string body;
};

// Copying the bytes avoids an unaligned read, since records can start at any offset. The value is
// taken in the machine's own byte order, and the caller must make sure that four bytes are there.
uint32_t get32(const std::string& s, size_t at) {
  uint32_t v;
  std::memcpy(&v, s.data() + at, 4);
  return v;
}

// Splits a log into its records. Eight bytes come first: the stop word and the size limit. Each
// record has 36 fixed bytes, the computer name padded to a multiple of 4, the body, and its total
// length repeated at the end. A 5-character name and a 12-byte body give 36 + 8 + 12 + 4 = 60.
std::vector<LogRecord> records_of(const std::string& log, uint32_t* stop = nullptr) {
  std::vector<LogRecord> records;
  if (stop != nullptr) *stop = log.size() >= 8 ? get32(log, 0) : 0xFFFFFFFF;
  size_t at = 8;
  while (at + 36 <= log.size()) {
    uint32_t name_length = get32(log, at), kind = get32(log, at + 28), body = get32(log, at + 32);
    size_t name_padded = (name_length + 3) & ~3u;
    LogRecord record{kind, log.substr(at + 36, name_length), log.substr(at + 36 + name_padded, body)};
    uint32_t length = get32(log, at + 36 + name_padded + body);
    EXPECT_EQ(length, 36 + name_padded + body + 4);
    records.push_back(record);
    at += length;
  }
  // The records must end exactly at the end of the file; a cut record or stray bytes fail here.
  EXPECT_EQ(at, log.size());
  return records;
}

using OperationLogTest = TestOrganizationTest;

TEST_F(OperationLogTest, MessagesOfOneFileAreLoggedBesideIt) {
  // The setting's name is in lower case and the file's in upper case, so the match must ignore
  // case.
  ScopedEnv setting("@ZEV_COBFS_LOG", "cust.dat,COBFS");
  scratch_.write("CUST.DAT", "");
  Answer opened = open(client_, "CUST.DAT", kFlagMustExist);
  ASSERT_EQ(opened.result, kFmOk);
  // Logging messages alone must leave the file on the plain system call table.
  EXPECT_EQ(find_open_record(opened.file_id)->file->os.calls.write_file, system_calls().write_file);

  // A READ answer carries the record for its length parameter.
  uint8_t buffer[64];
  // InitReqMsgBuild comes first because the Bld calls name no buffer: they add to the message it
  // started.
  InitReqMsgBuild(buffer, sizeof buffer);
  BldNumParm(kParmFunction, kFnReadRandom);
  BldStrParm(kParmFileId, 4, &opened.file_id);
  char area[] = "HELLO";
  ASSERT_EQ(FileManager(client_, area, buffer, sizeof buffer, nullptr), kFmOk);
  EXPECT_EQ(close(client_, opened.file_id), kFmOk);

  std::vector<LogRecord> records = records_of(read_file(scratch_.path("CUST.DAT.log")));
  ASSERT_EQ(records.size(), 6u);
  std::vector<uint32_t> kinds;
  for (const LogRecord& r : records) kinds.push_back(r.kind);
  // Open, read and close each leave a request (1) followed by its answer (2).
  EXPECT_EQ(kinds, (std::vector<uint32_t>{1, 2, 1, 2, 1, 2}));
  EXPECT_EQ(records[0].computer, platform::os::computer_name());
  EXPECT_EQ(records[0].body[0], kFmRequest);
  EXPECT_EQ(records[0].body.find("CUST.DAT"), 12u);
  EXPECT_EQ(records[2].body.size() % 4, 0u);  // the READ request carries no data
  // The data file is empty, so HELLO can only come from the caller's area. Its 5 bytes are padded
  // with zeros to 8.
  EXPECT_EQ(records[3].body.substr(records[3].body.size() - 8), std::string("HELLO\0\0\0", 8));
}

TEST_F(OperationLogTest, SystemCallsGoToTheNamedFolder) {
  // The relative name must land in the scratch folder, because the setting names the same folder
  // by its full path.
  ASSERT_EQ(mkdir("logs", 0755), 0);
  ScopedEnv setting("@ZEV_COBFS_LOG", "cust.dat,OSAPI," + scratch_.path("logs"));
  scratch_.write("CUST.DAT", "");
  Answer opened = open(client_, "CUST.DAT", kFlagMustExist);
  ASSERT_EQ(opened.result, kFmOk);
  const OsCallTable& calls = find_open_record(opened.file_id)->file->os.calls;
  EXPECT_EQ(calls.flush_file_buffers, logged_calls().flush_file_buffers);
  EXPECT_EQ(calls.create_file, logged_calls().create_file);
  EXPECT_EQ(close(client_, opened.file_id), kFmOk);
  // In a named folder the log takes the name as the setting spells it, while a log beside the data
  // file takes the file's own spelling.
  std::vector<LogRecord> records = records_of(read_file(scratch_.path("logs/cust.dat.log")));
  ASSERT_FALSE(records.empty());
  for (const LogRecord& r : records) EXPECT_TRUE(r.kind == 3 || r.kind == 4) << r.kind;
  EXPECT_EQ(get32(records.back().body, 0), 2u);  // the last call closed the file
  EXPECT_NE(access(scratch_.path("CUST.DAT.log").c_str(), F_OK), 0);
}

TEST_F(OperationLogTest, ALimitedLogKeepsItsNewestRecordOrStops) {
  // The empty third field leaves the log beside the data file, and the 1 in the fourth limits it
  // to 1024 bytes.
  ScopedEnv setting("@ZEV_COBFS_LOG", "cust.dat,COBFS,,1");
  scratch_.write("CUST.DAT", "");
  Answer opened = open(client_, "CUST.DAT", kFlagMustExist);
  ASSERT_EQ(opened.result, kFmOk);
  uint8_t buffer[64];
  // The open and 12 requests make 26 records of at least 40 bytes each, 1040 in all, which cannot
  // fit together under the limit. The results of the requests are not checked, as only the log
  // matters here.
  for (int i = 0; i < 12; ++i) {
    InitReqMsgBuild(buffer, sizeof buffer);
    BldNumParm(kParmFunction, kFnStart);
    BldStrParm(kParmFileId, 4, &opened.file_id);
    BldNumParm(kParmStartRelation, i);
    FileManager(client_, nullptr, buffer, sizeof buffer, nullptr);
    std::string log = read_file(scratch_.path("CUST.DAT.log"));
    ASSERT_LE(log.size(), 1024u) << i;
    EXPECT_EQ(get32(log, 4), 1024u);
  }
  uint32_t stop = 0;
  std::vector<LogRecord> records = records_of(read_file(scratch_.path("CUST.DAT.log")), &stop);
  EXPECT_EQ(stop, 0u);
  EXPECT_EQ(records.back().kind, 2u);

  // A record that can never fit stops the log for good.
  std::vector<uint8_t> big(1100, 'b');
  std::vector<uint8_t> request(64);
  InitReqMsgBuild(request.data(), request.size());
  BldNumParm(kParmFunction, kFnWriteSequential);
  BldStrParm(kParmFileId, 4, &opened.file_id);
  BldNumParm(kParmRecordLength, 1100);
  FileManager(client_, big.data(), request.data(), request.size(), nullptr);
  EXPECT_EQ(close(client_, opened.file_id), kFmOk);
  std::string log = read_file(scratch_.path("CUST.DAT.log"));
  EXPECT_EQ(get32(log, 0), kLogStopTooSmall);
  // The stop outlasts the open that caused it: a new open and close of the same file must not add
  // a byte.
  size_t size = log.size();
  Answer again = open(client_, "CUST.DAT", kFlagMustExist);
  close(client_, again.file_id);
  EXPECT_EQ(read_file(scratch_.path("CUST.DAT.log")).size(), size);  // nothing more
}

TEST_F(OperationLogTest, OtherFilesAndOtherKindsAreNotLogged) {
  scratch_.write("OTHER.DAT", "");
  // The first value names another file; the second names this one but asks for an unknown kind of
  // log.
  for (const char* value : {"cust.dat", "other.dat,NOTHING"}) {
    ScopedEnv setting("@ZEV_COBFS_LOG", value);
    Answer opened = open(client_, "OTHER.DAT", kFlagMustExist);
    ASSERT_EQ(opened.result, kFmOk);
    close(client_, opened.file_id);
  }
  EXPECT_NE(access(scratch_.path("OTHER.DAT.log").c_str(), F_OK), 0);
  OsFile file{};
  std::strcpy(file.working_name.data(), "other.dat");
  ScopedEnv setting("@ZEV_COBFS_LOG", "OTHER.DAT,nothing");
  read_operation_log_setting(file);
  EXPECT_EQ(file.log_flags, 0);
  EXPECT_EQ(std::string(file.log_path), scratch_.path("other.dat") + ".log");  // the path is built all the same
  free_operation_log_setting(file);
}

}  // namespace
}  // namespace filekeeper
