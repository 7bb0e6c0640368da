// The statements of cobc/isam_edges.cbl played on files of the database
// ISAM library, as this system's compiler makes them, and their FILE
// STATUS compared line by line with what GnuCOBOL printed for the same
// program on its own indexed files (cobc/expected_lines.txt). The intended
// differences are listed with their reasons.
#include <fstream>
#include <iterator>
#include <sstream>

#include "files/drivers/indexed/tests/indexed_duplicate_order.h"
#include "files/drivers/indexed/tests/indexed_edges.h"
#include "files/drivers/isam/tests/programs/isam_program_fixture.h"
#include "files/drivers/tests/reference_lines.h"

namespace isam_programs {
namespace {

TEST_P(IsamLibraryProgramTest, EdgeStatementsGiveGnuCobolsStatusesSaveTheListedDifferences) {
  FileSpec indexed = in_library("edges");
  indexed.keys = {{{{0, 4}}}, {{{4, 3}}, true}};
  FileSpec sequential = in_library("edges-seq", 1);
  sequential.name = "SQ";
  IndexedProgram program(&area_, {indexed, sequential});
  std::vector<std::string> ours = edge_lines(program);

  std::vector<std::string> expected = edge_reference_lines(ISAM_EDGE_LINES);
  ASSERT_FALSE(expected.empty());
  std::ostringstream want, got;
  for (const std::string& line : expected) want << line << "\n";
  for (const std::string& line : ours) got << line << "\n";
  EXPECT_EQ(got.str(), want.str());
}

// A REWRITE that gives a record an alternate key others have puts it
// after them; one that keeps the value keeps its place (GnuCOBOL's lines
// for cobc/duplicate_order.cbl, without differences).
TEST_P(IsamLibraryProgramTest, EqualAlternateKeysFollowTheChangeThatGaveThemAsInGnuCobol) {
  FileSpec indexed = in_library("dup-order");
  indexed.keys = {{{{0, 4}}}, {{{4, 3}}, true}, {{{7, 3}}, true}};
  IndexedProgram program(&area_, {indexed});
  std::vector<std::string> expected = recdrivers_testing::reference_lines(DUPLICATE_ORDER_LINES);
  ASSERT_EQ(expected.size(), 10u);
  EXPECT_EQ(duplicate_order_lines(program), expected);
}

}  // namespace
}  // namespace isam_programs
