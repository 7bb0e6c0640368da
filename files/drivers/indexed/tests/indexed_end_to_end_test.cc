// Indexed files end to end: a compiled program's statements through
// QTR5FINT, the driver's main entry and its slots, the access-method layer
// and the file manager, with the FILE STATUS after each statement compared
// with what GnuCOBOL gives for the same script (cobc/indexed_script.cbl).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/drivers/indexed/tests/indexed_driver_test.h"
#include "files/drivers/tests/reference_lines.h"

namespace {

using namespace indexed_testing;

constexpr uint8_t kEqual = 0x00, kNotLess = 0x20, kGreater = 0x40;
constexpr uint8_t kReadNext = 0;

class IndexedEndToEndTest : public IndexedDriverTest {};

TEST_F(IndexedEndToEndTest, TheScriptGivesGnuCobolsStatusesAndRecords) {
  FileSpec dynamic = spec("ix-dynamic.dat");
  FileSpec sequential = spec("ix-sequential.dat");
  sequential.name = "SEQIDX";
  sequential.access_mode = 1;
  IndexedProgram program(&area_, {dynamic, sequential});
  std::vector<std::string> lines;
  auto show = [&](const std::string& step, const std::string& status, bool with_record = false) {
    lines.push_back(step + "=" + status + (with_record ? " " + program.record_text() : ""));
  };
  auto show_seq = [&](const std::string& step, const std::string& status) {
    lines.push_back(step + "=" + status + " " + program.record_text(1));
  };

  show("open_missing", program.open(kInput));
  show("open_output", program.open(kOutput));
  for (char n = '1'; n <= '5'; ++n) show("write", program.write(std::string("000") + n + "DATA-" + n));
  show("write_duplicate", program.write("0003DATA-5"));
  show("open_twice", program.open(kOutput));
  show("read_when_output", program.read_next(0, kReadNext));
  show("close", program.close());
  show("close_not_open", program.close());
  show("open_input", program.open(kInput));
  show("write_when_input", program.write("0003DATA-5"));
  show("delete_when_input", program.remove("0003"));
  show("read_key", program.read_key("0003"), true);
  show("read_missing_key", program.read_key("0009"));
  show("start_not_less", program.start("0002", kNotLess));
  for (int i = 0; i < 4; ++i) show("read_next", program.read_next(), true);
  show("read_at_end", program.read_next());
  show("read_after_end", program.read_next());
  show("close", program.close());
  show("open_i_o", program.open(kInputOutput));
  show("read_key", program.read_key("0002"), true);
  show("rewrite", program.rewrite("0002CHANGE"));
  show("delete", program.remove("0004"));
  show("read_deleted", program.read_key("0004"));
  show("rewrite_missing", program.rewrite("0008CHANGE"));
  show("delete_missing", program.remove("0008"));
  show("start_greater", program.start("0003", kGreater));
  show("read_next", program.read_next(), true);
  show("start_missing", program.start("0000", kEqual));
  show("start_equal", program.start("0001", kEqual));
  for (int i = 0; i < 4; ++i) show("read_next", program.read_next(), true);
  show("close", program.close());

  show("write_in_order", program.open(kOutput, 1) == "00" ? program.write("0005AAAAAA", 1) : "open failed");
  show("write_out_of_order", program.write("0002BBBBBB", 1));
  program.close(1);
  show("open_i_o", program.open(kInputOutput, 1));
  show("rewrite_without_read", program.rewrite("0002BBBBBB", 1));
  show_seq("read_next", program.read_next(1));
  program.close(1);

  EXPECT_EQ(lines, recdrivers_testing::reference_lines(INDEXED_SCRIPT_LINES));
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
