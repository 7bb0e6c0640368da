// The statements of cobc/isam_edges.cbl played on files of the database
// ISAM library, as this system's compiler makes them, and their FILE
// STATUS compared line by line with what GnuCOBOL printed for the same
// program on its own indexed files (cobc/expected_lines.txt). The intended
// differences are listed with their reasons.
#include <fstream>
#include <iterator>
#include <sstream>

#include "files/drivers/indexed/tests/indexed_script.h"
#include "files/drivers/isam/tests/programs/isam_program_fixture.h"

namespace isam_programs {
namespace {

constexpr uint8_t kLessReversed = 0x60 | 0x04, kNotGreaterReversed = 0x70 | 0x04;

std::vector<std::string> edge_lines(IndexedProgram& program) {
  std::vector<std::string> lines;
  auto show = [&](const std::string& step, const std::string& status) { lines.push_back(step + "=" + status); };
  auto show_record = [&](const std::string& step, const std::string& status, size_t n = 0) {
    lines.push_back(step + "=" + status + (status == "00" || status == "02" ? " " + program.record_text(n) : ""));
  };
  auto start = [&](const std::string& key, uint8_t phrase, uint8_t number = 0, uint16_t at = 0) {
    std::memcpy(program.record() + at, key.data(), key.size());
    program.block()->key_of_reference = number;
    program.block()->start_key_length = static_cast<uint8_t>(key.size());
    return run_statement(program, 3, FILE_START, phrase);
  };
  auto read_next = [&](int times) {
    for (int i = 0; i < times; ++i) show_record("read_next", program.read_next());
  };
  auto read_previous = [&](int times) {
    for (int i = 0; i < times; ++i) show_record("read_previous", run_statement(program, 1, FILE_READ, 0x01));
  };

  show("open_output", program.open(kOutput));
  show("write", program.write("0001AAAone"));
  show("write", program.write("0002BBBtwo"));
  show("write_alt_dup", program.write("0003BBBthr"));
  show("write_alt_dup", program.write("0004BBBfou"));
  show("write", program.write("0005CCCfiv"));
  show("write_dup_key", program.write("0003ZZZdup"));
  program.close();
  show("open_input", program.open(kInput));
  show("start_less", start("0003", kLessReversed));
  read_next(2);
  show("start_not_greater", start("0003", kNotGreaterReversed));
  read_next(1);
  show("start_less_none", start("0001", kLessReversed));
  show("start_not_less", start("0003", kNotLess));
  read_next(1);
  read_previous(3);
  show_record("read_alt_key", program.read_key("BBB", 0, 1, 4));
  read_next(3);
  show("start_alt_equal", start("BBB", kEqual, 1, 4));
  read_next(1);
  show("start_partial", start("000 ", kNotLess));
  program.close();
  show("open_i_o", program.open(kInputOutput));
  show_record("read_key", program.read_key("0002"));
  show("rewrite_other_key", program.rewrite("0009BBBnew"));
  show_record("read_key", program.read_key("0002"));
  show("rewrite_alt_key", program.rewrite("0002DDDnew"));
  show_record("read_alt_key", program.read_key("DDD", 0, 1, 4));
  show("delete", program.remove("0004"));
  show("delete_again", program.remove("0004"));
  program.close();
  show("open_output_seq", program.open(kOutput, 1));
  show("write", program.write("0002second", 1));
  show("write_equal_key", program.write("0002again", 1));
  show("write_lower_key", program.write("0001lower", 1));
  program.close(1);
  show("open_extend", program.open(kExtend, 1));
  show("extend_equal_key", program.write("0002equal", 1));
  show("extend_higher_key", program.write("0003higher", 1));
  program.close(1);
  program.open(kInput, 1);
  for (int i = 0; i < 3; ++i) {
    std::string status = program.read_next(1);
    lines.push_back("read_seq=" + status + (status == "00" ? " " + program.record_text(1) : ""));
  }
  program.close(1);
  return lines;
}

// GnuCOBOL's lines with the intended differences put in: (the line's
// number from 1, this system's line, why).
struct Difference {
  size_t line;
  const char* ours;
  const char* why;
};
const Difference kDifferences[] = {
    {4, "write_alt_dup=00", "the program did not ask for the duplicate status (the compiler's flag)"},
    {5, "write_alt_dup=00", "the same"},
    {11, "read_next=00 0001AAAone", "START KEY < reverses the direction: READ NEXT reads downwards"},
    {40, "extend_equal_key=21", "EXTEND checks the order of the keys (*NO ASEND*) before the duplicate"},
};

TEST_P(IsamLibraryProgramTest, EdgeStatementsGiveGnuCobolsStatusesSaveTheListedDifferences) {
  FileSpec indexed = in_library("edges");
  indexed.keys = {{{{0, 4}}}, {{{4, 3}}, true}};
  FileSpec sequential = in_library("edges-seq", 1);
  sequential.name = "SQ";
  IndexedProgram program(&area_, {indexed, sequential});
  std::vector<std::string> ours = edge_lines(program);

  std::ifstream in(ISAM_EDGE_LINES);
  std::vector<std::string> expected;
  for (std::string line; std::getline(in, line);) expected.push_back(line);
  ASSERT_FALSE(expected.empty());
  for (const Difference& d : kDifferences) {
    ASSERT_LE(d.line, expected.size());
    expected[d.line - 1] = d.ours;
  }
  std::ostringstream want, got;
  for (const std::string& line : expected) want << line << "\n";
  for (const std::string& line : ours) got << line << "\n";
  EXPECT_EQ(got.str(), want.str());
}

}  // namespace
}  // namespace isam_programs
