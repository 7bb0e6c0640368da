/*
 * Fills event records as a program would, passes them to COB_REPORT_EVENT and reads back the
 * entry. COBPLAT_EVENTLOG_FILE sends local entries to a text file, where last_line() finds them as
 * source, type, category, identifier, message and data between bars. Environment variables also
 * choose the target computer, the system family and the faults, and the code set in area_ decides
 * how the texts are converted. Refusals are checked by return code, by the record's detail word,
 * and in some tests by the log staying empty.
 */
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "runtime/core/tests/run_unit_test.h"
#include "runtime/entries/extfunctions.h"
#include "testing/rsyslog_receiver.h"
#include "testing/scoped_env.h"

namespace {

// The record as a program fills it: both text fields padded with `fill`.
struct Report {
  // Each text must fit its field, 256 bytes for the source and 1024 for the message, because it is
  // copied over the fill without a length check.
  explicit Report(std::string_view source, std::string_view message, char fill = ' ') {
    std::memset(record.source, fill, sizeof record.source);
    std::memset(record.message, fill, sizeof record.message);
    std::memcpy(record.source, source.data(), source.size());
    std::memcpy(record.message, message.data(), message.size());
  }
  // Zeroed first, so a test that sets nothing more reports type 0, number 0 and no data.
  EventReportRecord record{};
};

// A conversion library of the maker's code that turns 'e'-letters into 'E'
// and the EBCDIC space into a space, to show that the text went through it.
int32_t ymk_open(int32_t kind, int32_t) { return kind == 1 ? 0 : 5; }
int32_t ymk_close() { return 0; }
int32_t ymk_convert(const char* source, int32_t length, char* target, int32_t size, int32_t* produced) {
  // One byte in gives one byte out, so the target needs no more room than the source. The EBCDIC
  // space is 0x40, which is '@' in ASCII.
  if (length > size) return 7;
  for (int32_t i = 0; i < length; ++i) target[i] = source[i] == '@' ? ' ' : source[i] == 'e' ? 'E' : source[i];
  *produced = length;
  return 0;
}

class EventReportTest : public core_testing::RunUnitTest {
 protected:
  void SetUp() override {
    RunUnitTest::SetUp();
    // The process number keeps test processes that run at the same time out of each other's log.
    path_ = "/tmp/extfunctions_events_" + std::to_string(getpid()) + ".log";
    std::remove(path_.c_str());
    setenv("COBPLAT_EVENTLOG_FILE", path_.c_str(), 1);
    unsetenv("@ZEV_MESSAGE");
    area_.code_set = CODE_SET_ANSI;
    rcb_->program_control_area = &area_;
    // These entries take effect only in a test that points pcb_->conversion_library_table at
    // table_.
    table_.entries[CONVERSION_FROM_YMK_OPEN] = reinterpret_cast<void*>(ymk_open);
    table_.entries[CONVERSION_FROM_YMK_CLOSE] = reinterpret_cast<void*>(ymk_close);
    table_.entries[CONVERSION_FROM_YMK] = reinterpret_cast<void*>(ymk_convert);
  }
  void TearDown() override {
    unsetenv("COBPLAT_EVENTLOG_FILE");
    unsetenv("COBPLAT_OS_VERSION");
    unsetenv("@ZEV_MESSAGE");
    std::remove(path_.c_str());
    // Withdrawn before the base class tears down, so the run unit no longer points at the test's
    // area.
    rcb_->program_control_area = nullptr;
    RunUnitTest::TearDown();
  }
  // Empty when the file does not exist, which is how tests show that nothing was written.
  std::string last_line() const {
    std::ifstream in(path_);
    std::string line, last;
    while (std::getline(in, line)) last = line;
    return last;
  }
  std::string path_;
  CONVERSION_LIBRARY_TABLE table_{};
};

TEST_F(EventReportTest, EntriesCarryTypeIdentifierMessageAndData) {
  struct Case {
    uint16_t type;
    uint32_t number;
    const char* line;
  };
  // The identifier is 0xE0000000 plus the event number, whatever the type: 3758096384 + 5 =
  // 3758096389, and + 999 = 3758097383.
  const Case cases[] = {
      {0, 5, "MyApp|information|0|3758096389|Hello world|raw"},
      {1, 999, "MyApp|warning|0|3758097383|Hello world|raw"},
      {2, 0, "MyApp|error|0|3758096384|Hello world|raw"},
  };
  for (const Case& c : cases) {
    Report report("MyApp", "Hello world");
    report.record.event_type = c.type;
    report.record.event_number = c.number;
    report.record.data = "raw";
    report.record.data_length = 3;
    // A leftover value, to show that success clears the word.
    report.record.detail = 55;
    EXPECT_EQ(COB_REPORT_EVENT(&report.record), 0);
    EXPECT_EQ(report.record.detail, 0);
    EXPECT_EQ(last_line(), c.line);
  }
}

TEST_F(EventReportTest, BlankSourceAndMessage) {
  Report blank("", "");
  EXPECT_EQ(COB_REPORT_EVENT(&blank.record), 0);
  EXPECT_EQ(last_line(), "Quorvane Application|information|0|3758096384||");
  Report zero_first("", "x");
  // A zero first byte makes the source blank even though a letter follows, so the default source
  // name is used.
  zero_first.record.source[0] = 0;
  zero_first.record.source[1] = 'Z';
  EXPECT_EQ(COB_REPORT_EVENT(&zero_first.record), 0);
  EXPECT_EQ(last_line(), "Quorvane Application|information|0|3758096384|x|");
}

TEST_F(EventReportTest, NumberAndTypeOutOfRange) {
  Report number("S", "m");
  // 999 is the highest number accepted and 2 the highest type; one above each is refused with its
  // own result, and no entry is written.
  number.record.event_number = 1000;
  EXPECT_EQ(COB_REPORT_EVENT(&number.record), 1);
  Report type("S", "m");
  type.record.event_type = 3;
  EXPECT_EQ(COB_REPORT_EVENT(&type.record), 2);
  EXPECT_EQ(last_line(), "");
}

TEST_F(EventReportTest, OtherSystemFamilyIsNotNt) {
  setenv("COBPLAT_OS_VERSION", "9x:4.10", 1);
  Report report("S", "m");
  EXPECT_EQ(COB_REPORT_EVENT(&report.record), 3);
}

TEST_F(EventReportTest, ComputerNamedInTheMessageOptionIsRecorded) {
  // A computer is taken from EVENTLOG or ALL, and only between a complete pair of parentheses with
  // something inside. It shows up as one more field after the empty data; the other rows log
  // locally without it.
  const std::pair<const char*, const char*> cases[] = {
      {"EVENTLOG(localhost)", "|localhost"}, {"ALL(.)", "|."}, {"EVENTLOG", ""},
      {"EVENTLOG()", ""},                    {"EVENTLOG(X", ""}, {"SCREEN(HOST)", ""},
  };
  for (auto [value, suffix] : cases) {
    setenv("@ZEV_MESSAGE", value, 1);
    Report report("S", "m");
    EXPECT_EQ(COB_REPORT_EVENT(&report.record), 0) << value;
    EXPECT_EQ(last_line(), std::string("S|information|0|3758096384|m|") + suffix) << value;
  }
  setenv("@ZEV_MESSAGE", ("EVENTLOG(" + std::string(600, 'H') + ")").c_str(), 1);
  Report report("S", "m");
  EXPECT_EQ(COB_REPORT_EVENT(&report.record), 0);
  EXPECT_EQ(last_line(), "S|information|0|3758096384|m|") << "too long for the variable's buffer: local";
}

TEST_F(EventReportTest, AnotherComputersEntryGoesToItsSyslog) {
  testing_support::RsyslogReceiver receiver;
  ASSERT_TRUE(receiver.ready());
  // Sends the entry to the receiver's own port, so no syslog service of the machine is involved.
  testing_support::ScopedEnv port("COBPLAT_EVENTLOG_PORT", std::to_string(receiver.udp_port()).c_str());
  setenv("@ZEV_MESSAGE", "ALL(127.0.0.1)", 1);
  Report report("Payroll", "month closed");
  EXPECT_EQ(COB_REPORT_EVENT(&report.record), 0);
  std::vector<std::string> lines = receiver.lines(1);
  ASSERT_EQ(lines.size(), 1u);
  // 14 is facility 1 times 8 plus severity 6.
  EXPECT_TRUE(lines[0].starts_with("<14>1 ")) << lines[0];  // user facility, information
  EXPECT_TRUE(lines[0].ends_with("|Payroll|3758096384|[event@32473 source=\"Payroll\" type=\"information\" "
                                 "category=\"0\"]|Payroll|information|0|3758096384|month closed|"))
      << lines[0];
  EXPECT_EQ(last_line(), "") << "not written locally";

  // A computer whose syslog cannot be reached: 99 with 1722, nothing written.
  setenv("@ZEV_MESSAGE", "EVENTLOG(HOST7.invalid)", 1);
  Report unreachable("S", "m");
  EXPECT_EQ(COB_REPORT_EVENT(&unreachable.record), 99);
  EXPECT_EQ(unreachable.record.detail, 1722);
  EXPECT_EQ(last_line(), "");
}

TEST_F(EventReportTest, TextsInTheProgramsCode) {
  // Shift-JIS (the default ANSI code page) and UTF-8, both turned to UTF-8.
  Report ansi("\x82\xA0", "\x83\x65\x83\x58\x83\x67");
  EXPECT_EQ(COB_REPORT_EVENT(&ansi.record), 0);
  // The log shows bytes outside ASCII as \xHH. The Shift-JIS pair 82 A0 is U+3042, which is E3 81
  // 82 in UTF-8.
  EXPECT_EQ(last_line(), "\\xE3\\x81\\x82|information|0|3758096384|\\xE3\\x83\\x86\\xE3\\x82\\xB9\\xE3\\x83\\x88|");
  // UTF-8 text comes through with its bytes unchanged.
  area_.code_set = CODE_SET_UNICODE;
  Report utf8("\xC3\xA9", "caf\xC3\xA9");
  EXPECT_EQ(COB_REPORT_EVENT(&utf8.record), 0);
  EXPECT_EQ(last_line(), "\\xC3\\xA9|information|0|3758096384|caf\\xC3\\xA9|");
}

TEST_F(EventReportTest, EbcdicProgramsDropTrailingAtSignsAndConvertThroughTheLibrary) {
  area_.code_set = CODE_SET_MAKER;
  pcb_->conversion_library_table = &table_;
  // The fill of at signs is dropped before conversion, but the one inside the message stays and
  // becomes a space, giving "onE two".
  Report report("src", "one@two", '@');
  EXPECT_EQ(COB_REPORT_EVENT(&report.record), 0);
  EXPECT_EQ(last_line(), "src|information|0|3758096384|onE two|");
  pcb_->conversion_library_table = nullptr;
  // The same record is sent again, so the only difference is the missing table.
  EXPECT_EQ(COB_REPORT_EVENT(&report.record), 99) << "no conversion library";
  EXPECT_NE(report.record.detail, 0);
}

TEST_F(EventReportTest, BadTextsGiveConversionErrors) {
  // A lone lead byte is no Shift-JIS text; bytes 0xFF are no UTF-8.
  Report lead("ok", "\x82");
  EXPECT_EQ(COB_REPORT_EVENT(&lead.record), 99);
  EXPECT_NE(lead.record.detail, 0);
  area_.code_set = CODE_SET_UNICODE;
  Report bad_source("\xFF\xFE", "m");
  bad_source.record.event_number = 1000;
  EXPECT_EQ(COB_REPORT_EVENT(&bad_source.record), 99) << "the source is converted before the number is checked";
  EXPECT_NE(bad_source.record.detail, 0);
  // No fill at all: the whole fields are the texts.
  Report full("", "");
  // With no fill and no terminator, the length can come only from the field sizes.
  std::memset(full.record.source, 'S', sizeof full.record.source);
  std::memset(full.record.message, 'M', sizeof full.record.message);
  EXPECT_EQ(COB_REPORT_EVENT(&full.record), 0);
  EXPECT_EQ(last_line(), std::string(256, 'S') + "|information|0|3758096384|" + std::string(1024, 'M') + "|");
  Report no_data("S", "m");
  // Four bytes of data are announced while the data pointer is still null.
  no_data.record.data_length = 4;
  EXPECT_EQ(COB_REPORT_EVENT(&no_data.record), 99);
}

TEST_F(EventReportTest, UnregisteredSourceGivesTheSystemError) {
  setenv("COBPLAT_FAULT", "event_source", 1);
  Report report("S", "m");
  EXPECT_EQ(COB_REPORT_EVENT(&report.record), 99);
  // Cleared here because this fixture's TearDown does not unset the fault.
  unsetenv("COBPLAT_FAULT");
  EXPECT_NE(report.record.detail, 0);
}

}  // namespace
