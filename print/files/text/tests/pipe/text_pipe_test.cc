// Compiled programs with text files that are clients of a named pipe, end
// to end: OPEN goes through the print hub to the text print driver
// QTR5PTXT, whose file-system choice loads libpipedriver.so and hands the
// pipe files to QTR5PTXX; READ and WRITE go through the slots it fills.
// The I/O-error service records each report (result and detail).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "files/drivers/pipe/tests/pipe_servers.h"
#include "print/files/text/tests/text_test_fixture.h"
#include "testing/scoped_env.h"

namespace {

using pipe_testing::PipeFolder;
using pipe_testing::Server;
using testing_support::ScopedEnv;
using namespace text_testing;

constexpr uint8_t kInput = 1, kInputOutput = 2, kOutput = 3;
constexpr uint8_t kLineSequential = FILE_ORGANIZATION_PRINT_2;

class TextPipeTest : public TextPrintTest {
 protected:
  void SetUp() override {
    TextPrintTest::SetUp();
    std::memcpy(frame_.mark, "CBL ", 4);
    frame_.control_area = &area_;
    rcb_->current_frame = &frame_;
    rcb_->program_control_area = &area_;
  }
  void TearDown() override {
    rcb_->current_frame = nullptr;
    TextPrintTest::TearDown();
  }
  // A text file whose file identifier PIPEFILE names the pipe `name`.
  std::unique_ptr<TextFile> pipe_file(const std::string& name, uint32_t length, uint8_t organization = kLineSequential) {
    value_.emplace("PIPEFILE", ("\\\\.\\pipe\\" + name).c_str());
    auto file = std::make_unique<TextFile>(organization, ASSIGN_FILE_IDENTIFIER, "PIPEFILE", length);
    set_up(*file);
    return file;
  }
  // A server sending `bytes` (hexadecimal, parts split by "|" sent apart).
  std::unique_ptr<Server> sending(const std::string& name, const std::string& hex) {
    return std::make_unique<Server>(
        pipe_testing::python_server("framing_server.py",
                                    pipe_testing::quoted(pipes_.path(name)) + " send-split " + pipe_testing::quoted(hex)),
        pipes_.path(name));
  }
  // The records READ gives until it fails, each "text|length", then the
  // last report.
  std::vector<std::string> read_all(TextFile& file, size_t most = 10) {
    std::vector<std::string> lines;
    for (size_t i = 0; i < most; ++i) {
      if (read(file) != 0) {
        lines.push_back(last_report());
        break;
      }
      FileControlBlock* block = file.block();
      lines.push_back(std::string(static_cast<const char*>(block->record_area), file.description().maximum_record) +
                      "|" + std::to_string(block->record_length));
    }
    return lines;
  }
  int32_t statement(TextFile& file, uint8_t code) {
    FileControlBlock* block = file.block();
    block->statement_code = code;
    static constexpr int kSlot[] = {0, 0, 0, 0, 1, 2, 3, 4};
    return block->slots[kSlot[code]](&area_, block);
  }

  PipeFolder pipes_;
  CBL_FRAME frame_{};
  std::optional<ScopedEnv> value_;
  ScopedEnv limit_{"COBPLAT_PIPE_TIMEOUT", "20000"};
};

TEST_F(TextPipeTest, LinesAreSplitAtTheirEnds) {
  struct Case {
    const char* what;
    std::string hex;
    std::vector<std::string> records;
  } cases[] = {
      {"CR LF and LF", "41420d0a430a", {"AB   |2", "C    |1", "10 *AT END*  "}},
      {"a line longer than the record", "41424344454647", {"ABCDE|5", "FG   |2", "10 *AT END*  "}},
      {"a full record ended by CR LF", "41424344450d0a46", {"ABCDE|5", "F    |1", "10 *AT END*  "}},
      {"a full record ending in CR, then LF", "414243440d0a46", {"ABCD |4", "F    |1", "10 *AT END*  "}},
      {"CR LF split across reads", "41424344450d|0a46", {"ABCDE|5", "F    |1", "10 *AT END*  "}},
      {"a CR alone after a full record starts the next", "41424344450d|46", {"ABCDE|5", "\rF   |2", "10 *AT END*  "}},
      {"an empty line", "0d0a0a41", {"     |0", "     |0", "A    |1", "10 *AT END*  "}},
      {"nothing at all", "", {"10 *AT END*  "}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string name = "t" + std::to_string(n++);
    auto server = sending(name, c.hex);
    auto file = pipe_file(name, 5);
    ASSERT_EQ(open(*file, kInput), 0) << last_report();
    EXPECT_EQ(read_all(*file), c.records);
    EXPECT_EQ(close(*file), 0) << last_report();
  }
}

TEST_F(TextPipeTest, TheEndIsReportedOnceThenAtEnd) {
  auto server = sending("end", "4142");
  auto file = pipe_file("end", 5);
  ASSERT_EQ(open(*file, kInput), 0);
  EXPECT_EQ(read_all(*file), (std::vector<std::string>{"AB   |2", "10 *AT END*  "}));
  EXPECT_EQ(read(*file), -1);
  EXPECT_EQ(last_report(), "34 AT-END    ");
  EXPECT_EQ(close(*file), 0);
}

// WRITE sends the record and CR LF; with "@ZEV_TRAILING_BLANK_RECORD"
// REMOVE the trailing blanks of the program's code set go first. nc -U
// keeps what arrives.
TEST_F(TextPipeTest, WritesLinesAndRemovesTrailingBlanks) {
  ScopedEnv remove("@ZEV_TRAILING_BLANK_RECORD", "REMOVE");
  struct Case {
    uint8_t code_set;
    std::string record;
    std::string sent;
  } cases[] = {
      {CODE_SET_ANSI, "AB   ", "AB\r\n"},
      {CODE_SET_ANSI, "     ", "\r\n"},
      {CODE_SET_ANSI, "A\x81\x40 \x81\x40", "A\r\n"},
      {CODE_SET_ANSI, "A\xa1\xa1  ", "A\xa1\xa1\r\n"},
      {0, "A\xa1\xa1 \xa1\xa1", "A\r\n"},
      {CODE_SET_UNICODE, "AB \x81\x40", "AB \x81\x40\r\n"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    area_.code_set = c.code_set;
    std::string name = "w" + std::to_string(n++), kept = pipes_.path(name + ".out");
    Server server(pipe_testing::nc_receiving(pipes_.path(name), kept), pipes_.path(name));
    auto file = pipe_file(name, 6);
    ASSERT_EQ(open(*file, kOutput), 0) << last_report();
    EXPECT_EQ(write(*file, c.record, 0), 0) << last_report();
    EXPECT_EQ(close(*file), 0) << last_report();
    EXPECT_EQ(server.wait(), 0);
    EXPECT_EQ(pipes_.contents(name + ".out"), c.sent);
  }
}

// National records (a Unicode program, the national flag): UTF-16
// little-endian units, the line end 0D 00 0A 00; a record of the maximum
// length goes whole with its 4-byte line end.
TEST_F(TextPipeTest, NationalLines) {
  area_.code_set = CODE_SET_UNICODE;
  area_.national_flags = 0x80;  // the national blank is U+0020
  std::string kept = pipes_.path("n.out");
  {
    Server server(pipe_testing::socat_receiving(pipes_.path("n"), kept), pipes_.path("n"));
    auto file = pipe_file("n", 6);
    file->attributes()[33] |= 0x80;
    ASSERT_EQ(open(*file, kOutput), 0) << last_report();
    EXPECT_EQ(write(*file, std::string("A\0B\0C\0", 6), 0), 0) << last_report();
    EXPECT_EQ(close(*file), 0);
    EXPECT_EQ(server.wait(), 0);
  }
  EXPECT_EQ(pipes_.contents("n.out"), std::string("A\0B\0C\0\r\0\n\0", 10));
  auto server = sending("nin", "41000d000a00420043004400|0a00");
  auto file = pipe_file("nin", 6);
  file->attributes()[33] |= 0x80;
  ASSERT_EQ(open(*file, kInput), 0) << last_report();
  EXPECT_EQ(read_all(*file), (std::vector<std::string>{std::string("A\0 \0 \0|2", 8), std::string("B\0C\0D\0|6", 8),
                                                       "10 *AT END*  "}));
  EXPECT_EQ(close(*file), 0);
}

// REMOVE takes whole national blanks: U+0020 with the national-blank flag,
// U+3000 without it.
TEST_F(TextPipeTest, NationalTrailingBlanksAreRemovedWhole) {
  ScopedEnv remove("@ZEV_TRAILING_BLANK_RECORD", "REMOVE");
  area_.code_set = CODE_SET_UNICODE;
  struct Case {
    uint8_t national_flags;
    std::string record;
    std::string sent;
  } cases[] = {
      {0x80, std::string("A\0 \0 \0", 6), std::string("A\0\r\0\n\0", 6)},
      {0x00, std::string("A\0\0\x30 \0", 6), std::string("A\0\0\x30 \0\r\0\n\0", 10)},
      {0x00, std::string("A\0\0\x30\0\x30", 6), std::string("A\0\r\0\n\0", 6)},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    area_.national_flags = c.national_flags;
    std::string name = "nb" + std::to_string(n++), kept = pipes_.path(name + ".out");
    Server server(pipe_testing::socat_receiving(pipes_.path(name), kept), pipes_.path(name));
    auto file = pipe_file(name, 6);
    file->attributes()[33] |= 0x80;
    ASSERT_EQ(open(*file, kOutput), 0) << last_report();
    EXPECT_EQ(write(*file, c.record, 0), 0) << last_report();
    EXPECT_EQ(close(*file), 0);
    EXPECT_EQ(server.wait(), 0);
    EXPECT_EQ(pipes_.contents(name + ".out"), c.sent);
  }
}

TEST_F(TextPipeTest, HalfANationalCharacterAtTheEndIsAPhysicalError) {
  area_.code_set = CODE_SET_UNICODE;
  auto server = sending("odd", "410042");
  auto file = pipe_file("odd", 6);
  file->attributes()[33] |= 0x80;
  ASSERT_EQ(open(*file, kInput), 0);
  EXPECT_EQ(read(*file), -1);
  EXPECT_EQ(last_report(), "3 PHYSIC-ERR");
  EXPECT_EQ(read(*file), -1);
  EXPECT_EQ(last_report(), "35 POS-ERROR ");
  EXPECT_EQ(close(*file), 0);
}

TEST_F(TextPipeTest, OpenModesAndStatementsTheyForbid) {
  auto server = sending("io", "410a");
  auto file = pipe_file("io", 5);
  ASSERT_EQ(open(*file, kInputOutput), 0) << "I-O opens the pipe for reading";
  EXPECT_EQ(statement(*file, FILE_READ), -1);
  EXPECT_EQ(last_report(), "36 OPEN-MODE ");
  EXPECT_EQ(statement(*file, FILE_WRITE), -1);
  EXPECT_EQ(last_report(), "37 OPEN-MODE ");
  EXPECT_EQ(close(*file), 0);
  Server receiver(pipe_testing::socat_receiving(pipes_.path("out"), pipes_.path("out.txt")), pipes_.path("out"));
  auto output = pipe_file("out", 5);
  ASSERT_EQ(open(*output, kOutput), 0);
  EXPECT_EQ(statement(*output, FILE_REWRITE), -1);
  EXPECT_EQ(last_report(), "38 OPEN-MODE ");
  EXPECT_EQ(statement(*output, FILE_START), -1);
  EXPECT_EQ(last_report(), "36 OPEN-MODE ");
  output->block()->record_length = 0;
  EXPECT_EQ(statement(*output, FILE_WRITE), -1);
  EXPECT_EQ(last_report(), "53 INV-LEN   ");
  EXPECT_EQ(close(*output), 0);
}

// Without a server: "NON-FILE  "; an OPTIONAL input file is absent, read
// as at its end; a program that supplies no record area gets one.
TEST_F(TextPipeTest, AbsentServers) {
  auto file = pipe_file("nobody", 5);
  open(*file, kInput);
  EXPECT_EQ(last_report(), "92 NON-FILE  ");
  EXPECT_EQ(file->block()->work_area, nullptr);
  auto optional = pipe_file("nobody", 5);
  optional->description().record_flags = 0x80 | 0x04;
  EXPECT_EQ(open(*optional, kInput), 0);
  EXPECT_EQ(last_report(), "7 *UNCIN OP*");
  EXPECT_NE(optional->block()->record_area, nullptr);
  EXPECT_EQ(read(*optional), -1);
  EXPECT_EQ(last_report(), "14 *NOPN END*");
  EXPECT_EQ(read(*optional), -1);
  EXPECT_EQ(last_report(), "34 AT-END    ");
  EXPECT_EQ(close(*optional), 0);
}

// A file of organization 8 (not line sequential) whose program supplies
// no record area reads into one of the driver's.
TEST_F(TextPipeTest, ARecordAreaLentToAFileThatIsNotLineSequential) {
  auto server = sending("lent", "4142430a44");
  auto file = pipe_file("lent", 4, FILE_ORGANIZATION_PRINT);
  file->description().record_flags = 0x04;
  file->block()->record_area = nullptr;
  ASSERT_EQ(open(*file, kInput), 0) << last_report();
  ASSERT_NE(file->block()->record_area, nullptr);
  EXPECT_EQ(read_all(*file), (std::vector<std::string>{"ABC |3", "D   |1", "10 *AT END*  "}));
  EXPECT_EQ(close(*file), 0);
}

}  // namespace

namespace {

// The streams of the mutation run replayed to text files, alphanumeric and
// national: every READ ends in a result of the text table.
TEST_F(TextPipeTest, MutatedStreamsGiveStatuses) {
  std::string folder = pipes_.path("streams");
  std::string python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
  ASSERT_EQ(std::system((python + " " + pipe_testing::quoted(std::string(PIPE_SERVERS) + "/mutate_streams.py") + " " +
                         pipe_testing::quoted(folder) + " 16 71")
                            .c_str()),
            0);
  area_.code_set = CODE_SET_UNICODE;
  for (int i = 0; i < 32; ++i) {
    bool national = i % 2 == 1;
    char file[16];
    std::snprintf(file, sizeof file, "/%03d.bin", i / 2);
    SCOPED_TRACE(std::string(file) + (national ? " national" : ""));
    std::string name = "m" + std::to_string(i);
    Server server(pipe_testing::socat_sending(pipes_.path(name), folder + file), pipes_.path(name));
    auto text = pipe_file(name, 7);
    if (national) text->attributes()[33] |= 0x80;
    ASSERT_EQ(open(*text, kInput), 0) << last_report();
    for (int reads = 0; reads < 200; ++reads) {
      if (read(*text) == 0) {
        EXPECT_LE(text->block()->record_length, 7);
        continue;
      }
      std::string report = last_report();
      EXPECT_TRUE(report == "10 *AT END*  " || report == "3 PHYSIC-ERR") << report;
      break;
    }
    EXPECT_EQ(close(*text), 0);
  }
}

}  // namespace
