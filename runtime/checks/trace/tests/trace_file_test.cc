// QTR1SSTR: the trace file's generations, names, held line, encodings and
// limits, read back byte for byte.

#include <filesystem>
#include <string>

#include "runtime/checks/tests/checks_fixture.h"
#include "runtime/checks/trace/trace_file.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace {

using namespace runchecks_testing;
using testing_support::read_file;

// Gives each test its own folder and a trace file name in it, and sends requests to QTR1SSTR the
// way a caller does. Tests set pcb_->trace_count before the first write, and read the files back
// while the trace is still open, so written lines must already have reached the disk.
class TraceFileTest : public ChecksTest {
 protected:
  void SetUp() override {
    ChecksTest::SetUp();
    name_ = std::make_unique<testing_support::ScopedEnv>("@ZEV_TRACE_FILE", dir_.file("run.dat").c_str());
  }
  void TearDown() override {
    // The close request goes through pcb_, so it comes before the base class takes down its
    // fixture.
    QTR1SSTR(pcb_, SSTR_CLOSE, nullptr);
    ChecksTest::TearDown();
  }
  // Each call builds a new record with system error 0, so an error_ of 0 after a failed open means
  // that this call reported none.
  int32_t open(const std::string& heading = "HEAD") {
    TRACE_REQUEST_RECORD record{TRACE_LINE_HEADING, TRACE_ANSI, static_cast<int16_t>(heading.size()), heading.data(), 0};
    int32_t result = QTR1SSTR(rcb_, SSTR_OPEN, &record);
    error_ = record.system_error;
    return result;
  }
  int32_t write(const std::string& text, uint8_t kind = TRACE_LINE_STATEMENT, uint8_t encoding = TRACE_ANSI,
                int32_t request = SSTR_WRITE) {
    TRACE_REQUEST_RECORD record{kind, encoding, static_cast<int16_t>(text.size()), text.data(), 0};
    // The write for the process takes the PCB as its first argument; the other requests sent from
    // here, holding included, take the RCB.
    void* first = request == SSTR_WRITE_FOR_PROCESS ? static_cast<void*>(pcb_) : static_cast<void*>(rcb_);
    return QTR1SSTR(first, request, &record);
  }
  std::string current() { return read_file(dir_.file("run.trc")); }
  std::string previous() { return read_file(dir_.file("run.tro")); }

  testing_support::TempDir dir_;
  std::unique_ptr<testing_support::ScopedEnv> name_;
  uint32_t error_ = 0;
};

// Every generation starts with this, so a switch repeats the heading given to open().
constexpr char kHead[] = "HEAD\r\n\r\nTRACE INFORMATION\r\n\r\n";

// With a count of 3, records 1-3 fill the first generation and 4-6 the second. Record 7 starts a
// third, and 1-3 are gone because only one previous file is kept. Numbers run on across
// generations, and a program line is indented by two blanks instead of four.
TEST_F(TraceFileTest, SevenRecordsInGenerationsOfThree) {
  pcb_->trace_count = 3;
  ASSERT_EQ(open(), SSTR_DONE);
  for (int i = 1; i <= 7; ++i) ASSERT_EQ(write("R" + std::to_string(i), i == 5 ? TRACE_LINE_PROGRAM : 0), SSTR_DONE);
  EXPECT_EQ(previous(), std::string(kHead) +
                            "         4    R4\r\n"
                            "         5  R5\r\n"
                            "         6    R6\r\n");
  EXPECT_EQ(current(), std::string(kHead) + "         7    R7\r\n");
  EXPECT_EQ(open(), SSTR_DONE) << "a later open finds the file open";
  EXPECT_EQ(current(), std::string(kHead) + "         7    R7\r\n") << "and writes no new heading";
}

TEST_F(TraceFileTest, ACountOfZeroStartsAGenerationForEveryRecord) {
  pcb_->trace_count = 0;
  ASSERT_EQ(open(), SSTR_DONE);
  // Each write moves the line before it to the previous file, so after C only B and C remain.
  for (const char* text : {"A", "B", "C"}) write(text, TRACE_LINE_MESSAGE, TRACE_ANSI, SSTR_WRITE_FOR_PROCESS);
  EXPECT_EQ(previous(), std::string(kHead) + "         2    B\r\n");
  EXPECT_EQ(current(), std::string(kHead) + "         3    C\r\n");
}

TEST_F(TraceFileTest, AHeldLineIsWrittenOnceBeforeTheNextLine) {
  pcb_->trace_count = 100;
  ASSERT_EQ(open(), SSTR_DONE);
  write("FIRST");
  write("HELD-1", TRACE_LINE_PROGRAM, TRACE_ANSI, SSTR_HOLD);
  // A held line gets its number when it is written, not when it is held: HELD-1 uses up none, and
  // HELD-2 becomes 2 when NEXT arrives.
  write("HELD-2", TRACE_LINE_PROGRAM, TRACE_ANSI, SSTR_HOLD);  // replaces the first
  EXPECT_EQ(current(), std::string(kHead) + "         1    FIRST\r\n");
  EXPECT_EQ(QTR1SSTR(rcb_, 6, nullptr), SSTR_DONE) << "an unknown request does nothing";
  write("NEXT");
  write("LAST");
  EXPECT_EQ(current(), std::string(kHead) +
                           "         1    FIRST\r\n"
                           "         2  HELD-2\r\n"
                           "         3    NEXT\r\n"
                           "         4    LAST\r\n");
}

TEST_F(TraceFileTest, LongAndNegativeLengthsAreCut) {
  pcb_->trace_count = 100;
  ASSERT_EQ(open(std::string(300, 'H')), SSTR_DONE);
  write(std::string(5000, 'x'));
  // Built by hand, because write() takes the length from the string. A negative length counts as
  // empty text: the line still gets its number, but nothing of "abc".
  TRACE_REQUEST_RECORD negative{0, TRACE_ANSI, -5, "abc", 0};
  QTR1SSTR(rcb_, SSTR_WRITE, &negative);
  std::string file = current();
  // The 300-byte heading is cut to 242 bytes, which makes 244 with the line end.
  EXPECT_EQ(file.substr(0, 244), std::string(242, 'H') + "\r\n");
  size_t first = file.find("         1    ");
  ASSERT_NE(first, std::string::npos);
  size_t end = file.find("\r\n", first);
  EXPECT_EQ(end + 2 - first, runchecks::kTraceLineBytes) << "a line fills the line buffer at most";
  EXPECT_EQ(file.substr(end + 2), "         2    \r\n");
}

// Only a dot in the last path component starts an extension, with either slash as separator, and
// only the last such extension is replaced. The cut to 512 characters comes before the new
// extension is added, so the longest name has 516.
TEST_F(TraceFileTest, NamesOfTheGenerations) {
  struct {
    std::u16string name, current;
  } cases[] = {
      {u"C:\\logs\\run.dat", u"C:\\logs\\run.trc"},
      {u"C:\\a.b\\run", u"C:\\a.b\\run.trc"},
      {u"/opt/app.d/prog", u"/opt/app.d/prog.trc"},
      {u"prog.x.y", u"prog.x.trc"},
  };
  for (const auto& c : cases) EXPECT_EQ(runchecks::trace_file_names(c.name).current, c.current);
  EXPECT_EQ(runchecks::trace_file_names(u"/tmp/run.dat").previous, u"/tmp/run.tro");
  EXPECT_EQ(runchecks::trace_file_names(std::u16string(600, u'n')).current, std::u16string(512, u'n') + u".trc");
}

// Components of at most 200 characters keep each one within the usual file name limit, so that
// only the total length is tested. With a folder path of 20 characters the name grows to 221, 422
// and then 600.
TEST_F(TraceFileTest, ASixHundredCharacterOptionIsCutAt512) {
  std::string long_name = dir_.path().string() + "/" + std::string(200, 'a');
  std::string name = long_name;
  while (name.size() < 600) name += "/" + std::string(std::min<size_t>(200, 600 - name.size() - 1), 'b');
  testing_support::ScopedEnv option("@ZEV_TRACE_FILE", name.c_str());
  // The folder of the cut name exists; the file is created there.
  std::string cut = name.substr(0, 512);
  // The last component of the cut name is the trace file itself, so only its parent is created.
  std::filesystem::create_directories(std::filesystem::path(cut).parent_path());
  ASSERT_EQ(open(), SSTR_DONE) << error_;
  EXPECT_TRUE(std::filesystem::exists(cut + ".trc"));
}

TEST_F(TraceFileTest, AFailedOpenIsFinalForTheProcess) {
  testing_support::ScopedEnv option("@ZEV_TRACE_FILE", dir_.file("no/such/folder/run").c_str());
  EXPECT_EQ(open(), SSTR_FILE_ERROR);
  EXPECT_NE(error_, 0u);
  // Now a new attempt could succeed, so the second failure shows that the first result is
  // remembered.
  std::filesystem::create_directories(dir_.file("no/such/folder"));
  EXPECT_EQ(open(), SSTR_FILE_ERROR);
  EXPECT_EQ(error_, 0u) << "no new attempt";
  EXPECT_EQ(write("X"), SSTR_DONE) << "writes without a file do nothing";
  EXPECT_FALSE(std::filesystem::exists(dir_.file("no/such/folder/run.trc")));
}

TEST_F(TraceFileTest, AFailedGenerationSwitchKeepsWritingTheCurrentFile) {
  pcb_->trace_count = 1;
  ASSERT_EQ(open(), SSTR_DONE);
  write("A");
  // A directory with something in it cannot be replaced by a file, so the switch due before B
  // fails.
  std::filesystem::create_directories(dir_.file("run.tro/blocked"));
  EXPECT_EQ(write("B"), SSTR_FILE_ERROR);
  EXPECT_EQ(write("C"), SSTR_FILE_ERROR) << "each write tries the switch again";
  std::filesystem::remove_all(dir_.file("run.tro"));
  EXPECT_EQ(write("D"), SSTR_DONE);
  // B and C were written despite their error results, so a generation can grow past its count
  // until a switch succeeds. D's switch then moves all three lines at once.
  EXPECT_EQ(previous(), std::string(kHead) + "         1    A\r\n         2    B\r\n         3    C\r\n");
  EXPECT_EQ(current(), std::string(kHead) + "         4    D\r\n");
}

// The file in the run's code set, checked with iconv.
std::string through_iconv(const std::string& path, const char* from) {
  // The shell reads the path between single quotes, so it must not contain one.
  std::string command = "iconv -f " + std::string(from) + " -t UTF-8 '" + path + "'";
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  char buffer[512];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

TEST_F(TraceFileTest, TheFileIsInTheRunsCodeSet) {
  const std::u16string wide = u"\u65e5\u672c\u00e9\u20ac";  // 日本é€: é has no CP932 form
  const std::string utf8 = "\xe6\x97\xa5\xe6\x9c\xac\xc3\xa9\xe2\x82\xac";
  const std::string sjis = "\x93\xfa\x96\x7b";  // 日本 in CP932
  // Records carry bytes and a byte count, so the four UTF-16 characters go in as 8 bytes.
  std::string wide_bytes(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
  struct Case {
    uint8_t run_code_set;
    const char* charset;
    std::string mark;
    std::string expected;               // UTF-8 of the numbered lines
  } cases[] = {
      {0, "CP932", "", "日本__\r\n"},
      {2, "UTF-8", "\xEF\xBB\xBF", utf8 + "\r\n"},
      {1, "UTF-16LE", "\xFF\xFE", utf8 + "\r\n"},
  };
  // Closing between rounds lets the next open take up the new code set, start a fresh file and
  // number from 1 again.
  for (const Case& c : cases) {
    pcb_->run_code_set = c.run_code_set;
    pcb_->trace_count = 100;
    ASSERT_EQ(open(), SSTR_DONE);
    write(wide_bytes, TRACE_LINE_STATEMENT, TRACE_UTF16);
    write(utf8, TRACE_LINE_STATEMENT, TRACE_UTF8);
    write(sjis, TRACE_LINE_STATEMENT, TRACE_ANSI);
    QTR1SSTR(pcb_, SSTR_CLOSE, nullptr);
    std::string raw = current();
    EXPECT_EQ(raw.substr(0, c.mark.size()), c.mark) << c.charset;
    std::string text = through_iconv(dir_.file("run.trc"), c.charset);
    // iconv carries the byte order mark over as a UTF-8 character, so it is removed before the
    // text is compared.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text = text.substr(3);
    std::string jp = "\xe6\x97\xa5\xe6\x9c\xac";
    std::string lines = "         1    " + c.expected + "         2    " + c.expected + "         3    " + jp + "\r\n";
    // In CP932 the é and the € each become one underscore, whether they came in as UTF-16 or
    // UTF-8. The third line never held them.
    if (c.run_code_set == 0) lines = "         1    " + jp + "__\r\n         2    " + jp + "__\r\n         3    " + jp + "\r\n";
    EXPECT_EQ(text, std::string(kHead) + lines) << c.charset;
  }
}

}  // namespace

namespace {

// The core copies its messages into the trace file through its vector's
// slot 31, which loads librunchecks.so beside libruncore.so.
TEST_F(TraceFileTest, TheCoresMessagesReachTheFileThroughTheVector) {
  pcb_->trace_count = 100;
  ASSERT_EQ(open(), SSTR_DONE);
  pcb_->services_used |= PCB_USED_TRACE_OUTPUT;
  pcb_->vector.QTR1MESS = QTR1MESS;
  QTR1MESS(pcb_, 705, 1, 1, "TRACE");
  // The flag is set for this one message only, so that teardown runs without it.
  pcb_->services_used &= static_cast<uint16_t>(~PCB_USED_TRACE_OUTPUT);
  std::string file = current();
  // Only the line number and the four-digit message number are checked, which leaves the wording
  // of the message free to change.
  EXPECT_NE(file.find("         1    "), std::string::npos) << file;
  EXPECT_NE(file.find("0705"), std::string::npos) << file;
}

}  // namespace
