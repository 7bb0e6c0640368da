// The message service as compiled programs and the other libraries reach
// it: the text it forms, the filters and each destination. Message boxes
// are read from the platform's box file; the other libraries are recording
// fakes put into the vector (the fixture restores it).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "runtime/core/debugger/debugger_requests.h"
#include "runtime/core/tests/core_test_fixture.h"
#include "runtime/core/tests/fake_faulthook.h"
#include "platform/os/libraries/dynamic_library.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/tree_paths.h"
#include "testing/temp_dir.h"

namespace {

using testing::HasSubstr;
using testing::MatchesRegex;
using testing::StartsWith;
using testing_support::read_file;
using testing_support::ScopedEnv;
using testing_support::TempDir;

// Calls the message entry points directly and checks what each destination receives. A test sets
// environment variables for its own scope, puts a fake into the vector where another library would
// be called, sends messages and then reads the box file, standard error or the fake's record. The
// fakes share the globals recorded and active_area, which the fixture resets before each test. The
// tests go from the text itself through filters, shortening and location to the files, logs, hook,
// trace and debugger. The last test runs a program image instead, to check the recorded source
// line.
constexpr const char* kTime = "[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} ";
// The leading blank is part of the process text, so two blanks come before it where a fallback
// text adds its own separator.
constexpr const char* kProcess = " \\[PID:[0-9A-F]{8} TID:[0-9A-F]{8}\\]";

// A COBOL program active on the thread, as QTR0RTNA reports it.
PROGRAM_CONTROL_AREA active_area{};
// The return address 0x1004 makes the reported address 00001000, four bytes less. The caller may
// pass no place for the area.
uintptr_t program_at(RCB* /*rcb*/, PROGRAM_CONTROL_AREA** out) {
  if (out) *out = &active_area;
  return 0x1004;
}

// Recording fakes of other libraries' vector entries.
struct Recorded {
  int calls = 0;
  std::vector<intptr_t> arguments;
  std::string text;
  std::u16string wide;
  std::u16string server;
};
// Global because the vector's entries are plain function pointers and carry no object of their
// own.
Recorded recorded;

intptr_t record_external_log(intptr_t rcb, intptr_t function, intptr_t text, intptr_t level, intptr_t, intptr_t,
                             intptr_t, intptr_t) {
  ++recorded.calls;
  recorded.arguments = {rcb, function, level};
  // Copied during the call, so the test does not depend on how long the caller keeps its text.
  recorded.text = reinterpret_cast<const char*>(text);
  return 0;
}

intptr_t record_event(intptr_t, intptr_t, intptr_t request, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
  auto* event = reinterpret_cast<const EVENT_REQUEST*>(request);
  ++recorded.calls;
  recorded.wide = event->message_text;
  // A missing server is recorded as "(none)", which the cases can compare like a name.
  recorded.server = event->server ? event->server : u"(none)";
  recorded.arguments = {event->string_count};
  return 0;
}

intptr_t record_trace(intptr_t, intptr_t function, intptr_t record, intptr_t, intptr_t, intptr_t, intptr_t,
                      intptr_t) {
  auto* line = reinterpret_cast<const TRACE_TEXT_RECORD*>(record);
  ++recorded.calls;
  recorded.arguments = {function, line->kind_1, line->kind_2, line->byte_length};
  // The record counts bytes, while the string is built from UTF-16 units, hence the halving.
  recorded.wide = std::u16string(line->text, line->byte_length / 2);
  return 0;
}

intptr_t source_line_120(intptr_t, intptr_t, intptr_t record, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
  auto* line = reinterpret_cast<uint16_t*>(record);
  // The text starts right after the two-byte length, at byte 2 of the record that source_line
  // offers.
  std::memcpy(line + 1, "120", 3);
  *line = 3;
  return 0;
}

// The debugger's hook: the message record's code, its one entry and the
// return address.
intptr_t record_debugger(intptr_t record, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
  const auto* notice = reinterpret_cast<const DEBUG_MESSAGE_NOTICE*>(record);
  ++recorded.calls;
  recorded.arguments = {notice->code, notice->count, static_cast<intptr_t>(notice->value)};
  if (notice->count == 1) {
    // Puts number and severity right after the code, so {204, 1, 0x1004} becomes {204, 86, 12, 1,
    // 0x1004}. The entry is read only when the count says there is one.
    recorded.arguments.insert(recorded.arguments.begin() + 1, {notice->entries[0].number, notice->entries[0].severity});
    recorded.text = notice->entries[0].text;
  }
  return 0;
}

// Gives each test a run unit control block, cleared recordings and a box file of its own. By
// default no program is active, so messages carry no location until run_program is called.
class MessageServiceTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // Taken after the base fixture has set up pcb_, and given back in TearDown with GRCB_FREE.
    rcb_ = pcb_->vector.QTR1GRCB(GRCB_GET);
    recorded = Recorded{};
    active_area = PROGRAM_CONTROL_AREA{};
    active_area.program_name = "MAINPGM";
    active_area.name_length = 7;
    // At level 70 the names are read as UTF-8, and a recorded source line would be used if there
    // were one.
    active_area.format_level = 70;
  }
  void TearDown() override {
    // A test may have pointed this at a local variable that no longer exists, so it is cleared
    // before anything else is released.
    rcb_->external_log = nullptr;
    // As STOP RUN does after the run unit's services have ended.
    if (rcb_->heap != nullptr) QTR1TMEM(rcb_, MEM_RELEASE_ALL, nullptr, 0);
    // Comes after the release of the heap, which is reached through rcb_.
    pcb_->vector.QTR1GRCB(GRCB_FREE);
    CoreTest::TearDown();
  }

  // The boxes shown so far: "caption|icon|topmost|text" each.
  std::vector<std::string> boxes() const {
    // Reads the whole file at each call, so the list also holds the boxes of earlier steps in the
    // same test.
    std::istringstream lines(read_file(box_file_));
    std::vector<std::string> result;
    for (std::string line; std::getline(lines, line);) result.push_back(line);
    return result;
  }
  std::string last_box_text() const {
    auto all = boxes();
    if (all.empty()) return "(no box)";
    // Starts at 6, just past "COBOL|". In "COBOL|error|topmost|text" the inner search finds the
    // bar at 11, the outer one the bar at 19, and the text starts at 20. Bars inside the text do
    // no harm, but the caption must have five letters.
    return all.back().substr(all.back().find('|', all.back().find('|', 6) + 1) + 1);
  }
  void run_program() { pcb_->vector.QTR0RTNA = &program_at; }

  RCB* rcb_ = nullptr;
  TempDir dir_;
  // Declared after dir_ and before box_env_, since each of them needs the one before it.
  std::string box_file_ = dir_.file("boxes.txt");
  ScopedEnv box_env_{"COBPLAT_MSGBOX_FILE", box_file_.c_str()};
  // Removes the setting for the test, so that one from the surrounding environment cannot change
  // the expected texts.
  ScopedEnv shorten_{"@ZEV_SHORTEN_MESSAGE", nullptr};
};

TEST_F(MessageServiceTest, MissingTextFallsBackToNumberAndInserts) {
  // The two inserts and the process text fill three of the nine places; the other six give the six
  // blanks at the end.
  EXPECT_EQ(QTR1MESS(pcb_, 9998, 1, 2, "ALPHA", "BETA"), 0);
  ASSERT_EQ(boxes().size(), 1u);
  // Prefix, number, then the first nine places each after one blank: the
  // inserts, the process text, the empty location and empty places.
  EXPECT_THAT(boxes()[0], MatchesRegex(std::string("COBOL\\|error\\|topmost\\|") + kTime + "QTR9998 ALPHA BETA " +
                                       kProcess + "      "));
}

TEST_F(MessageServiceTest, LibraryTextGetsItsInsertsAndSeverityIcon) {
  QTR1MESW(pcb_, 70, 1, 4, u"1.0", u"SINGLE", u"/tmp/QRVAN85.ZEV", u"");
  EXPECT_THAT(boxes().at(0), StartsWith("COBOL|information|topmost|"));
  EXPECT_THAT(last_box_text(), MatchesRegex(std::string(kTime) +
                                            "QTR0070I-I THE RUN USES THIS RUN-TIME INITIALIZATION FILE. "
                                            "VERSION=1.0 MODE=SINGLE FILE=/tmp/QRVAN85.ZEV" + kProcess));
  // Message 86 takes its severity from the first insert. The E shows as a warning icon, while
  // 9998, which has no severity, gets the error icon.
  QTR1MESS(pcb_, 86, 1, 2, "E", "CODE=0x5");
  EXPECT_THAT(boxes().at(1), StartsWith("COBOL|warning|"));
  EXPECT_THAT(boxes().at(1), HasSubstr("QTR0086I-E A TEXT CANNOT BE CONVERTED. CODE=0x5 [PID:"));
}

TEST_F(MessageServiceTest, LevelOptionAndNoMessageFilterBySeverity) {
  // A level letter shows that severity and those above it, and decides before @NoMessage does: "I"
  // with "YES" still shows message 70. "NO" shows nothing. Without a known level, as with "other",
  // @NoMessage decides, and "YES" then lets only U through.
  struct Case {
    const char* level;
    const char* no_message;
    uint32_t number;
    const char* severity;  // first insert of message 86, which carries it
    bool shown;
  } cases[] = {
      {"W", nullptr, 70, nullptr, false},  {"I", "YES", 70, nullptr, true},
      {"E", nullptr, 86, "W", false},      {"E", nullptr, 86, "E", true},
      {"U", nullptr, 86, "E", false},      {"U", nullptr, 86, "S", true},
      {"U", nullptr, 9998, "X", true},     // the fallback has no severity
      {"NO", nullptr, 9998, "X", false},   {"NO", nullptr, 86, "U", false},
      {nullptr, "YES", 86, "S", false},    {nullptr, "YES", 86, "U", true},
      {"other", "YES", 70, nullptr, false}, {"other", "NO", 70, nullptr, true},
  };
  for (const auto& c : cases) {
    ScopedEnv level("@ZEV_MESS_LEVEL_CONSOLE", c.level);
    ScopedEnv no_message("@NoMessage", c.no_message);
    // The boxes add up in one file over the cases, so only growth tells that this message was
    // shown.
    size_t before = boxes().size();
    if (c.severity) QTR1MESS(pcb_, c.number, 1, 1, c.severity);
    else QTR1MESS(pcb_, c.number, 1, 0);
    EXPECT_EQ(boxes().size() > before, c.shown)
        << (c.level ? c.level : "-") << " " << (c.no_message ? c.no_message : "-") << " " << c.number;
  }
}

TEST_F(MessageServiceTest, ShortenMessageDropsTimeAndProcessText) {
  {
    ScopedEnv shorten("@ZEV_SHORTEN_MESSAGE", "YES");
    QTR1MESS(pcb_, 9998, 1, 1, "X");
    // The process text leaves its place empty rather than closing the gap: eight blanks follow the
    // one insert.
    EXPECT_EQ(last_box_text(), "QTR9998 X        ");
  }
  {
    ScopedEnv shorten("@ZEV_SHORTEN_MESSAGE", "ORIGINAL");
    QTR1MESS(pcb_, 9998, 1, 1, "X");
    // ORIGINAL keeps the process text and drops only the time.
    EXPECT_THAT(last_box_text(), MatchesRegex(std::string("QTR9998 X ") + kProcess + "       "));
  }
  {
    ScopedEnv shorten("@ZEV_SHORTEN_MESSAGE", "yes");  // exact upper case only
    QTR1MESS(pcb_, 9998, 1, 1, "X");
    EXPECT_THAT(last_box_text(), MatchesRegex(std::string(kTime) + "QTR9998 X " + kProcess + "       "));
  }
}

TEST_F(MessageServiceTest, LocationNamesTheProgramAndItsPosition) {
  run_program();
  QTR1MESS(pcb_, 9998, 0, 1, "X");
  // The first blank separates the places and the second belongs to the location text. With neither
  // debugging aids nor a recorded position the address is given.
  EXPECT_THAT(last_box_text(), HasSubstr("]  PGM=MAINPGM ADR=00001000 "));
  QTR1MESS(pcb_, 9998, 1, 1, "X");  // mode 1: no location
  EXPECT_THAT(last_box_text(), testing::Not(HasSubstr("PGM=")));
  // From here on the debugging aids know the line, and that takes the place of the address.
  pcb_->vector.QTR7COCN = &source_line_120;
  QTR1MESS(pcb_, 9998, 0, 1, "X");
  EXPECT_THAT(last_box_text(), HasSubstr("]  PGM=MAINPGM LINE=120 "));
  // The flag replaces PGM= with the class and the method; the method's name is the area's program
  // name.
  active_area.method_flags = PCA_METHOD;
  active_area.class_name = "ACCOUNT";
  active_area.class_name_length = 7;
  QTR1MESS(pcb_, 9998, 0, 1, "X");
  EXPECT_THAT(last_box_text(), HasSubstr("]  CLASS=ACCOUNT METHOD=MAINPGM LINE=120 "));
}

TEST_F(MessageServiceTest, ModeTwoFormatsIntoTheCallersBufferOnly) {
  char buffer[512];
  // The buffer is passed as the last insert and counted as one. The result includes the closing
  // zero: 39 characters and 1 make 40.
  EXPECT_EQ(QTR1MESS(pcb_, 86, 2, 2, "E", buffer), 40);
  EXPECT_STREQ(buffer, "QTR0086I-E A TEXT CANNOT BE CONVERTED. ");
  // Counted in UTF-8 bytes: 8 for the number and its blank, 5 for the insert, 8 blanks and the
  // closing zero make 22.
  EXPECT_EQ(QTR1MESM(pcb_, 9998, 2, 2, "CAF\xC3\x89", buffer), 22);
  EXPECT_STREQ(buffer, "QTR9998 CAF\xC3\x89        ");  // no process text: empty places
  // The wide entry gives 0 in this mode.
  EXPECT_EQ(QTR1MESW(pcb_, 9998, 2, 2, u"X", buffer), 0);
  std::string long_insert(600, 'L');
  // The text is cut to 511 bytes, so that the closing zero still fits in the 512.
  EXPECT_EQ(QTR1MESS(pcb_, 9998, 2, 2, long_insert.c_str(), buffer), 512);
  EXPECT_EQ(std::strlen(buffer), 511u);
  EXPECT_TRUE(boxes().empty());
}

TEST_F(MessageServiceTest, MessageFileKeepsItsEncodingAndReplacesTheBox) {
  std::string path = dir_.file("messages.log");
  ScopedEnv file("@MessOutFile", path.c_str());
  // A new file under this code set starts with the UTF-8 mark.
  pcb_->run_code_set = 2;
  QTR1MESS(pcb_, 9998, 1, 1, "FIRST");
  // This text gets no line end, so the time of the next one follows on the same line.
  QTR1MESS(pcb_, 65534, 0, 1, "NO ADVANCING");
  QTR1MESS(pcb_, 65535, 0, 1, "LINE");
  std::string text = read_file(path);
  EXPECT_THAT(text, MatchesRegex(std::string("\xEF\xBB\xBF") + kTime + "QTR9998 FIRST " + kProcess +
                                 " *\r\n" + kTime + "NO ADVANCING" + kTime + "LINE\r\n"));
  EXPECT_TRUE(boxes().empty());

  // An existing file without a mark is ANSI, whatever the run's code set.
  std::string plain = dir_.file("plain.log");
  // The file must exist before the message is sent, because only a new file gets a mark.
  std::ofstream(plain) << "old\r\n";
  ScopedEnv other("@MessOutFile", plain.c_str());
  QTR1MESW(pcb_, 65535, 0, 1, u"\u00E9");
  // The insert has no character in the ANSI code set used here and is written as "?".
  EXPECT_THAT(read_file(plain), MatchesRegex(std::string("old\r\n") + kTime + "\\?\r\n"));

  // A new UTF-16 file gets its mark and UTF-16 line ends.
  pcb_->run_code_set = 1;
  std::string wide = dir_.file("wide.log");
  ScopedEnv third("@MessOutFile", wide.c_str());
  ScopedEnv shorten("@ZEV_SHORTEN_MESSAGE", "YES");
  QTR1MESS(pcb_, 65535, 0, 1, "AB");
  // The literal is split because the A would otherwise be read as part of the hex escape. The
  // length is given because the text holds zero bytes: 2 for the mark and 8 for four UTF-16 units.
  EXPECT_EQ(read_file(wide), std::string("\xFF\xFE" "A\0B\0\r\0\n\0", 10));
}

TEST_F(MessageServiceTest, MessageFileWithWildcardIsIgnored) {
  std::string path = dir_.file("m*.log");
  ScopedEnv file("@MessOutFile", path.c_str());
  QTR1MESS(pcb_, 9998, 1, 1, "X");
  // The message is not lost: the box is used as if no file had been named.
  EXPECT_EQ(boxes().size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(MessageServiceTest, SystemConsoleGetsTheTextOnStandardError) {
  pcb_->run_flags |= PCB_RUN_SYSTEM_CONSOLE;
  ScopedEnv shorten("@ZEV_SHORTEN_MESSAGE", "YES");
  testing::internal::CaptureStderr();
  // Without a line end, so that DONE appears behind it on the same line.
  QTR1MESS(pcb_, 65534, 0, 1, "PROMPT: ");
  QTR1MESS(pcb_, 65535, 0, 1, "DONE");
  QTR1MESS(pcb_, 9998, 1, 1, "X");
  // The CR LF inside the text must also come out as a single line feed.
  QTR1MESS(pcb_, 65535, 0, 1, "TWO\r\nLINES");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "PROMPT: DONE\nQTR9998 X        \nTWO\nLINES\n")
      << "lines on standard error end in a line feed alone";
  EXPECT_TRUE(boxes().empty());
}

// The runtime's texts reach standard error in the user's code set and the
// box (the desktop's text) in UTF-8, from the program's Shift-JIS inserts.
TEST_F(MessageServiceTest, JapaneseTextIsInTheLocalesCodeOnStandardErrorAndUtf8InTheBox) {
  ScopedEnv shorten("@ZEV_SHORTEN_MESSAGE", "YES");
  // Two characters of two bytes each.
  const char* shift_jis = "\x93\xFA\x96\x7B";  // 日本
  // The locale decides the bytes on standard error: EUC for ja_JP.EUC-JP, UTF-8 for the other two,
  // the C locale included.
  struct Case {
    const char* locale;
    std::string standard_error;
  } cases[] = {{"ja_JP.UTF-8", "QTR9998 日本        \n"},
               {"C", "QTR9998 日本        \n"},
               {"ja_JP.EUC-JP", "QTR9998 \xC6\xFC\xCB\xDC        \n"}};
  for (const Case& c : cases) {
    ScopedEnv locale("LC_ALL", c.locale);
    pcb_->run_flags |= PCB_RUN_SYSTEM_CONSOLE;
    testing::internal::CaptureStderr();
    QTR1MESS(pcb_, 9998, 1, 1, shift_jis);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.standard_error) << c.locale;
    // The second half of each case sends the same message to a box. The box also writes to
    // standard error, with its caption in front.
    pcb_->run_flags &= static_cast<uint8_t>(~PCB_RUN_SYSTEM_CONSOLE);
    testing::internal::CaptureStderr();
    QTR1MESS(pcb_, 9998, 1, 1, shift_jis);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[COBOL] " + c.standard_error) << c.locale;
    // The box file is UTF-8 whichever locale is set.
    EXPECT_EQ(last_box_text(), "QTR9998 日本        ") << c.locale;
  }
}

using MessageServiceDeathTest = MessageServiceTest;

// A thread that ended while it wrote to standard error abandoned lock 51:
// the text is shown in a box instead (without a desktop a box writes to
// standard error) and the run ends (9999).
TEST_F(MessageServiceDeathTest, AnAbandonedConsoleLockShowsABoxAndEndsTheRun) {
  // The child starts the test program afresh instead of going on from a fork, which suits a
  // statement that starts a thread.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  pcb_->run_flags |= PCB_RUN_SYSTEM_CONSOLE;
  pcb_->single_thread = 0;
  // The join makes sure that the thread has ended, still holding the lock, before QTR1MESS asks
  // for it.
  EXPECT_EXIT(
      {
        unsetenv("COBPLAT_MSGBOX_FILE");
        std::thread([this] { pcb_->vector.QTR1SSYC(pcb_, SSYC_LOCK, LOCK_SYSTEM_CONSOLE_MESSAGES, nullptr); })
            .join();
        QTR1MESS(pcb_, 9998, 1, 1, "ORPHANED");
      },
      testing::ExitedWithCode(255), "\\[COBOL\\] .*QTR9998 ORPHANED.*QTR0099I-U .*CODE=9999");
}

TEST_F(MessageServiceTest, EventLogOptionChoosesServerAndOtherDestinations) {
  pcb_->vector.QTR1MSEV = &record_event;
  // EVENTLOG alone replaces the box, while ALL writes both. Empty parentheses mean no server.
  // EVENTLOGX is not taken for EVENTLOG, and no box is shown for it either.
  struct Case {
    const char* value;
    bool written;
    const char16_t* server;
    bool box;
  } cases[] = {
      {"EVENTLOG(server1)", true, u"server1", false},
      {"EVENTLOG", true, u"(none)", false},
      {"EVENTLOGX", false, nullptr, false},
      {"ALL()", true, u"(none)", true},
      {"ALL", true, u"(none)", true},
      {"CONSOLE", false, nullptr, true},
  };
  for (const auto& c : cases) {
    ScopedEnv option("@ZEV_MESSAGE", c.value);
    // Cleared for each case, so the count of calls is 0 or 1 and the server cannot be left over
    // from the case before.
    recorded = Recorded{};
    size_t before = boxes().size();
    QTR1MESS(pcb_, 86, 1, 2, "E", "CODE=0x1");
    EXPECT_EQ(recorded.calls, c.written ? 1 : 0) << c.value;
    if (c.written) {
      EXPECT_EQ(recorded.server, c.server) << c.value;
      // The event carries the places for the process text and the location too, though the
      // location is empty in mode 1.
      EXPECT_EQ(recorded.arguments.at(0), 4) << c.value;  // two inserts plus 2
      EXPECT_EQ(recorded.wide.substr(0, 10), u"QTR0086I-E");
    }
    EXPECT_EQ(boxes().size() > before, c.box) << c.value;
  }
}

TEST_F(MessageServiceTest, ExternalLogGetsSeverityWordsAndLevels) {
  pcb_->vector.QTR1MCLG = &record_external_log;
  // The 5 is the handle for messages, which the fake sees as its function argument; the SYSERR
  // handle starts out not open.
  EXTERNAL_LOG_HANDLES handles{-1, -1, -1, 5, 0};
  rcb_->external_log = &handles;
  ScopedEnv shorten("@ZEV_SHORTEN_MESSAGE", "YES");
  // The word and the level come from the severity, but not in step: E and S are both ERROR with
  // levels 3 and 5. A message without severity is treated like S.
  struct Case {
    uint32_t number;
    const char* severity;
    const char* prefix;
    intptr_t level;
  } cases[] = {{70, nullptr, "INFO: QTR0070I-I", 6},
               {86, "W", "WARNING: QTR0086I-W", 4},
               {86, "E", "ERROR: QTR0086I-E", 3},
               {86, "S", "ERROR: QTR0086I-S", 5},
               {86, "U", "HALT: QTR0086I-U", 1},
               {9998, "X", "ERROR: QTR9998 X", 5}};
  for (const auto& c : cases) {
    if (c.severity) QTR1MESS(pcb_, c.number, 1, 1, c.severity);
    else QTR1MESS(pcb_, c.number, 1, 0);
    EXPECT_THAT(recorded.text, StartsWith(c.prefix));
    EXPECT_EQ(recorded.arguments.at(1), 5);
    EXPECT_EQ(recorded.arguments.at(2), c.level) << c.prefix;
  }
  // Texts go to the SYSERR log, unprefixed, while its handle is above 0.
  QTR1MESS(pcb_, 65535, 0, 1, "SYSERR TEXT");
  // Still the six calls of the loop: this text went to a box instead.
  EXPECT_EQ(recorded.calls, 6);  // the SYSERR handle is not open
  handles.syserr = 2;
  QTR1MESS(pcb_, 65535, 0, 1, "SYSERR TEXT");
  EXPECT_EQ(recorded.text, "SYSERR TEXT");
  EXPECT_EQ(recorded.arguments.at(1), 2);
  EXPECT_EQ(boxes().size(), 1u);  // only the text number with the SYSERR log closed
}

TEST_F(MessageServiceTest, FaultHookHearsOfNumberedMessages) {
  auto hook = platform::os::load_library(testing_support::built(FAKE_FAULTHOOK_FILE));
  ASSERT_NE(hook, nullptr);
  // Points into the hook library itself, so it must not be read after free_library.
  auto* last = static_cast<FaultNotification*>(platform::os::find_symbol(hook, "fake_faulthook_last"));
  run_program();
  MEMORY_CHECK_RECORD record{};
  // The record is passed behind the counted insert; count 2 covers both.
  QTR1MESS(pcb_, 71, 0, 2, "ALLOC", &record);
  EXPECT_EQ(last->number, 71u);
  EXPECT_EQ(last->record, &record);
  // The hook gets the return address 0x1004 less 4.
  EXPECT_EQ(last->address, 0x1000u);
  EXPECT_EQ(last->dump, 0);
  // The record is no insert: the process text follows the insert directly.
  EXPECT_THAT(std::string(last->text),
              MatchesRegex(std::string("QTR0071I-U .* EVENT=ALLOC ") + kProcess + "  PGM=MAINPGM ADR=00001000 *"));
  QTR1MESS(pcb_, 86, 0, 1, "U");
  EXPECT_EQ(last->severity, 16);
  EXPECT_EQ(last->record, nullptr);
  // Message 99 asks for a dump while no other number has been chosen.
  QTR1MESS(pcb_, 99, 0, 1, "9999");
  EXPECT_EQ(last->dump, 1);
  // Choosing 86 moves the dump to that message, and 99 no longer asks for one.
  pcb_->dump_message_number = 86;
  QTR1MESS(pcb_, 86, 0, 1, "E");
  EXPECT_EQ(last->dump, 1);
  QTR1MESS(pcb_, 99, 0, 1, "9999");
  EXPECT_EQ(last->dump, 0);
  int32_t count = last->count;
  QTR1MESS(pcb_, 65535, 0, 1, "TEXT");
  EXPECT_EQ(last->count, count);  // texts are not reported
  platform::os::free_library(hook);
}

TEST_F(MessageServiceTest, UnrecoverableMessageGoesToTheProcedureWhileAProgramRuns) {
  char buffer[1026] = "untouched";
  pcb_->process_flags |= PCB_PROC_ERROR_PROCEDURE;
  pcb_->error_procedure_storage = buffer;
  // No COBOL program: the message is shown rather than lost.
  QTR1MESS(pcb_, 86, 1, 1, "U");
  EXPECT_EQ(boxes().size(), 1u);
  EXPECT_STREQ(buffer, "untouched");
  // From here a program is active, so the text goes into the buffer and the number of boxes stays
  // at 1.
  run_program();
  QTR1MESS(pcb_, 86, 1, 1, "U");
  EXPECT_EQ(boxes().size(), 1u);
  EXPECT_THAT(buffer, StartsWith("QTR0086I-U A TEXT CANNOT BE CONVERTED."));
  QTR1MESS(pcb_, 86, 1, 1, "S");  // below U: shown as usual
  EXPECT_EQ(boxes().size(), 2u);
  // Cleared before the buffer goes out of scope, since pcb_ outlives it.
  pcb_->error_procedure_storage = nullptr;
}

TEST_F(MessageServiceTest, TraceReturnCodeAndDebuggerAfterOutput) {
  pcb_->services_used |= PCB_USED_TRACE_OUTPUT;
  pcb_->vector.QTR1SSTR = &record_trace;
  ScopedEnv shorten("@ZEV_SHORTEN_MESSAGE", "YES");
  QTR1MESS(pcb_, 86, 1, 1, "W");
  // The last value is the length in bytes, twice the number of UTF-16 units.
  EXPECT_EQ(recorded.arguments, (std::vector<intptr_t>{20, 2, 2, static_cast<intptr_t>(recorded.wide.size() * 2)}));
  EXPECT_EQ(recorded.wide.substr(0, 10), u"QTR0086I-W");
  EXPECT_EQ(rcb_->return_code, 0u);
  // A warning has left the return code at 0; severity E raises it to 12.
  QTR1MESS(pcb_, 86, 1, 1, "E");
  EXPECT_EQ(rcb_->return_code, 12u);
  // A higher code is kept: the message may raise the return code but not lower it.
  rcb_->return_code = 16;
  QTR1MESS(pcb_, 86, 1, 1, "E");
  EXPECT_EQ(rcb_->return_code, 16u);
}

TEST_F(MessageServiceTest, AttachedDebuggerHearsOfMessagesAndOnlyTextsGetABox) {
  pcb_->vector.QTR7LKTC = &record_debugger;
  run_program();
  // A global of the process, so it is set back to 0 before the checks and cannot affect later
  // tests.
  qtrdbgfg = 1;
  QTR1MESS(pcb_, 86, 1, 1, "S");
  QTR1MESS(pcb_, 65535, 0, 1, "SYSERR TEXT");
  qtrdbgfg = 0;
  EXPECT_EQ(recorded.calls, 1) << "texts are not told";
  // The 12 is the code for S. The address is passed as it is, without the 4 taken off for the
  // location text.
  EXPECT_EQ(recorded.arguments, (std::vector<intptr_t>{204, 86, 12, 1, 0x1004})) << "code, entry, count, value";
  EXPECT_THAT(recorded.text, StartsWith("QTR0086I-S"));
  // Only the text number has a box; the numbered message went to the debugger instead.
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_THAT(boxes()[0], StartsWith("COBOL|warning|"));
  EXPECT_THAT(boxes()[0], HasSubstr("SYSERR TEXT"));
}

}  // namespace

#include "testing/compiled_program.h"

namespace {

TEST(MessageLocationTest, NamesTheLineTheProgramRecorded) {
  // The position holds the two line numbers in the order before_line, line. A line of 0 means none
  // is recorded, so {7, 0} falls back to the address, as the ORIGINAL setting does for any
  // position.
  struct Case {
    CURRENT_POSITION_RECORD position;
    const char* shorten;
    const char* expected;
  } cases[] = {
      {{0, 120}, nullptr, "PGM=POSPGM. LINE=120"},
      {{7, 120}, nullptr, "PGM=POSPGM. LINE=7-120"},
      {{7, 120}, "ORIGINAL", "PGM=POSPGM ADR="},
      {{7, 0}, nullptr, "PGM=POSPGM ADR="},
  };
  for (const auto& c : cases) {
    testing_support::ScopedEnv shorten("@ZEV_SHORTEN_MESSAGE", c.shorten);
    testing_support::ProgramImage program("POSPGM");
    std::string output;
    testing_support::call_program(program, [&](testing_support::ProgramContext& running) -> uint64_t {
      // Set while the program runs, because its area exists only inside this call.
      running.area->current_position = &c.position;
      testing::internal::CaptureStderr();
      // Mode 0, since only that asks for the location of a numbered message.
      QTR1MESS(QTR1PCBD(), 500, 0, 1, "X");
      output = testing::internal::GetCapturedStderr();
      // Taken back before the program returns, so that its end does not see a pointer to the
      // test's data.
      running.area->current_position = nullptr;
      return 0;
    });
    EXPECT_THAT(output, testing::HasSubstr(c.expected)) << c.expected;
  }
}

}  // namespace
