// Record and line sequential files shared with GnuCOBOL: what the utility
// writes through the file manager GnuCOBOL reads as the same records, and
// the other way round (cobc/interop.cbl, cobc/generate.sh).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/tools/access/tests/file_access_fixture.h"
#include "testing/read_file.h"
#include "testing/tree_paths.h"

namespace {

using filetools_testing::FileAccessTest;

// Checks the utility's record access against stored sample files, in both directions. One test
// writes records, compares the new files byte for byte with stored ones, then reads them back and
// compares the result with a stored listing. The other copies stored files into the test's folder
// and reads them with known records expected. Both work on the fixture's one context and record
// area, so a record must be used before the next operation overwrites the area.
std::string fixture(const std::string& name) { return testing_support::in_source("files/tools/access/tests/cobc/" + name); }

// The records of `file` as interop.cbl shows them: between brackets, padded
// to the record's length, and "END 10" at the end.
std::vector<std::string> shown_as_gnucobol_shows(FileAccessTest& test, UtilityFileBlock& file) {
  std::vector<std::string> lines;
  for (const std::string& record : test.read_all(file)) {
    // read() shows error 259, the end of the file, as "!259". An empty record reaches the last
    // branch, because record[0] of an empty string is a zero character, and comes out as spaces
    // between brackets. The padding is an unsigned subtraction, so no record may be longer than
    // maxRecordLength.
    if (record == "!259")
      lines.push_back("END 10");
    else if (record[0] == '!')
      lines.push_back(record);
    else
      lines.push_back("[" + record + std::string(file.maxRecordLength - record.size(), ' ') + "]");
  }
  return lines;
}

TEST_F(FileAccessTest, GnuCobolReadsWhatTheUtilityWrites) {
  UtilityFileBlock& fixed = block("util-fixed.dat", kFileRecordSequential, 6);
  ASSERT_EQ(open(fixed, kOpenOutput), 0);
  for (const char* record : {"AAAAAA", "B B B ", "CCCCCC"}) ASSERT_EQ(write(fixed, record), 0);
  ASSERT_EQ(FU0FLCLS(&context_, &fixed), 0);
  UtilityFileBlock& lines = block("util-lines.txt", kFileLineSequential, 10);
  ASSERT_EQ(open(lines, kOpenOutput), 0);
  for (const char* record : {"alpha", "be ta  ", "", "0123456789"}) ASSERT_EQ(write(lines, record), 0);
  ASSERT_EQ(FU0FLCLS(&context_, &lines), 0);
  // The bytes GnuCOBOL read (gnucobol_reads.txt) are these.
  EXPECT_EQ(testing_support::read_file(fixed.fileName), testing_support::read_file(fixture("util-fixed.dat")));
  EXPECT_EQ(testing_support::read_file(lines.fileName), testing_support::read_file(fixture("util-lines.txt")));

  std::vector<std::string> gnucobol;
  std::ifstream reads(fixture("gnucobol_reads.txt"));
  for (std::string line; std::getline(reads, line);) gnucobol.push_back(line);
  // Three fixed records and four lines, each group followed by its "END 10": 4 + 5 = 9.
  ASSERT_EQ(gnucobol.size(), 9u);
  ASSERT_EQ(open(fixed, kOpenInput), 0);
  ASSERT_EQ(open(lines, kOpenInput), 0);
  std::vector<std::string> utility = shown_as_gnucobol_shows(*this, fixed);
  std::vector<std::string> line_records = shown_as_gnucobol_shows(*this, lines);
  utility.insert(utility.end(), line_records.begin(), line_records.end());
  EXPECT_EQ(utility, gnucobol);
  EXPECT_EQ(FU0FLCLS(&context_, &fixed), 0);
  EXPECT_EQ(FU0FLCLS(&context_, &lines), 0);
}

TEST_F(FileAccessTest, TheUtilityReadsWhatGnuCobolWrites) {
  for (const char* name : {"gc-fixed.dat", "gc-lines.txt"}) {
    // block() puts the test's folder in front of each name, so the samples have to be there before
    // they are opened.
    std::filesystem::copy_file(fixture(name), folder_.file(name));
  }
  UtilityFileBlock& fixed = block("gc-fixed.dat", kFileRecordSequential, 6);
  ASSERT_EQ(open(fixed, kOpenInput), 0);
  EXPECT_EQ(read_all(fixed), (std::vector<std::string>{"GC0001", "G C 2 ", "!259"}));
  EXPECT_EQ(FU0FLCLS(&context_, &fixed), 0);
  UtilityFileBlock& lines = block("gc-lines.txt", kFileLineSequential, 10);
  ASSERT_EQ(open(lines, kOpenInput), 0);
  // Lines come back with their own lengths, not padded to 10.
  EXPECT_EQ(read_all(lines), (std::vector<std::string>{"first", "sec ond", "0123456789", "!259"}));
  EXPECT_EQ(FU0FLCLS(&context_, &lines), 0);
}

}  // namespace
