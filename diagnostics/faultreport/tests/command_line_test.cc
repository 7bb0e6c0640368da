// The command line: the scanner's fault codes and words, the switches'
// values and modes through the main flow, and faulty words through the
// real program's message boxes.
#include <unistd.h>

#include <string>
#include <vector>

#include "diagnostics/faultreport/options/option_scanner.h"
#include "diagnostics/faultreport/options/snap_options.h"
#include "diagnostics/faultreport/run/main_flow.h"
#include "diagnostics/faultreport/support/text_conversion.h"
#include "diagnostics/faultreport/tests/report_fixture.h"

namespace faultreport {
namespace {

using testing::ReportFixture;

// Two entries as the program's table has them: -p keeps its first value, -r
// its last; -!a takes none; -l's value is optional.
struct SmallTable {
  char16_t p[5] = {};
  char16_t r[5] = {};
  char16_t l[5] = {};
  std::vector<OptionEntry> entries{
      {{u"-p", u"-P", u"/p"}, kValueRequired, 0, 5, p},
      {{u"-r", u"/r"}, kValueRequired | kLaterValueWins, 0, 5, r},
      {{u"-!a"}, kSwitchOnly, 0, 1, nullptr},
      {{u"-l"}, kValueOptional | kLaterValueWins, 0, 5, l},
  };
};

TEST(OptionScannerTest, FaultCodesNameTheirWords) {
  struct Case {
    std::u16string text;
    ScanFault fault;
    std::u16string word;
  };
  const Case cases[] = {
      {u"-p12 -x1 -r 1", ScanFault::kNotASwitch, u"-x1"},
      {u"\"a b\" -p1", ScanFault::kNotASwitch, u"\"a b\""},
      {u"-!ax -p1", ScanFault::kGluedText, u"-!ax"},
      {u"-p -r 5", ScanFault::kMissingValue, u"-p"},
      {u"-r", ScanFault::kMissingValue, u"-r"},
      {u"-p 12345", ScanFault::kValueTooLong, u"12345"},
      {u"-r \"ab cd\" -p1", ScanFault::kValueTooLong, u"\"ab cd\""},
      {u"-r \"ab c -p 1", ScanFault::kUnclosedQuote, u"\"ab c -p 1"},
      {u"  -p1 -!a -l", ScanFault::kEnd, u""},
      // A switch written with '/' alone, in a value's place, is the switch.
      {u"-r /p 1", ScanFault::kMissingValue, u"-r"},
      {u"-r/p", ScanFault::kMissingValue, u"-r/p"},
  };
  for (const Case& c : cases) {
    SmallTable table;
    ScanResult result = scan_options(c.text, table.entries);
    EXPECT_EQ(result.fault, c.fault) << utf8_of(c.text);
    EXPECT_EQ(c.text.substr(result.word_start, result.word_length), c.word) << utf8_of(c.text);
  }
}

TEST(OptionScannerTest, ValuesGluedQuotedRepeatedAndAtCapacity) {
  SmallTable table;
  EXPECT_EQ(scan_options(u"-P1234 -p 99 -r\"a b\" -r \"c d\" -l -!a", table.entries).fault, ScanFault::kEnd);
  EXPECT_EQ(std::u16string(table.p), u"1234");  // the first value stays
  EXPECT_EQ(std::u16string(table.r), u"c d");   // the last one counts, without its quotes
  EXPECT_EQ(table.entries[3].found, 1);         // -l before another switch: found without value
  EXPECT_EQ(std::u16string(table.l), u"");

  SmallTable spaced;
  EXPECT_EQ(scan_options(u"-p 1234", spaced.entries).fault, ScanFault::kEnd);
  EXPECT_EQ(std::u16string(spaced.p), u"1234");  // capacity 5: four characters fit
}

// An absolute path in a value's place is a path, even where it begins
// with a switch's '/' spelling (/run begins with /r, /p1 with /p).
TEST(OptionScannerTest, AnAbsolutePathValueIsAPath) {
  SmallTable table;
  EXPECT_EQ(scan_options(u"-p /p1 -r /run -l /r/x", table.entries).fault, ScanFault::kEnd);
  EXPECT_EQ(std::u16string(table.p), u"/p1");
  EXPECT_EQ(std::u16string(table.r), u"/run");
  EXPECT_EQ(std::u16string(table.l), u"/r/x");
  SmallTable glued;
  EXPECT_EQ(scan_options(u"-r/run /p 12", glued.entries).fault, ScanFault::kEnd);
  EXPECT_EQ(std::u16string(glued.r), u"/run");
  EXPECT_EQ(std::u16string(glued.p), u"12");
}

TEST(OptionScannerTest, HeapRefusalDuringTheScanIsAShortage) {
  testing_support::ScopedEnv refuse("COBPLAT_FAULT", "heap_allocate");
  ReportState system;
  SnapOptions options;
  EXPECT_FALSE(parse_command_line(u" -p 5 -e 3", system, options));
  EXPECT_EQ(options.process_id, 0u);
}

TEST(OptionScannerTest, ProgramNameIsSkipped) {
  EXPECT_EQ(skip_program_name(u"\"/opt/my tools/faultreport\" -p 1"), u" -p 1");
  EXPECT_EQ(skip_program_name(u"faultreport\t-p 1"), u"\t-p 1");
  EXPECT_EQ(skip_program_name(u"\"unclosed -p 1"), u"");
}

// The state a run leaves for its snapshot, caught by a snapshot step.
ReportState captured;
SnapshotOutcome capture_state() {
  captured = report_state();
  return {};
}
void no_step() {}

class SwitchValuesTest : public ReportFixture {
 protected:
  ReportState run(const std::string& arguments) {
    captured = ReportState{};
    captured.process_id = 0xFFFFFFFF;  // marks a run that never reached the snapshot
    testing_support::ScopedEnv yes("COBPLAT_MSGBOX_ANSWER", "YES");
    run_fault_report(utf16_of("faultreport " + arguments), {&capture_state, &no_step, &no_step});
    return captured;
  }
};

TEST_F(SwitchValuesTest, ValuesFollowTheirRules) {
  struct Case {
    std::string arguments;
    uint32_t process_id, detail, parameters, stack, watch_size;
    DumpMode dump;
  };
  const Case cases[] = {
      {"-p 0x1A2B -e 1", 6699, 2, 8, 2, 4, DumpMode::kYes},
      {"-P6699 -e 1 -p 7", 6699, 2, 8, 2, 4, DumpMode::kYes},
      {"-p 1 -e 1 -i 7", 1, 2, 8, 2, 4, DumpMode::kYes},
      {"-p 1 -e 1 -i 1 -i 5x", 1, 2, 8, 2, 4, DumpMode::kYes},  // the last value counts, and is ignored
      {"-p 1 -e 1 -i 1", 1, 1, 8, 2, 4, DumpMode::kYes},
      {"-p 1 -e 1 -i 25 -t 0 -s 05", 1, 2, 8, 0, 4, DumpMode::kYes},
      {"-p 1 -e 1 /I0 /T40 /S0", 1, 0, 16, 0, 4, DumpMode::kYes},
      {"-p 1 -e 1 -t -3 -s 12", 1, 2, 8, 12, 4, DumpMode::kYes},
      {"-p 1 -e 1 -d all -d No", 1, 2, 8, 2, 4, DumpMode::kNo},
      {"-p 1 -e 1 -d maybe", 1, 2, 8, 2, 4, DumpMode::kYes},
      {"-p 1 -e 1 -!a -w 7ffe0000,6", 1, 2, 8, 2, 8, DumpMode::kYes},
      {"-p 1 -e 1 -!a -w 1000,2", 1, 2, 8, 2, 4, DumpMode::kYes},
      {"-p 1 -e 1 -!a -w 1000,99", 1, 2, 8, 2, 16, DumpMode::kYes},
      {"-p 1 -e 1 -!a -w 1000", 1, 2, 8, 2, 4, DumpMode::kYes},
  };
  for (const Case& c : cases) {
    ReportState state = run(c.arguments);
    EXPECT_EQ(state.process_id, c.process_id) << c.arguments;
    EXPECT_EQ(state.dump_mode, c.dump) << c.arguments;
    if (state.watch_mode) {
      EXPECT_EQ(state.watch_size, c.watch_size) << c.arguments;
      continue;
    }
    EXPECT_EQ(state.detail_level, c.detail) << c.arguments;
    EXPECT_EQ(state.parameter_count, c.parameters) << c.arguments;
    EXPECT_EQ(state.stack_dump_size, c.stack) << c.arguments;
  }
  EXPECT_NE(boxes().find("'maybe'"), std::string::npos);
}

// Report folders under /tmp, /srv, /opt, /etc and /run, written as they
// come from the fault hook (its quotes are gone by then).
TEST_F(SwitchValuesTest, ReportFoldersOfTheSystemsFoldersAreTaken) {
  for (const std::string folder : {"/tmp/reports", "/srv/r", "/opt/r", "/etc/r", "/run/r"}) {
    ReportState state = run("-p 1 -e 2 -!a -w 10,4 -r " + folder + " -t 3");
    EXPECT_EQ(state.report_folder, folder);
    state = run("-p 1 -e 2 -!a -w 10,4 -r \"" + folder + "\" -t 3");
    EXPECT_EQ(state.report_folder, folder);
  }
  EXPECT_EQ(boxes().find("INVALID"), std::string::npos) << boxes();
}

TEST_F(SwitchValuesTest, ModesAndChannels) {
  ReportState watch = run("-p 1 -e 2 -!a -w 10,4 -l host -r folder");
  EXPECT_TRUE(watch.watch_mode);
  EXPECT_EQ(watch.watch_address, 0x10u);
  EXPECT_FALSE(watch.event_log);  // no channels in the watch mode
  EXPECT_EQ(watch.report_folder, "folder");

  ReportState hanging = run("-p 1 -l -m pc");
  EXPECT_TRUE(hanging.no_response_mode);
  EXPECT_FALSE(hanging.event_log);

  ReportState local_log = run("-p 1 -e 2 -l -m pc");
  EXPECT_TRUE(local_log.event_log);
  EXPECT_EQ(local_log.event_log_computer, "");
  EXPECT_FALSE(local_log.messenger);  // version 6 and later have no messenger

  {
    testing_support::ScopedEnv other_family("COBPLAT_OS_VERSION", "9x:4.10");
    ReportState other = run("-p 1 -e 2 -l pc -m pc");
    EXPECT_FALSE(other.event_log);  // both are NT's
    EXPECT_FALSE(other.messenger);
  }
  testing_support::ScopedEnv old_system("COBPLAT_OS_VERSION", "5.1.2600");
  ReportState messenger = run("-p 1 -e 2 -m \"pc 7\" -!c -o dumps -!f ERR.TXT");
  EXPECT_TRUE(messenger.messenger);
  EXPECT_EQ(messenger.messenger_computer, "pc 7");
  EXPECT_TRUE(messenger.continue_run);
  EXPECT_EQ(messenger.dump_folder, "dumps");
  EXPECT_EQ(messenger.report_file_name, "ERR.TXT");
}

TEST_F(SwitchValuesTest, NoResponseRunAsksFirst) {
  testing_support::ScopedEnv no("COBPLAT_MSGBOX_ANSWERS", "NO");
  captured = ReportState{};
  run_fault_report(u"faultreport -p 44", {&capture_state, &no_step, &no_step});
  EXPECT_EQ(captured.process_id, 0u);  // the snapshot never ran
  EXPECT_NE(boxes().find("|warning|topmost|WARNING: Diagnosing this process"), std::string::npos);
}

TEST_F(SwitchValuesTest, AttachWithoutAreaSignalsTheEventAndEnds) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  captured = ReportState{};
  std::string line = "faultreport -p 5 -e " + std::to_string(ends[1]) + " -!a";
  EXPECT_EQ(run_fault_report(utf16_of(line), {&capture_state, &no_step, &no_step}), 0);
  uint64_t signalled = 0;
  EXPECT_EQ(read(ends[0], &signalled, sizeof signalled), static_cast<ssize_t>(sizeof signalled));
  EXPECT_EQ(signalled, 1u);
  EXPECT_EQ(captured.process_id, 0u);  // no snapshot
  close(ends[0]);
  close(ends[1]);
}

TEST_F(ReportFixture, FaultyWordsAreReportedByTheProgram) {
  std::string long_value(256, '7');  // -i holds 255 characters
  int exit_code = run_program("-x /P -!ax -e 5 -p -i " + long_value + " -i 1 -r \"open -d no");
  EXPECT_EQ(exit_code, 0);  // no process id was understood: the list mode
  std::string shown = boxes();
  EXPECT_NE(shown.find("COBOL ERROR REPORT|information|topmost|QTW0003I-W THE START PARAMETER OF THE COBOL ERROR "
                       "REPORT IS INVALID. '-x'\r\n"),
            std::string::npos);
  // One box per word, in the order of the line: faults 1, 3, 2, 3, 4 and 5.
  size_t at = 0;
  const std::string words[] = {"'-x'", "'/P'", "'-!ax'", "'-p'", "'" + long_value + "'", "'\"open -d no'"};
  for (const std::string& word : words) {
    at = shown.find("INVALID. " + word + "\r\n", at);
    ASSERT_NE(at, std::string::npos) << word;
  }
}

TEST_F(ReportFixture, WatchWordIsNotReportedInAttachMode) {
  run_program("-p 5 -!a -w");
  std::string shown = boxes();
  EXPECT_EQ(shown.find("'-w'"), std::string::npos);
  EXPECT_NE(shown.find("|error|topmost|QTW0012I-U THE ADDRESS OF THE WATCH AREA IS NOT SPECIFIED."), std::string::npos);
  EXPECT_EQ(shown.find("QTW0006I-U"), std::string::npos);  // nothing else happens
}

TEST_F(ReportFixture, NonAsciiWordsKeepTheirCharacters) {
  run_program("-é -r \"給与\" -x給");
  EXPECT_NE(boxes().find("'-é'"), std::string::npos);
  EXPECT_NE(boxes().find("'-x給'"), std::string::npos);
}

}  // namespace
}  // namespace faultreport
