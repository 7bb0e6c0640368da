// The log files of a job: names, the counted write and its limits, the
// warnings of failures, audit forwarding and closing.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "forms/platform/journal/printjournal.h"
#include "forms/platform/journal/tests/event_source.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace {

constexpr uint32_t kMiB = 1u << 20;

// The folder is set directly, so no job folder is made under a log root. write() goes through
// readiness and the counted write as callers do, and source_ catches the warnings in an event file
// of the test's own.
class LogFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    uint32_t error = 0;
    table_ = ZqLog_LibraryOpen(&error);
    ASSERT_NE(table_, nullptr);
    std::strcpy(table_->folder, folder_.path().c_str());
    table_->flags = 0x01;
  }
  void TearDown() override { ZqLog_LibraryClose(table_); }

  int32_t write(int32_t kind, const std::string& text) {
    int32_t error = 0;
    // -2 sets a file that could not be made ready apart from the -1 of a failed write.
    if (ZqLogFil_Ready(table_, kind, &error) != 1) return -2;
    return ZqLogFil_Write(table_, kind, text.data(), static_cast<uint32_t>(text.size()), &error);
  }
  std::string file(const char* name) {
    int32_t error = 0;
    // Closing flushes the streams; without it the read could miss the last records.
    ZqLog_AllFileClose(table_, &error);
    return testing_support::read_file(folder_.file(name));
  }
  std::string events() { return source_.events(); }

  testing_support::TempDir folder_;
  journal_testing::EventSource source_;
  LogTbl* table_ = nullptr;
};

TEST_F(LogFiles, EachKindWritesItsOwnFirstFile) {
  const char* names[] = {"HED-000.TMP", "ERR-000.TMP", "RTY-000.TMP", "PRT-000.TMP", "FNT-000.TMP", "TRC-000.TMP"};
  for (int32_t kind = 1; kind <= kLogKinds; ++kind) EXPECT_EQ(write(kind, "kind " + std::to_string(kind)), 0);
  int32_t error = 0;
  // All files have to be closed before they are read, since the writes may still be buffered.
  ZqLog_AllFileClose(table_, &error);
  for (int32_t kind = 1; kind <= kLogKinds; ++kind)
    EXPECT_EQ(testing_support::read_file(folder_.file(names[kind - 1])), "kind " + std::to_string(kind));
}

TEST_F(LogFiles, WriteWithoutOpenFileFails) {
  int32_t error = 0;
  // Nothing is opened on demand here: ZqLogFil_Write needs an earlier ZqLogFil_Ready for the same
  // kind. Kind 7 is beyond the last one, and closing a kind that is not open counts as success.
  EXPECT_EQ(ZqLogFil_Write(table_, kLogError, "x", 1, &error), -1);
  EXPECT_EQ(ZqLogFil_Write(table_, 7, "x", 1, &error), -1);
  EXPECT_EQ(ZqLog_FileFClose(table_, kLogError, &error), 0);
}

TEST_F(LogFiles, JobLimitExactIsKeptAndOneByteOverStopsFileLogging) {
  table_->flags |= kLogCollectionMode | 0x01000000;
  table_->job_limit_mib = 4;
  // The total of a job is held as whole MiB and a remainder, so 3 MiB + 10 bytes gives 3 and 10.
  EXPECT_EQ(write(kLogHeader, std::string(3 * kMiB + 10, 'a')), 0);
  EXPECT_EQ(table_->job_mib, 3);
  EXPECT_EQ(table_->job_bytes, 10u);
  // The limit is for all files of the job together: 3 MiB + 10 in the header file and 1 MiB - 10
  // in this one make exactly 4 MiB.
  EXPECT_EQ(write(kLogError, std::string(kMiB - 10, 'b')), 0) << "exactly the limit";
  EXPECT_EQ(write(kLogError, "c"), -1);
  EXPECT_EQ(table_->flags & (kLogCollectionMode | kLogFileOutputMask), 0u);
  EXPECT_EQ(table_->flags & 0x01000000, 0x01000000u) << "the caller's bits stay";
  EXPECT_EQ(table_->streams[kLogError - 1], nullptr);
  EXPECT_EQ(std::filesystem::file_size(folder_.file("ERR-000.TMP")), kMiB - 10) << "the write over is not made";
  // The event number 2147483649 is 0x80000001 in unsigned decimal.
  EXPECT_NE(events().find("Zeld|warning|0|2147483649|The log file exceeded the upper bound value of one job.|"),
            std::string::npos)
      << events();
}

TEST_F(LogFiles, PassingFourGiBMovesToTheNextFileAndWrapsAfter255) {
  // A file's size is held in units of 1 GiB and a remainder. The first case stands at exactly 4
  // GiB; the second is one byte short, so two more bytes pass the limit. File number 255 is
  // followed by 0.
  struct Case {
    uint8_t number;
    uint32_t units, bytes;
    const char* next;
  } cases[] = {{0, 4, 0, "ERR-001.TMP"}, {255, 3, (1u << 30) - 1, "ERR-000.TMP"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.next);
    // Opens the file before the counters are changed, so the new number affects only the name of
    // the file opened next.
    ASSERT_EQ(write(kLogError, "old;"), 0);
    table_->file_numbers[kLogError - 1] = c.number;
    table_->file_units[kLogError - 1] = static_cast<uint8_t>(c.units);
    table_->file_bytes[kLogError - 1] = c.bytes;
    EXPECT_EQ(write(kLogError, "xy"), 0);
    EXPECT_EQ(table_->file_units[kLogError - 1], 0);
    // "xy" goes into the new file uncounted, so the counter shows 1 after "z" although the file
    // has gained three bytes.
    EXPECT_EQ(table_->file_bytes[kLogError - 1], 0u) << "the record in hand is not counted";
    EXPECT_EQ(write(kLogError, "z"), 0);
    EXPECT_EQ(table_->file_bytes[kLogError - 1], 1u);
    std::string text = file(c.next);
    // Only the end is compared, as the file may hold text from before.
    EXPECT_EQ(text.substr(text.size() - 3), "xyz");
  }
  // The first case left "old;" in ERR-000.TMP; the wrap appends to it.
  EXPECT_EQ(testing_support::read_file(folder_.file("ERR-000.TMP")), "old;xyz");
}

TEST_F(LogFiles, PassingFourGiBInPreviewTraceFailsWithoutWarning) {
  table_->flags |= kLogPreviewTrace;
  ASSERT_EQ(write(kLogTrace, "a"), 0);
  // With the file already at 4 GiB, a single byte passes the limit. In this mode the write fails,
  // but the file number and the output flag stay as they were.
  table_->file_units[kLogTrace - 1] = 4;
  EXPECT_EQ(write(kLogTrace, "b"), -1);
  EXPECT_EQ(table_->file_numbers[kLogTrace - 1], 0);
  EXPECT_EQ(table_->flags & kLogFileOutputMask, 0x01u);
  EXPECT_EQ(events(), "");
}

// A write that cannot be made in full (a full disk) switches file output
// off with a warning, except in preview trace mode.
TEST_F(LogFiles, ShortWriteSwitchesFileOutputOff) {
  // Preview comes first; each round sets the flags anew, so what one round switches off does not
  // reach the next.
  for (bool preview : {true, false}) {
    SCOPED_TRACE(preview);
    table_->flags = 0x01 | (preview ? kLogPreviewTrace : 0);
    // Writes to /dev/full fail with ENOSPC, which is the 28 in the warning below.
    FILE* full = std::fopen("/dev/full", "ab");
    ASSERT_NE(full, nullptr);
    // With a buffer, three bytes would be accepted and the error would show only at a later flush.
    std::setvbuf(full, nullptr, _IONBF, 0);
    table_->streams[kLogPrintMethod - 1] = full;
    int32_t error = 0;
    EXPECT_EQ(ZqLogFil_Write(table_, kLogPrintMethod, "abc", 3, &error), -1);
    EXPECT_EQ(table_->flags & kLogFileOutputMask, preview ? 0x01u : 0u);
    // In preview mode file output stays on, so the stream is closed here before the next round
    // puts another in the same slot.
    if (preview) ZqLog_FileFClose(table_, kLogPrintMethod, &error);
  }
  EXPECT_NE(events().find("It failed in the write of the log file.(28)"), std::string::npos) << events();
}

TEST_F(LogFiles, OpenFailureWarnsAndSwitchesOff) {
  std::filesystem::create_directory(folder_.file("ERR-000.TMP"));   // a folder where the file should be
  int32_t error = 0;
  EXPECT_EQ(ZqLogFil_Ready(table_, kLogError, &error), 0);
  EXPECT_EQ(table_->flags & kLogFileOutputMask, 0u);
  // 21 is EISDIR, from opening a folder for writing.
  EXPECT_NE(events().find("It failed in the opening of the log file.(21)"), std::string::npos) << events();
}

TEST_F(LogFiles, HeaderReadinessRecordsFailuresInTheErrorState) {
  table_->flags |= kLogPreviewTrace;
  // A log root that is a file: no job folder, recorded as a system error.
  std::string root = folder_.file("a file");
  std::ofstream(root) << "";
  table_->folder[0] = '\0';
  table_->flags |= kLogCollectionMode;
  // The root is a plain file, so making a folder below it fails with ENOTDIR.
  table_->log_root = root.c_str();
  int32_t error = 0, c_error = 0, number = 0;
  EXPECT_EQ(ZqLogFil_Ready(table_, kLogHeader, &error), 0);
  EXPECT_EQ(ZqLog_LogErrGet(table_, &c_error, &number), -1);
  EXPECT_EQ(c_error, 0);
  EXPECT_EQ(number, ENOTDIR);

  // Clears the recorded failure, so that the second one is not read together with the first.
  ZqLog_LogErrInit(table_);
  std::strcpy(table_->folder, folder_.path().c_str());
  std::filesystem::create_directory(folder_.file("HED-000.TMP"));
  EXPECT_EQ(ZqLogFil_Ready(table_, kLogHeader, &error), 0);
  EXPECT_EQ(ZqLog_LogErrGet(table_, &c_error, &number), -1);
  // 1 marks an error from opening the file, 0 above one from making the folder.
  EXPECT_EQ(c_error, 1);
  EXPECT_EQ(number, 21);
}

std::vector<std::string> audited;
int32_t record_audit(int32_t zero, uint32_t zeld, int32_t one, uint32_t code, int32_t one_again, uint32_t stri,
                     const char* text) {
  char line[64];
  // The two tags are 32-bit numbers whose bytes in memory are letters. They have no terminator, so
  // %.4s stops after four characters.
  std::snprintf(line, sizeof line, "%d %.4s %d %08X %d %.4s ", zero, reinterpret_cast<const char*>(&zeld), one,
                code, one_again, reinterpret_cast<const char*>(&stri));
  audited.push_back(line + std::string(text));
  return 0;
}

TEST_F(LogFiles, EmitWritesTheFileAndForwardsLevelsUpToTheAuditLevel) {
  // The vector is global because the callback is a plain function, so entries could remain from an
  // earlier run.
  audited.clear();
  table_->flags = kLogAuditForwarding;   // file output off
  table_->audit_entry = record_audit;
  table_->audit_level = 3;
  int32_t error = 0;
  // Readiness must succeed with file output off too, because the records are still to be
  // forwarded.
  ASSERT_EQ(ZqLogFil_Ready(table_, kLogError, &error), 1);
  // Level 3 equals the audit level and is forwarded; level 4 is above it and is not. The empty
  // record is dropped although its level is 0.
  ZqLogFil_Emit(table_, "level three", 11, kLogError, &error, 3);
  ZqLogFil_Emit(table_, "level four", 10, kLogError, &error, 4);
  ZqLogFil_Emit(table_, "", 0, kLogError, &error, 0);
  // Turns file output on, so the last record goes both ways and is the only one in the file.
  table_->flags |= 0x04;
  ZqLogFil_Emit(table_, "both", 4, kLogError, &error, 0);
  EXPECT_EQ(audited, (std::vector<std::string>{"0 ZELD 1 44010DAF 1 STRI level three", "0 ZELD 1 44010DAF 1 STRI both"}));
  EXPECT_EQ(file("ERR-000.TMP"), "both");
}

}  // namespace
