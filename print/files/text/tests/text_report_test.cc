// A report written to a print file on disk through the hub and the WRITE
// slot, byte for byte: line ends, form feeds, the first page of an OUTPUT
// file and of an EXTEND file, ADVANCING 0 and positioning-only records.
#include "print/files/text/tests/text_test_fixture.h"

namespace {

using namespace text_testing;

class TextReportTest : public TextPrintTest {};

TEST_F(TextReportTest, ReportLinesPagesAndOverprint) {
  std::string path = folder_.file("report.txt");
  TextFile file(FILE_ORGANIZATION_PRINT, ASSIGN_LITERAL, path, 8);
  set_up(file);
  ASSERT_EQ(open(file, 3), 0) << last_report();
  EXPECT_EQ(file.block()->slots[0], QTR5PTIO_ywrotsqa);
  EXPECT_EQ(write(file, "TITLE", kAfter | kChannel, 0x0100), 0) << last_report();
  EXPECT_EQ(write(file, "LINE1", kAfter | kLines, 2), 0);
  EXPECT_EQ(write(file, "UNDER", kAfter | kLines, 0), 0);
  EXPECT_EQ(write(file, "LINE2", kBefore | kLines, 1), 0);
  EXPECT_EQ(write(file, "NEXT", kAfter | kChannel, 0x0100), 0);
  EXPECT_EQ(write(file, "", kAfter | kPaperToChannel1), 0);
  EXPECT_EQ(write(file, "CH2", kAfter | kChannel, 0x0200), 0);
  ASSERT_EQ(close(file), 0) << last_report();
  // No eject before the first page; the page-only WRITE moves the paper alone.
  EXPECT_EQ(read_file(path), "TITLE   \r\n\nLINE1   \rUNDER   \rLINE2   \r\n\fNEXT    \r\f\r\nCH2     \r");
  EXPECT_TRUE(status_reports().empty()) << last_report();
}

class TextRecordsTest : public TextPrintTest {};

TEST_F(TextRecordsTest, ExtendEjectsBeforeItsFirstPage) {
  std::string path = folder_.file("extend.txt");
  TextFile file(FILE_ORGANIZATION_PRINT, ASSIGN_LITERAL, path, 4);
  set_up(file);
  ASSERT_EQ(open(file, 3), 0);
  ASSERT_EQ(write(file, "A", kAfter | kLines, 1), 0);
  ASSERT_EQ(close(file), 0);
  ASSERT_EQ(open(file, 4), 0) << last_report();
  ASSERT_EQ(write(file, "B", kAfter | kChannel, 0x0100), 0);
  // A positioning-only record moves the paper and writes no characters.
  ASSERT_EQ(write(file, "IGNORED", kPositioning | kAfter | kLines, 2), 0);
  ASSERT_EQ(close(file), 0);
  EXPECT_EQ(read_file(path), "\nA   \r\fB   \r\n\n\r");
}

TEST_F(TextRecordsTest, RemovedTrailingBlanksAndReadBack) {
  ScopedEnv remove("@ZEV_TRAILING_BLANK_RECORD", "REMOVE");
  std::string path = folder_.file("org12.txt");
  TextFile file(FILE_ORGANIZATION_PRINT_2, ASSIGN_LITERAL, path, 6, 0);
  set_up(file);
  ASSERT_EQ(open(file, 3), 0) << last_report();
  EXPECT_EQ(file.block()->slots[0], QTR5PTIO_ywrotsq);
  EXPECT_EQ(write(file, "AB", kBefore | kLines, 1), 0) << last_report();
  EXPECT_EQ(write(file, "", kBefore | kLines, 1), 0);
  EXPECT_EQ(write(file, "X\x81\x40 \x81\x40", kBefore | kLines, 1), 0);
  EXPECT_EQ(write(file, "FULL6!", kBefore | kLines, 1), 0);
  ASSERT_EQ(close(file), 0);
  EXPECT_EQ(read_file(path), "AB\r\n\r\nX\r\nFULL6!\r\n");

  ASSERT_EQ(open(file, 1), 0) << last_report();
  EXPECT_EQ(file.block()->slots[1], QTR5PTIO_yrdinsq);
  std::vector<std::string> records;
  while (read(file) == 0) records.push_back(file.record() + "|" + std::to_string(file.block()->record_length));
  EXPECT_EQ(last_report(), "10 *AT END*  ");
  // Records shorter than the record length are padded with blanks.
  EXPECT_EQ(records, (std::vector<std::string>{"AB|2", "|0", "X|1", "FULL6!|6"}));
  const auto* area = static_cast<const char*>(file.block()->record_area);
  EXPECT_EQ(std::string(area, 6), "FULL6!");
  EXPECT_EQ(read(file), -1);
  EXPECT_EQ(last_report(), "34 AT-END    ");
  ASSERT_EQ(close(file), 0);
}

// WRITEs without ADVANCING (advancing byte 0, count 0) to a line
// sequential file end each record with the file's line end, CR LF, as the
// direct line writer does; GnuCOBOL writes the same lines for
// cobc/lines.cbl (cobc/lines.expected), ended by LF alone and without
// their trailing blanks. ADVANCING 0 LINES of a file written with line
// control still overprints (ReportLinesPagesAndOverprint).
TEST_F(TextRecordsTest, WritesWithoutAdvancingEndTheirLines) {
  std::string path = folder_.file("lines.txt");
  TextFile file(FILE_ORGANIZATION_PRINT_2, ASSIGN_LITERAL, path, 6);
  set_up(file);
  ASSERT_EQ(open(file, 3), 0) << last_report();
  ASSERT_EQ(file.block()->slots[0], QTR5PTIO_ywrotsq);
  for (const char* text : {"AB", "", "CD"}) EXPECT_EQ(write(file, text, kAfter | kLines, 0), 0) << last_report();
  ASSERT_EQ(close(file), 0);
  std::string ours = read_file(path);
  EXPECT_EQ(ours, "AB    \r\n      \r\nCD    \r\n");
  std::string lines;
  for (char c : ours) {
    if (c == '\r') continue;
    if (c == '\n') {
      while (!lines.empty() && lines.back() == ' ') lines.pop_back();
    }
    lines += c;
  }
  std::string gnucobol = read_file(std::string(TEXT_TEST_DIR) + "/cobc/lines.expected");
  ASSERT_FALSE(gnucobol.empty());
  EXPECT_EQ(lines, gnucobol);

  ASSERT_EQ(open(file, 1), 0) << last_report();
  std::vector<std::string> records;
  while (read(file) == 0) records.push_back(file.record());
  EXPECT_EQ(records, (std::vector<std::string>{"AB    ", "      ", "CD    "}));
  ASSERT_EQ(close(file), 0);
}

TEST_F(TextRecordsTest, WriteChecks) {
  TextFile file(FILE_ORGANIZATION_PRINT, ASSIGN_LITERAL, folder_.file("checks.txt"), 6);
  file.description().record_flags |= 0x08;  // variable records
  set_up(file);
  ASSERT_EQ(open(file, 3), 0);
  file.block()->record_length = 7;
  EXPECT_EQ(file.block()->slots[0](&area_, file.block()), -1);
  EXPECT_EQ(last_report(), "32 EXCEED-LEN");
  file.block()->record_length = 0;
  EXPECT_EQ(file.block()->slots[0](&area_, file.block()), -1);
  EXPECT_EQ(last_report(), "114 INV-LEN   ");
  // Once the output space ran out, every WRITE fails until the CLOSE.
  file.fwa()->header.state_flags |= FWA_NO_SPACE;
  EXPECT_EQ(write(file, "A", kAfter | kLines, 1), -1);
  EXPECT_EQ(last_report(), "44 *BOUNDARY*");
  ASSERT_EQ(close(file), 0);
}

// The report of cobc/report.cbl written through the WRITE slot, compared
// with the file GnuCOBOL writes for it (cobc/report.expected, made by
// cobc/generate.sh). Intended differences, removed before the comparison:
// - each line written here ends with CR (the advancing LFs and form feeds
//   come before or after it), GnuCOBOL's with nothing;
// - the record's trailing blanks stay, GnuCOBOL's LINE SEQUENTIAL drops them;
// - the first AFTER ADVANCING PAGE of an OUTPUT file starts the first page
//   without a form feed, GnuCOBOL writes one;
// - GnuCOBOL ends the file with a LF at CLOSE.
std::string without_intended_differences(std::string text, bool gnucobol) {
  if (gnucobol) {
    if (!text.empty() && text.front() == '\f') text.erase(0, 1);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }
  std::string out;
  for (char c : text) {
    if (c == '\r' || c == '\n' || c == '\f') {
      while (!out.empty() && out.back() == ' ') out.pop_back();
    }
    if (c != '\r') out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

TEST_F(TextRecordsTest, SameReportAsGnuCobol) {
  std::string path = folder_.file("report.txt");
  TextFile file(FILE_ORGANIZATION_PRINT, ASSIGN_LITERAL, path, 12);
  set_up(file);
  ASSERT_EQ(open(file, 3), 0);
  const uint16_t page = 0x0100;  // channel 1
  ASSERT_EQ(write(file, "TITLE", kAfter | kChannel, page), 0);
  ASSERT_EQ(write(file, "LINE 1", kAfter | kLines, 2), 0);
  ASSERT_EQ(write(file, "LINE 2", kAfter | kLines, 1), 0);
  ASSERT_EQ(write(file, "LINE 3", kBefore | kLines, 1), 0);
  ASSERT_EQ(write(file, "PAGE 2", kAfter | kChannel, page), 0);
  ASSERT_EQ(write(file, "LAST", kAfter | kLines, 3), 0);
  ASSERT_EQ(close(file), 0);
  std::string ours = read_file(path);
  EXPECT_EQ(ours,
            "TITLE       \r\n\nLINE 1      \r\nLINE 2      \rLINE 3      \r\n\fPAGE 2      \r\n\n\nLAST        \r");
  std::string gnucobol = read_file(std::string(TEXT_TEST_DIR) + "/cobc/report.expected");
  ASSERT_FALSE(gnucobol.empty());
  EXPECT_EQ(without_intended_differences(ours, false), without_intended_differences(gnucobol, true));
}

}  // namespace
