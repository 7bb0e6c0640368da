// The statements of cobc/isam_edges.cbl played on files of the database
// ISAM library, as this system's compiler makes them, and their FILE
// STATUS compared line by line with what GnuCOBOL printed for the same
// program on its own indexed files (cobc/expected_lines.txt). The intended
// differences are listed with their reasons.
#include <fstream>
#include <iterator>
#include <sstream>

#include "files/drivers/indexed/tests/indexed_edges.h"
#include "files/drivers/isam/tests/programs/isam_program_fixture.h"

namespace isam_programs {
namespace {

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
