// Files the record window edited, read back by GnuCOBOL: the bytes left by
// the edits below are pinned (cobc/window-fixed.dat and window-lines.txt),
// and GnuCOBOL's reading of them (cobc/readback.cbl, generate.sh) is the
// records the utility reads.
#include "files/tools/window/records/tests/records_window_fixture.h"

#include <fstream>

#include "testing/tree_paths.h"

namespace {

using namespace records_testing;


// Pinned results come from the source tree, while path() names the files this test makes and
// edits.
std::string cobc_fixture(const std::string& name) {
  return testing_support::in_source("files/tools/window/records/tests/cobc/" + name);
}

// Edits a fixed-length file, edits a line file, then extends that line file by one record, so the
// second comparison covers two runs of the window.
TEST_F(RecordWindowTest, GnuCobolReadsTheRecordsTheWindowWrote) {
  const Layout fixed10{kFileRecordSequential, 10};
  const Layout lines10{kFileLineSequential, 10, 1};
  make("window-fixed.dat", fixed10, {"0123456789", "abcdefghij"});
  make("window-lines.txt", lines10, {"alpha", "beta", "gamma"});
  auto edited = play(fw::FU1EDIT, {"FU1EDIT", "-iSf(10)", path("window-fixed.dat")},
                     {[&] {
                        // Input starts in hexadecimal, so the two digits make one byte: 2A is an
                        // asterisk, which replaces the 0 of the first record.
                        type("2A");
                        command(fw::kUpdateCommand);
                        command(fw::kNextCommand);
                        command(fw::kCharacterInputCommand);
                        type("XY");
                        command(fw::kUpdateCommand);
                        command(fw::kEditExitCommand);
                      }});
  EXPECT_EQ(edited.result, 0) << edited.boxes;
  edited = play(fw::FU1EDIT, {"FU1EDIT", "-iLv(10)", path("window-lines.txt")},
                {[&] {
                   command(fw::kNextCommand);
                   // One step right puts the caret on offset 1, so the E typed below turns beta
                   // into bEta.
                   command(fw::kCaretRightCommand);
                   command(fw::kCharacterInputCommand);
                   type("E");
                   command(fw::kUpdateCommand);
                   command(fw::kEditExitCommand);
                 }});
  EXPECT_EQ(edited.result, 0) << edited.boxes;
  // The length command ends its step because the dialog it opens is answered by the step after it.
  // The length 5 is within the 10 allowed, and delta fills the new record exactly.
  edited = play(fw::FU1EXTND, {"FU1EXTND", "-iLv(10)", path("window-lines.txt")},
                {[&] { command(fw::kRecordLengthCommand); },
                 [&] {
                   ui::type_into_item(open_dialog(), 3101, u"5");
                   ui::click_item(open_dialog(), ui::kOkCommand);
                 },
                 [&] {
                   command(fw::kCharacterInputCommand);
                   type("delta");
                   command(fw::kAddCommand);
                   command(fw::kEditExitCommand);
                 }});
  EXPECT_EQ(edited.result, 0) << edited.boxes;

  // The bytes are compared before the readings: GnuCOBOL's output is stored, not produced here, so
  // it speaks for these files only while they equal the pinned ones.
  EXPECT_EQ(testing_support::read_file(path("window-fixed.dat")),
            testing_support::read_file(cobc_fixture("window-fixed.dat")));
  EXPECT_EQ(testing_support::read_file(path("window-lines.txt")),
            testing_support::read_file(cobc_fixture("window-lines.txt")));
  std::vector<std::string> utility;
  for (const std::string& record : records("window-fixed.dat", fixed10)) utility.push_back("[" + record + "]");
  // Each file's records are closed by this line, so a record too many or too few shows up as a
  // difference in the right file.
  utility.push_back("END 10");
  for (const std::string& record : records("window-lines.txt", lines10)) {
    // Line records come back at their own length and are padded to 10 to match the stored reading:
    // beta's four characters get six blanks. The subtraction is unsigned, so it relies on no
    // record being longer than 10.
    utility.push_back("[" + record + std::string(10 - record.size(), ' ') + "]");
  }
  utility.push_back("END 10");
  std::vector<std::string> gnucobol;
  std::ifstream reads(cobc_fixture("gnucobol_reads.txt"));
  for (std::string line; std::getline(reads, line);) gnucobol.push_back(line);
  EXPECT_EQ(utility, gnucobol);
}

}  // namespace
