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
  EXPECT_EQ(write(file, "", kAfter | kPage), 0);
  EXPECT_EQ(write(file, "CH2", kAfter | kChannel, 0x0200), 0);
  ASSERT_EQ(close(file), 0) << last_report();
  // No eject before the first page; the page-only WRITE moves the paper alone.
  EXPECT_EQ(read_file(path), "TITLE   \r\n\nLINE1   \rUNDER   \rLINE2   \r\n\fNEXT    \r\f\r\nCH2     \r");
  EXPECT_TRUE(status_reports().empty()) << last_report();
}

}  // namespace
