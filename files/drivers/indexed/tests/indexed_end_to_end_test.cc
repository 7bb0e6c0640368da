// Indexed files end to end: a compiled program's statements through
// QTR5FINT, the driver's main entry and its slots, the access-method layer
// and the file manager, with the FILE STATUS after each statement compared
// with what GnuCOBOL gives for the same script (cobc/indexed_script.cbl).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/drivers/indexed/tests/indexed_driver_test.h"
#include "files/drivers/indexed/tests/indexed_duplicate_order.h"
#include "files/drivers/indexed/tests/indexed_script.h"
#include "files/drivers/tests/reference_lines.h"

namespace {

using namespace indexed_testing;

class IndexedEndToEndTest : public IndexedDriverTest {};

TEST_F(IndexedEndToEndTest, TheScriptGivesGnuCobolsStatusesAndRecords) {
  FileSpec dynamic = spec("ix-dynamic.dat");
  FileSpec sequential = spec("ix-sequential.dat");
  sequential.name = "SEQIDX";
  sequential.access_mode = 1;
  IndexedProgram program(&area_, {dynamic, sequential});
  EXPECT_EQ(play_indexed_script(program), recdrivers_testing::reference_lines(INDEXED_SCRIPT_LINES));
}

// Records with equal alternate keys come back in the order of the WRITE or
// REWRITE that gave them their value, as GnuCOBOL gives them.
TEST_F(IndexedEndToEndTest, EqualAlternateKeysFollowTheChangeThatGaveThemAsInGnuCobol) {
  FileSpec s = spec("dup-order.dat");
  s.keys = {{{{0, 4}}}, {{{4, 3}}, true}, {{{7, 3}}, true}};
  IndexedProgram program(&area_, {s});
  EXPECT_EQ(duplicate_order_lines(program), recdrivers_testing::reference_lines(DUPLICATE_ORDER_LINES));
}

// What each failed statement left for the messages: the result code and
// its detail text.
TEST_F(IndexedEndToEndTest, FailedStatementsCarryTheirResultAndDetailText) {
  IndexedProgram program(&area_, {spec("details.dat")});
  FileControlBlock* file = program.block();
  auto detail = [&] { return std::string(file->detail_text, 10); };

  EXPECT_EQ(program.open(kInput), "35");
  EXPECT_EQ(file->result_code, 92);
  EXPECT_EQ(detail(), "NON-FILE  ");
  EXPECT_EQ(program.read_next(), "47");
  EXPECT_EQ(detail(), "NOT-OPENED");
  EXPECT_EQ(program.open(kOutput), "00");
  EXPECT_EQ(program.write("0001first"), "00");
  EXPECT_EQ(program.read_next(), "47");
  EXPECT_EQ(file->result_code, 36);
  EXPECT_EQ(detail(), "OPEN-MODE ");
  EXPECT_EQ(program.write("0001again"), "22");
  EXPECT_EQ(detail(), "*DUP KEY* ");
  EXPECT_EQ(program.open(kInput), "41");
  EXPECT_EQ(file->requested_mode, kInput);
  EXPECT_EQ(file->open_mode, kOutput) << "the open file keeps its mode";
  EXPECT_EQ(program.close(0, 0x08), "00") << "CLOSE WITH LOCK";
  EXPECT_EQ(program.open(kInput), "38");
  EXPECT_EQ(detail(), "LOCKED    ");
  EXPECT_EQ(file->state_flags & FCB_OPEN, 0);
}

TEST_F(IndexedEndToEndTest, SequentialReadsAfterTheEndAndRewritesNeedTheirRead) {
  FileSpec s = spec("sequence.dat");
  s.access_mode = 1;
  IndexedProgram program(&area_, {s});
  FileControlBlock* file = program.block();
  auto detail = [&] { return std::string(file->detail_text, 10); };
  ASSERT_EQ(program.open(kOutput), "00");
  ASSERT_EQ(program.write("0001A"), "00");
  ASSERT_EQ(program.write("0002B"), "00");
  ASSERT_EQ(program.close(), "00");
  ASSERT_EQ(program.open(kInputOutput), "00");
  EXPECT_EQ(program.read_next(), "00");
  EXPECT_EQ(program.rewrite("0009changed"), "21") << "the prime key changed";
  EXPECT_EQ(detail(), "*KEY-CHG* ");
  EXPECT_EQ(program.rewrite("0001changed"), "43") << "the failed REWRITE came in between";
  EXPECT_EQ(detail(), "NO-READ   ");
  EXPECT_EQ(program.read_next(), "00");
  EXPECT_EQ(program.rewrite("0002changed"), "00");
  EXPECT_EQ(program.read_next(), "10");
  EXPECT_EQ(detail(), "*AT END*  ");
  EXPECT_EQ(program.read_next(), "46");
  EXPECT_EQ(detail(), "AT-END    ");
  EXPECT_EQ(program.start("0001", kEqual), "00") << "START resets the end";
  EXPECT_EQ(program.read_next(), "00");
  EXPECT_EQ(program.record_text().substr(0, 5), "0001A") << "neither failed REWRITE changed it";
  EXPECT_EQ(program.remove("0001"), "00");
  EXPECT_EQ(program.remove("0001"), "43");
  ASSERT_EQ(program.close(), "00");
}

// Where the program asks for it, a duplicate alternate key gives FILE
// STATUS 02 on the WRITE that made it and on a READ along that key.
TEST_F(IndexedEndToEndTest, DuplicateAlternateKeysGiveStatus02) {
  FileSpec s = spec("duplicates.dat");
  s.record_flags = 0x40;
  s.keys = {{{{0, 4}}}, {{{4, 3}}, true}};
  IndexedProgram program(&area_, {s});
  ASSERT_EQ(program.open(kOutput), "00");
  EXPECT_EQ(program.write("0001AAAone"), "00");
  EXPECT_EQ(program.write("0002AAAtwo"), "02");
  EXPECT_EQ(program.write("0003BBBthree"), "00");
  ASSERT_EQ(program.close(), "00");
  ASSERT_EQ(program.open(kInput), "00");
  EXPECT_EQ(program.read_key("AAA", 0, 1, 4), "02") << "another record follows with the same key";
  EXPECT_EQ(program.record_text().substr(0, 4), "0001");
  EXPECT_EQ(program.read_next(), "00");
  EXPECT_EQ(program.record_text().substr(0, 4), "0002");
  EXPECT_EQ(program.read_next(), "00");
  EXPECT_EQ(program.record_text().substr(0, 4), "0003");
  ASSERT_EQ(program.close(), "00");
}

}  // namespace
