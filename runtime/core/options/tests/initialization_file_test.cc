// The runtime initialization file as the option load reads it: where it is
// found, its global lines and the program's sections, quotes, encodings and
// what the load exports from it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/core/tests/option_load_test.h"
#include "runtime/core/options/initialization_section_edit.h"
#include "testing/child_exit.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace {

using testing_support::ScopedEnv;
using testing_support::TempDir;

// Adds a direct table query to the load fixture, so a test can compare what the load stored in a
// table with what getenv shows after the export. The two can differ, because the tables stay
// separate and are merged only on export.
class InitializationFileTest : public OptionLoadTest {
 protected:
  // The result is the number of bytes copied, or negative when the key is absent, so the string is
  // built from the length and not from a terminator. A key with an empty value therefore gives "",
  // distinct from "<absent>".
  std::string look_up(int32_t table, const std::string& key) {
    char buffer[128];
    int32_t result = QTR1AENV(pcb_, OPTION_LOOKUP, key.data(), buffer, static_cast<int32_t>(key.size()),
                              sizeof buffer, table, 0);
    return result < 0 ? "<absent>" : std::string(buffer, static_cast<size_t>(result));
  }

  // Starts each test with the variable unset. The tests that load this key do not unset it
  // themselves, unlike the @ZEV_T_ names, which are unset by hand.
  ScopedEnv job_date_{"@ZEV_JOBDATE", nullptr};
};

TEST_F(InitializationFileTest, ProgramSectionOnlyInSingleThreadModeOrWhenAskedFor) {
  pcb_->single_thread = 0;
  load("[MAIN]\n@ZEV_JOBDATE=1\n");
  EXPECT_EQ(look_up(OPTION_TABLE_SECTION, "@ZEV_JOBDATE"), "<absent>");
  // Ends the store between loads, so that a value left by the previous file cannot answer the next
  // lookup.
  QTR1AENV(pcb_, OPTION_END, nullptr, nullptr, 0, 0, 0, 0);

  // Still outside single-thread mode: the global line alone makes the load read [MAIN], so the
  // lookup now finds 2.
  load("@ZEV_CBRFILE_SECTION=USE\n[MAIN]\n@ZEV_JOBDATE=2\n");
  EXPECT_EQ(look_up(OPTION_TABLE_SECTION, "@ZEV_JOBDATE"), "2");
  QTR1AENV(pcb_, OPTION_END, nullptr, nullptr, 0, 0, 0, 0);

  pcb_->single_thread = 1;
  load("[MAIN]\n@ZEV_JOBDATE=3\n");
  EXPECT_EQ(look_up(OPTION_TABLE_SECTION, "@ZEV_JOBDATE"), "3");
}

// Packs the accepted and rejected line forms into one file. The header "[ main ] trailing text"
// must still match the program MAIN: blanks inside the brackets, letter case and the text after
// the bracket do not count.
TEST_F(InitializationFileTest, LineFormsSectionsAndPrecedence) {
  pcb_->single_thread = 1;
  ScopedEnv inherited("@ZEV_T_ENV", "inherited");
  ScopedEnv both("@ZEV_T_BOTH", nullptr);
  // The last line has neither a value nor a line end, so the reader also meets a file that stops
  // right after the equals sign.
  load(" ; a comment\r\n"
       "@ZEV_T_BOTH = 1 \r\n"
       "@ZEV_T_ENV=file\r\n"
       "@ZEV_T_PATH=\"C:\\a b\\x.dat\"\r\n"
       "NO EQUALS SIGN\r\n"
       "=NO KEY\r\n"
       "[OTHER]\r\n"
       "@ZEV_T_OTHER=x\r\n"
       "[ main ] trailing text\r\n"
       "@ZEV_T_BOTH=2\r\n"
       "@ZEV_T_DUP=1\r\n"
       "@ZEV_T_DUP=2\r\n"
       "@ZEV_T_EMPTY=\r\n"
       "  ; comment inside\r\n"
       "@ZEV_T_SEMI=a;b\r\n"
       "[MAIN.ENTRY]\r\n"
       "ENTRYA=\"lib a.so\"\r\n"
       "ENTRYB='lib b.so'\r\n"
       "[MAIN]\r\n"
       "@ZEV_T_SECOND=only the first section counts\r\n"
       "@ZEV_T_LAST=");
  // The blanks around the key and the value are gone. The section's 2 does not overwrite the
  // global 1 in this table; it wins only in the environment, checked below.
  EXPECT_EQ(look_up(OPTION_TABLE_GLOBAL, "@ZEV_T_BOTH"), "1");
  EXPECT_EQ(look_up(OPTION_TABLE_GLOBAL, "NO EQUALS SIGN"), "<absent>");
  EXPECT_EQ(look_up(OPTION_TABLE_GLOBAL, "@ZEV_T_OTHER"), "<absent>");
  // Within the file the first of two equal keys stays, so 1 is kept and 2 ignored. This is the
  // opposite of OPTION_SET, which replaces the value.
  EXPECT_EQ(look_up(OPTION_TABLE_SECTION, "@ZEV_T_DUP"), "1");
  EXPECT_EQ(look_up(OPTION_TABLE_SECTION, "@ZEV_T_EMPTY"), "");
  // A semicolon starts a comment only as the first nonblank character of a line; inside a value it
  // is data.
  EXPECT_EQ(look_up(OPTION_TABLE_SECTION, "@ZEV_T_SEMI"), "a;b");
  // Once a [MAIN] section has been read, a later one with the same name adds nothing, not even
  // keys the first lacks.
  EXPECT_EQ(look_up(OPTION_TABLE_SECTION, "@ZEV_T_SECOND"), "<absent>");
  // Entry values lose a surrounding pair of double quotes by default, while single quotes stay
  // unless the quotation option is set, as the next test does.
  EXPECT_EQ(look_up(OPTION_TABLE_ENTRIES, "ENTRYA"), "lib a.so");
  EXPECT_EQ(look_up(OPTION_TABLE_ENTRIES, "ENTRYB"), "'lib b.so'");
  // The export: the program's section over the global lines, the file over
  // the inherited environment; quotes stay in the environment.
  EXPECT_STREQ(getenv("@ZEV_T_BOTH"), "2");
  EXPECT_STREQ(getenv("@ZEV_T_ENV"), "file");
  EXPECT_STREQ(getenv("@ZEV_T_PATH"), "\"C:\\a b\\x.dat\"");
  // Exported variables outlive the store and would be seen by later tests in the same process. The
  // two names not listed here that were exported are held by the ScopedEnv objects above.
  for (const char* name : {"@ZEV_T_PATH", "@ZEV_T_DUP", "@ZEV_T_EMPTY", "@ZEV_T_SEMI"}) unsetenv(name);
}

TEST_F(InitializationFileTest, QuotationFlagDropsQuotesFromTheProgramsValues) {
  pcb_->single_thread = 1;
  // The option covers the program's section and its entries but not the global lines. Only a
  // matching pair is removed: 'section' becomes section, while a value that opens with a double
  // quote and closes with a single one stays whole.
  load("@ZEV_CBRQUOTATION=LEAVE\n@ZEV_T_G=\"global\"\n[MAIN]\n@ZEV_T_S='section'\n@ZEV_T_M=\"mixed'\n"
       "[MAIN.ENTRY]\nENTRYB='lib b.so'\n");
  EXPECT_EQ(look_up(OPTION_TABLE_GLOBAL, "@ZEV_T_G"), "\"global\"");
  EXPECT_EQ(look_up(OPTION_TABLE_SECTION, "@ZEV_T_S"), "section");
  EXPECT_EQ(look_up(OPTION_TABLE_SECTION, "@ZEV_T_M"), "\"mixed'");
  EXPECT_EQ(look_up(OPTION_TABLE_ENTRIES, "ENTRYB"), "lib b.so");
  for (const char* name : {"@ZEV_CBRQUOTATION", "@ZEV_T_G", "@ZEV_T_S", "@ZEV_T_M"}) unsetenv(name);
}

// Section names fold only the ASCII letters. The program name is U+00C4 followed by BC, in UTF-8
// C3 84 42 43; the header with C3 A4 does not match, though it is the same letter in lower case,
// while C3 84 followed by "bc" does.
TEST_F(InitializationFileTest, Utf8FileMatchesSectionNamesByTheirBytes) {
  pcb_->single_thread = 1;
  char16_t name[] = u"\u00C4BC";
  // Only the pointer is stored, so the array has to outlive the load.
  rcb_->first_program_name = name;
  // The leading EF BB BF marks the file as UTF-8. The literals are split before "BC" and "bc"
  // because those letters are hex digits and would otherwise be taken into the escape.
  load("\xEF\xBB\xBF[\xC3\xA4" "BC]\n@ZEV_T_LOWER=1\n[\xC3\x84" "bc]\n@ZEV_T_UPPER=\xE6\x97\xA5\n");
  EXPECT_EQ(look_up(OPTION_TABLE_SECTION, "@ZEV_T_LOWER"), "<absent>");
  EXPECT_EQ(look_up(OPTION_TABLE_SECTION, "@ZEV_T_UPPER"), "\xE6\x97\xA5");
  unsetenv("@ZEV_T_UPPER");
}

TEST_F(InitializationFileTest, AnsiFileIsReadThroughTheCodePage) {
  pcb_->single_thread = 1;
  load("@ZEV_T_SJIS=\x93\xFA\x96\x7B\n");  // 日本 in Shift-JIS
  // The table holds UTF-8 whatever the file's encoding: the four bytes 93 FA 96 7B come back as
  // six.
  EXPECT_EQ(look_up(OPTION_TABLE_GLOBAL, "@ZEV_T_SJIS"), "\xE6\x97\xA5\xE6\x9C\xAC");
  unsetenv("@ZEV_T_SJIS");
}

TEST_F(InitializationFileTest, LinesThatDoNotConvertAreReportedOnceAndSkipped) {
  using namespace std::string_literals;
  pcb_->single_thread = 1;
  std::string boxes = dir_.file("skipped.txt");
  // Messages go to this file, which lets the test search and count them.
  ScopedEnv box("COBPLAT_MSGBOX_FILE", boxes.c_str());
  struct Case {
    std::string contents;
    std::vector<int> skipped_lines;
  } cases[] = {
      {"\xEF\xBB\xBF@ZEV_T_GOOD1=1\n@ZEV_T_BAD\xC3=2\n[MAIN]\n@ZEV_T_BADV=x\xED\xA0\x80\n@ZEV_T_N\0UL=4\n"
       "@ZEV_T_GOOD2=5\n"s,
       {2, 4, 5}},
      {"@ZEV_T_GOOD1=1\n[MAIN]\n@ZEV_T_N\0UL=4\r\n@ZEV_T_GOOD2=5\n"s, {3}},
  };
  for (const Case& c : cases) {
    // Without this the second case would also count the reports of the first.
    std::remove(boxes.c_str());
    load(c.contents, "skipping.zev");
    // The other lines still load and reach the environment.
    EXPECT_STREQ(getenv("@ZEV_T_GOOD1"), "1");
    EXPECT_STREQ(getenv("@ZEV_T_GOOD2"), "5");
    std::string report = testing_support::read_file(boxes);
    std::string message = "QTR0086I-W A TEXT CANNOT BE CONVERTED. FILE=" + path_ + " LINE=";
    for (int line : c.skipped_lines) {
      EXPECT_NE(report.find(message + std::to_string(line)), std::string::npos) << report;
    }
    // The searches above would also pass if a line were reported twice or a good line reported as
    // well. The total rules both out: three reports in the first case, one in the second.
    size_t reports = 0;
    for (size_t at = report.find("QTR0086"); at != std::string::npos; at = report.find("QTR0086", at + 1)) ++reports;
    EXPECT_EQ(reports, c.skipped_lines.size()) << "each line once, no other: " << report;
    QTR1AENV(pcb_, OPTION_END, nullptr, nullptr, 0, 0, 0, 0);
    for (const char* name : {"@ZEV_T_GOOD1", "@ZEV_T_GOOD2"}) unsetenv(name);
  }
}

TEST_F(InitializationFileTest, FileNamedByTheEnvironmentAndReported) {
  pcb_->single_thread = 1;
  std::string path = dir_.file("named by env.zev");
  std::ofstream(path) << "@ZEV_CBRINFO=YES\n[MAIN]\n@ZEV_T_X=1\n";
  // Leading blanks and the surrounding double quotes are not part of the name, while the blanks
  // inside the quotes are. The path kept in the control block must be the bare one.
  std::string value = "  \"" + path + "\"";
  ScopedEnv named("@ZEV_CBRFILE", value.c_str());
  std::string boxes = dir_.file("boxes.txt");
  ScopedEnv box("COBPLAT_MSGBOX_FILE", boxes.c_str());
  // Calls the service directly instead of the fixture's load(), so that the file is found through
  // @ZEV_CBRFILE.
  QTR1AENV(pcb_, OPTION_LOAD, nullptr, nullptr, 0, 0, 0, 0);
  EXPECT_EQ(look_up(OPTION_TABLE_SECTION, "@ZEV_T_X"), "1");
  // Asserted rather than expected, since building a std::string from a null pointer on the next
  // line would be undefined.
  ASSERT_NE(pcb_->initialization_file, nullptr);
  EXPECT_EQ(std::string(pcb_->initialization_file), path);
  // The version is empty: this build carries no version resource.
  EXPECT_THAT(testing_support::read_file(boxes),
              testing::HasSubstr("QTR0070I-I THE RUN USES THIS RUN-TIME INITIALIZATION FILE. "
                                 "VERSION= MODE=SINGLE FILE=" + path + " SECTION=MAIN [PID:"));
  for (const char* name : {"@ZEV_CBRINFO", "@ZEV_T_X"}) unsetenv(name);
}

// Works on text alone, without a load. The given lines replace the whole body of the section and
// not just equal keys: G=1 and G2=2 become the single line G=9, while the comment above them
// stays.
TEST(InitializationSectionEditTest, ReplacesInsertsAppendsAndRemoves) {
  struct Case {
    const char* file;
    // Matched without regard to case or inner blanks, and the header is rewritten as given: "[
    // main ]" becomes "[MAIN]". A name the file lacks is appended as a new section.
    const char* section;  // null: the global lines
    // An empty list removes the section together with its header.
    std::vector<std::string> lines;
    // A blank line separates the edited part from a section that follows, but none is added at the
    // end of the file. Trailing 0x1A bytes are dropped before a section is appended, or the new
    // text would stand behind them.
    std::string expected;
  } cases[] = {
      {"[MAIN]\r\nA=1\r\n", nullptr, {"X=1"}, "X=1\r\n\r\n[MAIN]\r\nA=1\r\n"},
      {"; c\r\nG=1\r\nG2=2\r\n[S]\r\nK=v\r\n", nullptr, {"G=9"}, "; c\r\nG=9\r\n\r\n[S]\r\nK=v\r\n"},
      {"", nullptr, {"A=1"}, "A=1\r\n"},
      {"G=1\r\n[ main ]\r\nA=1\r\n[OTHER]\r\nB=2\r\n", "MAIN", {"A=2", "C=3"},
       "G=1\r\n[MAIN]\r\nA=2\r\nC=3\r\n\r\n[OTHER]\r\nB=2\r\n"},
      {"[MAIN]\r\nA=1\r\n", "MAIN", {"A=2"}, "[MAIN]\r\nA=2\r\n"},
      {"G=1\r\n\x1A\x1A", "NEW", {"K=v"}, "G=1\r\n\r\n[NEW]\r\nK=v\r\n"},
      {"G=1\r\n[MAIN]\r\nA=1\r\n[O]\r\nB=2\r\n", "MAIN", {}, "G=1\r\n\r\n[O]\r\nB=2\r\n"},
  };
  for (const auto& c : cases) {
    // An empty optional selects the global lines. The null has to be tested first, as it cannot be
    // turned into a string.
    std::optional<std::string> section;
    if (c.section) section = c.section;
    EXPECT_EQ(runcore::rewritten_initialization_file(c.file, section, c.lines), c.expected) << c.file;
  }
}

using InitializationFileDeathTest = InitializationFileTest;

TEST_F(InitializationFileDeathTest, Utf16FileAndMissingFolderEndTheRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  testing_support::end_forked_children_at_once();
  // The explicit length 6 keeps the zero bytes: FF FE is the UTF-16 little-endian mark, followed
  // by two characters of two bytes each. Such a file ends the run instead of being converted.
  EXPECT_EXIT(load(std::string("\xFF\xFE@\0Z\0", 6), "wide.zev"), testing::ExitedWithCode(255),
              "QTR0061I-U .*FILE=.*wide.zev");
  // The run ends, saying which file it could not read and why.
  std::string missing = dir_.file("no such folder/QRVAN85.ZEV");
  // Both calls belong inside the statement, since it runs in the child and the parent's control
  // block stays unnamed and unloaded. A missing folder is fatal, whereas a missing file in an
  // existing folder only warns, as the next test shows.
  EXPECT_EXIT(
      {
        QTR1AENV(pcb_, OPTION_NAME_INITIALIZATION_FILE, missing.data(), nullptr, static_cast<int32_t>(missing.size()),
                 0, 0, 0);
        QTR1AENV(pcb_, OPTION_LOAD, nullptr, nullptr, 0, 0, 0, 0);
      },
      testing::ExitedWithCode(255),
      // The threadsafe style runs the test again in the child, in a folder of its own.
      "QTR0062I-U THE RUN-TIME INITIALIZATION FILE CANNOT BE READ\\..*FILE=/.*/no such folder/QRVAN85\\.ZEV "
      "REASON=No such file or directory");
}

// A named file that cannot be read is reported with its path and the
// system's reason; the run goes on without its options.
TEST_F(InitializationFileTest, UnreadableNamedFileIsReportedAndTheRunGoesOn) {
  std::string boxes = dir_.file("boxes.txt");
  ScopedEnv box("COBPLAT_MSGBOX_FILE", boxes.c_str());
  // A directory under the file's name gives a path that exists but cannot be read as a file, hence
  // a reason other than a missing file.
  std::filesystem::create_directories(dir_.file("a folder.zev"));
  struct Case {
    std::string path, reason;
  } cases[] = {{dir_.file("absent.zev"), "No such file or directory"}, {dir_.file("a folder.zev"), "Is a directory"}};
  for (const Case& c : cases) {
    std::remove(boxes.c_str());
    QTR1AENV(pcb_, OPTION_NAME_INITIALIZATION_FILE, c.path.data(), nullptr, static_cast<int32_t>(c.path.size()), 0,
             0, 0);
    // The load still reports success, so a caller learns of the unreadable file only from the
    // message.
    EXPECT_EQ(QTR1AENV(pcb_, OPTION_LOAD, nullptr, nullptr, 0, 0, 0, 0), 0);
    EXPECT_THAT(testing_support::read_file(boxes),
                testing::HasSubstr("QTR0062I-W THE RUN-TIME INITIALIZATION FILE CANNOT BE READ. CHECK THE FILE NAME, "
                                   "ITS FOLDER AND ITS ACCESS RIGHTS. FILE=" + c.path + " REASON=" + c.reason));
    QTR1AENV(pcb_, OPTION_END, nullptr, nullptr, 0, 0, 0, 0);
  }
  // No file beside the program and none named: nothing to say.
  std::remove(boxes.c_str());
  QTR1AENV(pcb_, OPTION_LOAD, nullptr, nullptr, 0, 0, 0, 0);
  EXPECT_EQ(testing_support::read_file(boxes).find("QTR0062"), std::string::npos);
}

// A line that is no key=value line and a value its option does not take
// (values compare exactly) are each warned about once, with the file, the
// line and the key; the other lines load and the run goes on.
TEST_F(InitializationFileTest, BadLinesAndValuesAreWarnedOnceEach) {
  pcb_->single_thread = 1;
  std::string boxes = dir_.file("boxes.txt");
  ScopedEnv box("COBPLAT_MSGBOX_FILE", boxes.c_str());
  load("@ZEV_GWA_REUSE=yes\r\nNO EQUALS SIGN\r\n=NO KEY\r\n; a comment\r\n\r\n@ZEV_T_FINE=1\r\n"
       "[MAIN]\r\n@ZEV_THREAD_TIMEOUT=10s\r\n@ZEV_CBRINFO=NO\r\n@ZEV_MESS_LEVEL_CONSOLE=\"W\"\r\n"
       "@ZEV_CODE_SET=UTF-8\r\n",
       "bad lines.zev");
  EXPECT_EQ(look_up(OPTION_TABLE_GLOBAL, "@ZEV_T_FINE"), "1");
  EXPECT_EQ(look_up(OPTION_TABLE_GLOBAL, "@ZEV_GWA_REUSE"), "yes") << "kept as written; its readers ignore it";
  std::string report = testing_support::read_file(boxes);
  std::string at = "FILE=" + path_ + " LINE=";
  // In "TEXT==NO KEY" the first equals sign belongs to the message and the second to the reported
  // line.
  const std::string expected[] = {
      "QTR0074I-W A RUN-TIME OPTION HAS A VALUE IT DOES NOT TAKE, SO THE OPTION KEEPS ITS DEFAULT. VALUES ARE "
      "COMPARED EXACTLY, IN UPPER CASE. " + at + "1 KEY=@ZEV_GWA_REUSE VALUE=yes",
      "QTR0073I-W A LINE OF A SETTINGS FILE IS NOT A KEY=VALUE LINE AND IS IGNORED. " + at + "2 TEXT=NO EQUALS SIGN",
      "QTR0073I-W A LINE OF A SETTINGS FILE IS NOT A KEY=VALUE LINE AND IS IGNORED. " + at + "3 TEXT==NO KEY",
      at + "8 KEY=@ZEV_THREAD_TIMEOUT VALUE=10s",
  };
  for (const std::string& line : expected) EXPECT_THAT(report, testing::HasSubstr(line));
  // The prefix takes in QTR0073 and QTR0074 alike, two of each. It would also count the QTR0070
  // notice, which @ZEV_CBRINFO=YES brings in another test.
  size_t warnings = 0;
  for (size_t found = report.find("QTR007"); found != std::string::npos; found = report.find("QTR007", found + 1)) {
    ++warnings;
  }
  EXPECT_EQ(warnings, 4u) << "each once, none for good values: " << report;
  for (const char* name : {"@ZEV_GWA_REUSE", "@ZEV_T_FINE", "@ZEV_THREAD_TIMEOUT", "@ZEV_CBRINFO",
                           "@ZEV_MESS_LEVEL_CONSOLE", "@ZEV_CODE_SET"}) {
    unsetenv(name);
  }
}

}  // namespace

namespace {

// The program entry information file that @ZEV_ENTRYFILE names, read by the
// same load after the initialization file.
TEST_F(InitializationFileTest, ProgramEntryFileSectionsAndPrecedence) {
  pcb_->single_thread = 1;
  std::string entries = dir_.file("entries.inf");
  // SUBA, SUBB and the doubled DEPOSIT each have two candidates, which makes the order of
  // precedence visible: initialization file, then [MAIN.ENTRY], then [ENTRY], and for methods the
  // first section of a class.
  std::ofstream(entries, std::ios::binary)
      << "; entries\n[ENTRY]\nSUBA = entry.dll\nSUBB=entry-section.dll\nsubc = lower.dll\n"
         "[MAIN.ENTRY]\nSUBB = program-section.dll\nSUBD = \"quoted.dll\"\n"
         "[CLASS]\nACCOUNT = classes.dll\n"
         "[ACCOUNT.method]\nDEPOSIT = methods.dll\nWITHDRAW=\n"
         "[ACCOUNT.METHOD]\nDEPOSIT = second-section.dll\n"
         "[LEDGER.METHOD ]\nPOST = blank-header.dll\n"
         "[.METHOD]\nPOST = no-class.dll\n";
  ScopedEnv file("@ZEV_ENTRYFILE", entries.c_str());
  load("[MAIN.ENTRY]\nSUBA = from-initialization-file.dll\n");
  EXPECT_EQ(look_up(OPTION_TABLE_ENTRIES, "SUBA"), "from-initialization-file.dll");
  // The program's own section wins although [ENTRY] comes earlier in the file, so precedence does
  // not follow file order here.
  EXPECT_EQ(look_up(OPTION_TABLE_ENTRIES, "SUBB"), "program-section.dll");
  EXPECT_EQ(look_up(OPTION_TABLE_ENTRIES, "SUBD"), "quoted.dll");
  EXPECT_EQ(look_up(OPTION_TABLE_ENTRIES, "SUBC"), "<absent>") << "exact comparison";
  EXPECT_EQ(look_up(OPTION_TABLE_CLASSES, "ACCOUNT"), "classes.dll");
  // The key joins the class from the header and the method from the line with a period. The word
  // after the period in the header matches in either case, but not with a blank behind it, as the
  // LEDGER section shows.
  EXPECT_EQ(look_up(OPTION_TABLE_METHODS, "ACCOUNT.DEPOSIT"), "methods.dll") << "the first section of a class";
  EXPECT_EQ(look_up(OPTION_TABLE_METHODS, "LEDGER.POST"), "<absent>") << "a blank before ']'";
  char16_t value[64];
  // The wide call takes the key and buffer sizes in bytes but returns the length in UTF-16 units,
  // so "methods.dll" gives 11 and not 22.
  auto get_method = [&](std::u16string name) {
    return QTR1AENW(pcb_, OPTION_GET, name.data(), value, static_cast<int32_t>(name.size() * 2), sizeof value,
                    OPTION_TABLE_METHODS, 0);
  };
  EXPECT_EQ(get_method(u"ACCOUNT.DEPOSIT"), 11);
  EXPECT_LT(get_method(u"ACCOUNTDEPOSIT"), 0) << "no period";
  EXPECT_LT(get_method(u"ACCOUNT.WITHDRAW"), 0) << "an empty method value is absent";
  QTR1AENV(pcb_, OPTION_END, nullptr, nullptr, 0, 0, 0, 0);

  // Entry names without regard to case when the initialization file asks.
  load("@ZEV_PGMENTRYINF_CASE=EQUIVALENCE\n");
  // @ZEV_ENTRYFILE is still set, so the second load reads the same entries; the key written as
  // subc now answers to SUBC.
  EXPECT_EQ(look_up(OPTION_TABLE_ENTRIES, "SUBC"), "lower.dll");
  unsetenv("@ZEV_PGMENTRYINF_CASE");
}

}  // namespace
