// WRITE and REWRITE of records outside a variable-length file's lengths
// (10 to 80 bytes) through the native sequential, relative and indexed
// drivers, played as cobc/record_lengths.cbl plays them and compared line
// by line with what GnuCOBOL printed: a record shorter than the file's
// minimum is refused with 44 and never written.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "files/drivers/indexed/tests/indexed_program.h"
#include "files/drivers/relative/tests/relative_program.h"
#include "files/drivers/sequential/tests/sequential_program.h"
#include "files/drivers/tests/driver_test_fixture.h"
#include "files/drivers/tests/reference_lines.h"
#include "testing/temp_dir.h"

namespace {

// Runs records of several lengths through three native drivers on files that declare a minimum of
// 10 bytes and a maximum of 80. One script, play, works on a table of callbacks, so each
// organization's test only maps the statements to its own program helper. Statuses and lengths
// become text lines, which must equal the lines that reference keeps for that organization. The
// direct transfer test stands apart: it compares the statuses itself and then measures the file on
// disk.
constexpr uint32_t kShortest = 10, kLongest = 80;
// The order matters: 10 has to stay fourth, because the relative and indexed tests read and
// rewrite record 4.
constexpr int32_t kLengthsTried[] = {4, 1, 9, 10, 80};
constexpr uint8_t kVariableWithLengths = 0x08 | 0x04;
constexpr uint8_t kInput = 1, kInputOutput = 2, kOutput = 3;

std::string four_digits(int32_t n) {
  char text[8];
  std::snprintf(text, sizeof text, "%04d", n);
  return text;
}

// One organization's statements, as its test program plays them.
struct Statements {
  std::function<std::string(uint8_t mode)> open;
  std::function<std::string()> close;
  // WRITE of the `number`th record (from 1) with the record length given.
  std::function<std::string(int number, int32_t length)> write;
  // READ of the script's record of 10 bytes, REWRITE of it, READ NEXT.
  std::function<std::string()> read_short_record;
  std::function<std::string(int32_t length)> rewrite;
  std::function<std::string()> read_next;
  // Takes the length from the file's control block, so it tells about the statement that ran last.
  std::function<int32_t()> length_read;
};

// The lines of cobc/record_lengths.cbl for one organization ("seq", "rel"
// or "idx"): "<organization> <statement>=<status>[ <length>]".
std::vector<std::string> play(const std::string& organization, const Statements& s) {
  std::vector<std::string> lines;
  // The status argument is evaluated before the body runs, so length_read sees the block as that
  // statement left it.
  auto add = [&](const std::string& statement, const std::string& status, bool with_length = false) {
    lines.push_back(organization + " " + statement + "=" + status +
                    (with_length ? " " + four_digits(s.length_read()) : ""));
  };
  // EXPECT and not ASSERT, since the ASSERT macros need a function that returns void.
  EXPECT_EQ(s.open(kOutput), "00");
  int number = 1;
  // The number advances for refused records too: 4, 1 and 9 use up 1 to 3, so the 10-byte record
  // is number 4 and the 80-byte one number 5.
  for (int32_t length : kLengthsTried) add("write " + four_digits(length), s.write(number++, length));
  EXPECT_EQ(s.close(), "00");
  EXPECT_EQ(s.open(kInputOutput), "00");
  add("read", s.read_short_record(), true);
  add("rewrite 9", s.rewrite(9));
  EXPECT_EQ(s.close(), "00");
  EXPECT_EQ(s.open(kInput), "00");
  // One READ more than the two records that should be in the file, so the script also covers
  // reading past the last one.
  for (int i = 0; i < 3; ++i) add("next", s.read_next(), true);
  EXPECT_EQ(s.close(), "00");
  return lines;
}

// GnuCOBOL's lines of the same organization.
std::vector<std::string> reference(const std::string& organization) {
  std::vector<std::string> kept;
  for (const std::string& line :
       recdrivers_testing::reference_lines("files/drivers/native/tests/cobc/record_lengths.expected")) {
    // rfind from position 0 matches only at the start of the line; the added blank keeps a longer
    // word with the same beginning out.
    if (line.rfind(organization + " ", 0) == 0) kept.push_back(line);
  }
  return kept;
}

class RecordLengthsTest : public recdrivers_testing::DriverTest {
 protected:
  // The base fixture is set up first, then the vector's slots are pointed at the native entries
  // under test. A new fixture per test also gives each one its own folder_.
  void SetUp() override {
    DriverTest::SetUp();
    pcb_->vector.QTR5VSEQ = reinterpret_cast<VectorRoutine>(reinterpret_cast<void (*)()>(QTR5VSEQ));
    pcb_->vector.QTR5VREL = reinterpret_cast<VectorRoutine>(reinterpret_cast<void (*)()>(QTR5VREL));
    pcb_->vector.QTR5VIXD = reinterpret_cast<VectorRoutine>(reinterpret_cast<void (*)()>(QTR5VIXD));
  }
  // Has to run before the file is used, as the program helpers are given only the maximum. With 10
  // and 80 the driver's lower bound is min(10, 80) = 10.
  static void declare_lengths(FileDescriptionBlock* description) { description->minimum_record = kShortest; }
  testing_support::TempDir folder_;
};

TEST_F(RecordLengthsTest, SequentialFilesRefuseRecordsBelowTheMinimum) {
  sequential_testing::SequentialProgram program(&area_,
                                                {folder_.file("lengths.seq"), 3, kLongest, kVariableWithLengths});
  declare_lengths(program.description());
  const std::string record(kLongest, 'S');
  // The callbacks follow the member order of Statements. A sequential file has no key, so the
  // number is ignored; the first READ gets the 10-byte record only if the three before it were
  // refused.
  Statements statements{
      [&](uint8_t mode) { return program.open(mode); },
      [&] { return program.close(); },
      [&](int, int32_t length) { return program.write(record, length); },
      [&] { return program.read(); },
      [&](int32_t length) { return program.rewrite(record, length); },
      [&] { return program.read(); },
      [&] { return program.block()->record_length; },
  };
  EXPECT_EQ(play("seq", statements), reference("seq"));
}

// The driver's own transfer of the records (ASSIGN option BSAM) checks the
// same lengths before it puts anything into its buffer.
TEST_F(RecordLengthsTest, DirectTransferRefusesRecordsBelowTheMinimum) {
  // The option is part of the ASSIGN text only; the file on disk is opened below without it.
  const std::string assign = folder_.file("direct.seq") + ",BSAM";
  sequential_testing::SequentialProgram program(&area_, {assign, 3, kLongest, kVariableWithLengths});
  declare_lengths(program.description());
  ASSERT_EQ(program.open(kOutput), "00");
  std::vector<std::string> statuses;
  for (int32_t length : kLengthsTried) statuses.push_back(program.write(std::string(kLongest, 'D'), length));
  // The file is closed before its size is taken, so nothing is still waiting in the driver's
  // buffer.
  ASSERT_EQ(program.close(), "00");
  EXPECT_EQ(statuses, (std::vector<std::string>{"44", "44", "44", "00", "00"}));
  std::FILE* file = std::fopen(folder_.file("direct.seq").c_str(), "rb");
  ASSERT_NE(file, nullptr);
  std::fseek(file, 0, SEEK_END);
  // 10 + 80 bytes of data and 16 bytes around them, 8 for each record, make 106. A refused record
  // that reached the file would make it longer.
  EXPECT_EQ(std::ftell(file), long{kShortest + kLongest + 4 * 4}) << "only the records of 10 and 80 bytes";
  std::fclose(file);
}

TEST_F(RecordLengthsTest, RelativeFilesRefuseRecordsBelowTheMinimum) {
  relative_testing::RelSpec spec;
  spec.path = folder_.file("lengths.rel");
  spec.record_length = kLongest;
  spec.record_flags = kVariableWithLengths;
  relative_testing::RelativeProgram program(&area_, {spec});
  declare_lengths(program.block()->description);
  const std::string record(kLongest, 'R');
  // The record number serves as the key here, so read_key(4) asks for the 10-byte record.
  Statements statements{
      [&](uint8_t mode) { return program.open(mode); },
      [&] { return program.close(); },
      [&](int number, int32_t length) { return program.write(record, number, 0, length); },
      [&] { return program.read_key(4); },
      [&](int32_t length) { return program.rewrite(record, -1, 0, length); },
      [&] { return program.read_next(); },
      [&] { return program.block()->record_length; },
  };
  EXPECT_EQ(play("rel", statements), reference("rel"));
}

TEST_F(RecordLengthsTest, IndexedFilesRefuseRecordsBelowTheMinimum) {
  indexed_testing::FileSpec spec;
  spec.path = folder_.file("lengths.idx");
  spec.record_length = kLongest;
  spec.record_flags = kVariableWithLengths;
  indexed_testing::IndexedProgram program(&area_, {spec});
  declare_lengths(program.block()->description);
  // One digit, three blanks and 76 X make 80 bytes. The first four characters are what read_key
  // looks for, and rewriting record(4) leaves them as they were read.
  auto record = [](int number) { return std::to_string(number) + "   " + std::string(kLongest - 4, 'X'); };
  Statements statements{
      [&](uint8_t mode) { return program.open(mode); },
      [&] { return program.close(); },
      [&](int number, int32_t length) { return program.write(record(number), 0, length); },
      [&] { return program.read_key("4   "); },
      [&](int32_t length) { return program.rewrite(record(4), 0, length); },
      [&] { return program.read_next(); },
      [&] { return program.block()->record_length; },
  };
  EXPECT_EQ(play("idx", statements), reference("idx"));
}

}  // namespace
