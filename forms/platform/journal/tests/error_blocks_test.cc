// The error file of a job: notification blocks, call-information lines
// with their heading, the error-only level, and forwarding to the audit
// entry when the file cannot be had.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "forms/platform/journal/printjournal.h"
#include "forms/platform/journal/tests/event_source.h"
#include "testing/read_file.h"
#include "testing/temp_dir.h"

namespace {

// Expected text of the heading, compared byte for byte, so the padding before each tab matters.
constexpr const char* kHeading =
    "<Call information>----------\n"
    "[Source     : Line ]\tFunc           \tRtn       \tOs/LibFunc     \tRtn       \n";

// The audit entry is a plain function pointer without a user argument, so the recorder needs this
// global; SetUp empties it for each test.
std::vector<std::string> audit_texts;
int32_t record_audit_text(int32_t, uint32_t, int32_t, uint32_t, int32_t, uint32_t, const char* text) {
  audit_texts.push_back(text);
  return 0;
}

// Gives each test a fresh table that logs into a temporary folder. Tests fill a record, pass it to
// the library, then compare the closed file, the texts caught by the audit recorder and the
// table's flags.
class ErrorBlocks : public ::testing::Test {
 protected:
  void SetUp() override {
    audit_texts.clear();
    uint32_t error = 0;
    table_ = ZqLog_LibraryOpen(&error);
    ASSERT_NE(table_, nullptr);
    std::strcpy(table_->folder, folder_.path().c_str());
    // Bit 0x01 lies in kLogFileOutputMask and turns file output on. The audit entry is set below
    // as well, but kLogAuditForwarding is not, so a test that wants forwarding has to add that
    // bit.
    table_->flags = 0x01;
    table_->audit_entry = record_audit_text;
    table_->audit_level = 1;
  }
  // Closes whatever table_ points at, so a test that closes the table itself must put a new one in
  // its place.
  void TearDown() override { ZqLog_LibraryClose(table_); }
  std::string error_file() {
    int32_t error = 0;
    // The stream has to be closed before the read, or buffered text could be absent from the file.
    ZqLog_AllFileClose(table_, &error);
    return testing_support::read_file(folder_.file("ERR-000.TMP"));
  }
  // Builds a call outcome from a zeroed record, so the three notification numbers stay 0. The
  // supplement is an empty string, not null. The source path has backslashes, and the expected
  // lines keep only "print.cpp" of it.
  static ZqLogErrorRecord call(const char* function, uint32_t code, const char* os_function, uint32_t os_code) {
    ZqLogErrorRecord record{};
    record.source_file = "C:\\src\\engine\\print.cpp";
    record.line = 1234;
    record.function = function;
    record.return_code = code;
    record.os_function = os_function;
    record.os_return_code = os_code;
    record.supplement = "";
    return record;
  }

  testing_support::TempDir folder_;
  journal_testing::EventSource source_;
  LogTbl* table_ = nullptr;
};

TEST_F(ErrorBlocks, NotificationBlockWithAndWithoutSupplement) {
  ZqLogErrorRecord record{};
  record.notification_number = 0x1234;
  record.system_error_number = 5;
  record.tool_error_number = 0xFFFFFFFF;
  record.supplement = "";
  ZqLog_ErrorFileWriteCode(table_, &record);
  // Only the supplement changes between the two writes, so the file should hold the same block
  // twice, with one extra line after the second.
  record.supplement = "paper out";
  ZqLog_ErrorFileWriteCode(table_, &record);
  const std::string block =
      "<Notification information>----------\n"
      "ZeldError notification number   \t0x00001234\n"
      "System error number             \t0x00000005\n"
      "Tool error number               \t0xffffffff\n";
  EXPECT_EQ(error_file(), block + block + "Supplementary information       \tpaper out\n");
}

// The heading comes with the first line of the table only, and not at all
// when a notification block opened the file first.
TEST_F(ErrorBlocks, CallLinesHaveOneHeading) {
  // The OS code 1801 is written in hexadecimal, as 0x00000709.
  ZqLogErrorRecord failed = call("ZqPrtOpen", 0x3130, "OpenPrinter", 1801);
  ZqLog_ErrorSnapShot(table_, &failed);
  // This name tests the other path separator and a name wider than its column: "print.cpp" is
  // padded to 10 characters, while these 19 are written in full and push the rest of the line
  // right.
  failed.source_file = "/src/a_very_long_name.cc";
  failed.line = -1;
  ZqLog_ErrorSnapShot(table_, &failed);
  EXPECT_EQ(error_file(), std::string(kHeading) +
                              "[print.cpp  :  1234]\tZqPrtOpen      \t0x00003130\tOpenPrinter    \t0x00000709\n"
                              "[a_very_long_name.cc :    -1]\tZqPrtOpen      \t0x00003130\tOpenPrinter    \t0x00000709\n");

  uint32_t error = 0;
  // A new table and a new folder are needed because the first table has already written its
  // heading.
  ZqLog_LibraryClose(table_);
  table_ = ZqLog_LibraryOpen(&error);
  testing_support::TempDir other;
  std::strcpy(table_->folder, other.path().c_str());
  table_->flags = 0x01;
  ZqLogErrorRecord notification{};
  notification.supplement = "";
  ZqLog_ErrorFileWriteCode(table_, &notification);
  ZqLog_ErrorSnapShot(table_, &failed);
  // This close also ends the table's use of the folder, which is removed at the end of the test,
  // before TearDown closes the table.
  ZqLog_AllFileClose(table_, reinterpret_cast<int32_t*>(&error));
  const std::string text = testing_support::read_file(other.file("ERR-000.TMP"));
  EXPECT_EQ(text.find("<Call information>"), std::string::npos) << text;
  EXPECT_NE(text.find("[a_very_long_name.cc :    -1]"), std::string::npos) << text;
}

TEST_F(ErrorBlocks, SuccessLinesAndTheErrorOnlyLevel) {
  // Each row gives a record, the table's flags and whether a line is expected. At the error-only
  // level a plain success is dropped, but a success code with OS code 2, or with an empty OS
  // function name, is still written; a record with both names empty and codes of 0 is not.
  struct Case {
    const char* name;
    ZqLogErrorRecord record;
    uint32_t flags;
    bool written;
  } cases[] = {
      {"success", call("f", kLogCallSucceeded, "g", 0), 0x01, true},
      {"success with forwarding", call("f", kLogCallSucceeded, "g", 0), 0x01 | kLogAuditForwarding, true},
      {"success at error-only", call("f", kLogCallSucceeded, "g", 0), 0x01 | kLogErrorOnly, false},
      {"no names at error-only", call("", 0, "", 0), 0x01 | kLogErrorOnly, false},
      {"success in collection mode", call("f", kLogCallSucceeded, "g", 0), 0x01 | kLogCollectionMode, false},
      {"success, forwarding without file output", call("f", kLogCallSucceeded, "g", 0), kLogAuditForwarding, false},
      {"OS code set at error-only", call("f", kLogCallSucceeded, "g", 2), 0x01 | kLogErrorOnly, true},
      {"no OS name at error-only", call("f", kLogCallSucceeded, "", 0), 0x01 | kLogErrorOnly, true},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TempDir folder;
    std::strcpy(table_->folder, folder.path().c_str());
    // Emptying the path makes the next write name its file anew, in this turn's folder rather than
    // the previous one.
    table_->paths[kLogError - 1][0] = '\0';
    // Assigning the whole word also clears the kLogSnapShotWritten bit an earlier turn may have
    // left.
    table_->flags = c.flags;
    ZqLog_ErrorSnapShot(table_, &c.record);
    const bool error_only = (c.flags & kLogErrorOnly) != 0;
    // The bit is expected only when a line was written at the error-only level, not for lines
    // written at the ordinary level.
    EXPECT_EQ((table_->flags & kLogSnapShotWritten) != 0, error_only && c.written);
    EXPECT_EQ(table_->flags & ~kLogSnapShotWritten, c.flags) << "forwarding is as it was";
    int32_t error = 0;
    // Closes the file before the turn's folder is removed, leaving no open stream for the next
    // turn.
    ZqLog_AllFileClose(table_, &error);
    EXPECT_EQ(std::filesystem::exists(folder.file("ERR-000.TMP")), c.written);
  }
  EXPECT_TRUE(audit_texts.empty()) << "a success line goes to the file only";
}

TEST_F(ErrorBlocks, ForwardingCarriesTheBlocksWhenTheFileFails) {
  // A directory with the log file's name makes the open fail with EISDIR, the 21 in the event text
  // checked below.
  std::filesystem::create_directory(folder_.file("ERR-000.TMP"));   // the file cannot be opened
  table_->flags = 0x01 | kLogAuditForwarding;
  ZqLogErrorRecord record = call("f", 1, "g", 2);
  record.supplement = "s";
  ZqLog_ErrorFileWriteCode(table_, &record);
  // Five texts are the title, the three number lines and the supplement line, each forwarded
  // separately.
  EXPECT_EQ(audit_texts.size(), 5u);
  EXPECT_EQ(audit_texts.at(0), "<Notification information>----------\n");
  EXPECT_EQ(table_->flags & kLogFileOutputMask, 0u) << "the failed open switched file output off for the job";
  EXPECT_NE(source_.events().find("It failed in the opening of the log file.(21)"), std::string::npos);

  ZqLog_ErrorSnapShot(table_, &record);
  ASSERT_EQ(audit_texts.size(), 6u);
  // The failed open named the file in the table, so the line comes without
  // the heading.
  EXPECT_EQ(audit_texts[5], "[print.cpp  :  1234]\tf              \t0x00000001\tg              \t0x00000002\n");
  // Only the file output bits were lost; forwarding stays on.
  EXPECT_EQ(table_->flags, kLogAuditForwarding);

  // Without forwarding a failing file ends the entries quietly.
  table_->flags = 0x01;
  // The directory still blocks the file, so with the path emptied the open is tried and fails
  // again. The count staying at 6 shows that nothing was forwarded.
  table_->paths[kLogError - 1][0] = '\0';
  ZqLog_ErrorSnapShot(table_, &record);
  ZqLog_ErrorFileWriteCode(table_, &record);
  EXPECT_EQ(audit_texts.size(), 6u);
}

// In preview trace mode a failed open clears nothing; the block goes to the
// audit entry only, and file output is on again afterwards.
TEST_F(ErrorBlocks, AuditOnlyNotificationInPreviewTraceRestoresFileOutput) {
  std::filesystem::create_directory(folder_.file("ERR-000.TMP"));
  table_->flags = 0x01 | kLogAuditForwarding | kLogPreviewTrace;
  ZqLogErrorRecord record = call("f", 1, "g", 2);
  ZqLog_ErrorFileWriteCode(table_, &record);
  // One fewer than with a supplement: the title and three number lines.
  EXPECT_EQ(audit_texts.size(), 4u);
  // The whole flag word is compared, so a file output bit left off after the forwarding would show
  // here.
  EXPECT_EQ(table_->flags, 0x01 | kLogAuditForwarding | kLogPreviewTrace);
  // In this mode the failed open leaves no event-log entry either, unlike the test above.
  EXPECT_EQ(source_.events(), "");
}

}  // namespace
