// DBQ_IF on the data references debuggee: conditions over its items that
// hold or not, the refusals that leave the caller's result as it was, and
// comparisons across usages and scales checked against GnuCOBOL, whose
// program holds the same values in the same pictures and prints 1 or 0
// for the same conditions.
#include <fstream>
#include <sstream>

#include "debugger/engine/program_model/frames/frames.h"
#include "debugger/engine/tests/display_fixture.h"
#include "debugger/engine/entries/session/start_settings.h"
#include "debugger/engine/points/stops/run_state.h"
#include "testing/local_processes.h"
#include "testing/temp_dir.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;

using ConditionEntriesTest = DisplayTest;

// What GnuCOBOL makes of the compared items: the bytes it stores for each
// (through a redefinition as text) and its truth of each condition, or
// the compiler's output when cobc or its program fails.
struct gnucobol_answers {
  std::vector<std::string> stored;
  std::vector<std::string> truths;
  std::string failure;
};
gnucobol_answers gnucobol_conditions(const std::vector<std::string>& conditions) {
  testing_support::TempDir dir;
  std::ostringstream program;
  program << "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. CONDS.\n       DATA DIVISION.\n"
             "       WORKING-STORAGE SECTION.\n";
  const std::vector<shown::compared_item>& items = compared_items();
  for (size_t n = 0; n < items.size(); ++n)
    program << "       01 G" << n << ".\n           05 " << items[n].name << " " << items[n].picture << ".\n"
            << "       01 R" << n << " REDEFINES G" << n << " PIC X(" << items[n].length << ").\n";
  program << "       PROCEDURE DIVISION.\n";
  for (size_t n = 0; n < items.size(); ++n) {
    // An item without VALUE gets its bytes through its redefinition.
    if (items[n].picture.find("VALUE") == std::string::npos) {
      program << "           MOVE X\"";
      for (unsigned char byte : items[n].bytes) program << "0123456789ABCDEF"[byte >> 4] << "0123456789ABCDEF"[byte & 15];
      program << "\" TO R" << n << "\n";
    }
    program << "           DISPLAY \"[\" R" << n << " \"]\"\n";
  }
  for (const std::string& condition : conditions)
    program << "           IF " << condition << "\n               DISPLAY \"1\"\n"
            << "           ELSE\n               DISPLAY \"0\"\n           END-IF\n";
  program << "           STOP RUN.\n";
  std::ofstream(dir.file("conds.cob")) << program.str();
  gnucobol_answers answers;
  const std::string built = testing_support::command_output("cobc -x -o " + dir.file("conds") + " " +
                                                            dir.file("conds.cob") + " 2>&1 && echo built");
  if (built.find("built") == std::string::npos) {
    answers.failure = built;
    return answers;
  }
  const std::string out = testing_support::command_output(dir.file("conds"));
  size_t at = 0;
  // Each stored value between brackets, as many bytes as the item has.
  for (const shown::compared_item& c : items) {
    if (at + c.length + 3 > out.size() || out[at] != '[' || out[at + 1 + c.length] != ']') {
      answers.failure = "unexpected output";
      return answers;
    }
    answers.stored.push_back(out.substr(at + 1, c.length));
    at += c.length + 3;
  }
  std::istringstream lines(out.substr(at));
  for (std::string line; std::getline(lines, line);) answers.truths.push_back(line);
  return answers;
}

TEST_F(ConditionEntriesTest, ConditionsHoldOrNot) {
  struct row {
    std::string condition;
    uint16_t truth;
  } rows[] = {
      {"CNT3 = 3", 1},
      {"CNT3 < 3", 0},
      {"CNT20 > CNT3", 1},
      {"CNT3 NOT = 3", 0},
      {"TEXT10 = 'ABCDEFGHIJ'", 1},
      {"TEXT10(1:2) = 'AB'", 1},
      {"TEXT10(2:2) > 'BB'", 1},
      {"MINUS1 < 0", 1},
      {"BIG = 12345678901", 1},
      {"ZONED = 123", 1},
      {"PACKED = ZONED", 1},
      {"PACKED > BIG", 0},
      {"TABC(SUB2 + 1) = 13", 1},
      {"CELL(3, SUB2) = 32", 1},
      {"CELL(SUB2 1) > CELL(1 SUB2)", 1},
      {"GT(SUB2)(2:1) = 'H'", 1},
      {"PTR NOT = NULLPTR", 1},
      {"NULLPTR = NULLPTR", 1},
      {"CNT3 = 3 AND CNT0 = 0", 1},
      {"CNT3 = 4 OR CNT0 = 1", 0},
      {"(CNT3 = 4 OR CNT0 = 0) AND MINUS1 < CNT0", 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.condition);
    const tested out = test_if(r.condition);
    EXPECT_EQ(out.result, 0) << ::testing::PrintToString(out.messages) << ::testing::PrintToString(internal_errors());
    EXPECT_EQ(out.truth, r.truth);
    EXPECT_TRUE(out.messages.empty());
  }
  expect_work_pools_empty();
}

// The condition is evaluated for the selected thread: an item of INNER's
// machine frame is there on the thread that has an invocation of INNER,
// and not available on one that has none.
TEST_F(ConditionEntriesTest, TheSelectedThreadsDataDecide) {
  call([&] {
    thr_node* other = thr_new_node(3, 2, started_.process_id);
    thr_classify(&other->entry);
    thr_insert(ses_run().threads, other);
    frm_frame* frame = frm_new_program(inner_, 1, 1);
    ASSERT_NE(frame, nullptr);
    frame->frame_address = frame_pointer_;
    frm_push(1, frame);
  });
  const tested framed = test_if("FRAMED > 1000");  // it holds 0x44332211
  EXPECT_EQ(framed.result, 0) << ::testing::PrintToString(framed.messages);
  EXPECT_EQ(framed.truth, 1);
  call([&] { thr_select(ses_run().threads, 2); });
  const tested elsewhere = test_if("FRAMED > 1000");
  EXPECT_EQ(elsewhere.result, 1);
  EXPECT_EQ(elsewhere.truth, 7);
  EXPECT_FALSE(elsewhere.messages.empty());
}

// A condition that cannot be parsed or evaluated gives 1 with its message
// and leaves the result as it was.
TEST_F(ConditionEntriesTest, FailuresLeaveTheResultUntouched) {
  struct row {
    std::string condition;
    message refusal;
  } rows[] = {
      {"BASEDNULL = 1", {4369, {"BASEDNULL"}}},
      {"OREF1 = NULL", {4393, {}}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.condition);
    const tested out = test_if(r.condition);
    EXPECT_EQ(out.result, 1) << ::testing::PrintToString(internal_errors());
    EXPECT_EQ(out.truth, 7);
    EXPECT_THAT(out.messages, ElementsAre(r.refusal));
  }
  const tested syntax = test_if("CNT3 = = 3");
  EXPECT_EQ(syntax.result, 1);
  EXPECT_EQ(syntax.truth, 7);
  EXPECT_FALSE(syntax.messages.empty());
  expect_work_pools_empty();
}

// A subscript that is no integer item, or a constant one out of range, is
// refused with the table's name and the subscript's position, whichever
// subscript it is, in a condition and in an assignment alike.
TEST_F(ConditionEntriesTest, ABadSubscriptIsRefusedWithItsPosition) {
  struct row {
    std::string command, operand;
    message refusal;
  } rows[] = {
      {"IF", "CELL(CS1, 3) = 32", {4367, {"CELL", "1"}}},
      {"IF", "CELL(3, CS1) = 32", {4367, {"CELL", "2"}}},
      {"IF", "CELL(3 CS1) = 32", {4367, {"CELL", "2"}}},
      {"IF", "TABC(SUB2 ROW 1) = 13", {4367, {"TABC", "2"}}},
      {"IF", "TABC(ROW) = 13", {4367, {"TABC", "1"}}},
      {"SET", "CELL(3, CS1) = 32", {4367, {"CELL", "2"}}},
      {"SET", "CELL(CS1, 1) = 32", {4367, {"CELL", "1"}}},
      {"IF", "CELL(4, 1) = 32", {4368, {"CELL", "1"}}},
      {"IF", "CELL(3, 5) = 32", {4368, {"CELL", "2"}}},
      {"SET", "CELL(1, 0) = 32", {4368, {"CELL", "2"}}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.command + " " + r.operand);
    test_block block(r.command.c_str(), r.operand, {"IN(INNER)"});
    ERR* err = nullptr;
    uint16_t truth = 7;
    void* dte = nullptr;
    DCS* dce = nullptr;
    const int16_t result = r.command == "IF" ? DBQ_IF(session_, block.block(), &err, &truth)
                                             : DBQ_SET(session_, block.block(), &err, &dte, &dce);
    EXPECT_EQ(result, 1) << ::testing::PrintToString(internal_errors());
    EXPECT_THAT(messages_of(err), ElementsAre(r.refusal));
    EXPECT_EQ(truth, 7);
  }
  expect_work_pools_empty();
}

// INNER as a program whose character data are EBCDIC, with a packed, a
// big-endian binary and a zoned item of three signed digits at the data
// area's start.
class EbcdicProgramTest : public DisplayTest {
 protected:
  std::vector<item> more_items() const override {
    std::vector<item> items = {typed(1, "EPK30", in_data(0, 2), 8, 3), typed(1, "EBN30", in_data(4, 2), 1, 4),
                               typed(1, "EZN30", in_data(8, 3), 12, 3)};
    for (item& i : items) i.sign = 0x10;
    return items;
  }
  void SetUp() override {
    DisplayTest::SetUp();
    if (HasFatalFailure()) return;
    inner_->attr_e = 1;
  }
  // Each item holding -123.
  void hold_minus_123() {
    poke(0, std::string("\x12\x3D", 2));
    poke(4, std::string("\xFF\x85", 2));
    poke(8, "\xF1\xF2\xD3");
  }
};

// A negative literal keeps its sign beside an item of an EBCDIC program,
// with the session's code switch on or off: in a comparison and in the
// value SET stores.
TEST_F(EbcdicProgramTest, ANegativeLiteralKeepsItsSign) {
  struct row {
    std::string condition;
    uint16_t truth;
  } rows[] = {
      {"EPK30 = -123", 1}, {"EPK30 < -122", 1}, {"EPK30 > -124", 1}, {"EPK30 = 123", 0},
      {"EBN30 = -123", 1}, {"EBN30 > -122", 0}, {"EZN30 = -123", 1}, {"EZN30 < -123", 0},
      {"EZN30 = EPK30", 1}, {"-123 = EZN30", 1},
  };
  for (const bool code_switch : {true, false}) {
    SCOPED_TRACE(code_switch ? "code switch on" : "code switch off");
    ses_start().switches =
        static_cast<uint16_t>(code_switch ? ses_start().switches | 0x0400 : ses_start().switches & ~0x0400);
    hold_minus_123();
    for (const row& r : rows) {
      SCOPED_TRACE(r.condition);
      const tested out = test_if(r.condition);
      EXPECT_EQ(out.result, 0) << ::testing::PrintToString(out.messages)
                               << ::testing::PrintToString(internal_errors());
      EXPECT_EQ(out.truth, r.truth);
    }
    struct stored {
      std::string assignment;
      uint32_t offset;
      std::string bytes;
    } stores[] = {
        {"EZN30 = -123", 8, "\xF1\xF2\xD3"},
        {"EPK30 = -45", 0, std::string("\x04\x5D", 2)},
        {"EBN30 = -2", 4, std::string("\xFF\xFE", 2)},
        {"EZN30 = 45", 8, "\xF0\xF4\xC5"},
    };
    for (const stored& st : stores) {
      SCOPED_TRACE(st.assignment);
      poke(st.offset, std::string(st.bytes.size(), '\x55'));
      test_block block("SET", st.assignment, {"IN(INNER)"});
      ERR* err = nullptr;
      void* dte = nullptr;
      DCS* dce = nullptr;
      EXPECT_EQ(DBQ_SET(session_, block.block(), &err, &dte, &dce), 0) << ::testing::PrintToString(messages_of(err));
      EXPECT_EQ(memory(st.offset, static_cast<uint32_t>(st.bytes.size())), st.bytes);
    }
  }
}

// The same values in the same pictures and usages: packed decimal, native
// and big-endian binaries of different scales (4 and 8 bytes, 18 digits),
// texts of different lengths, a double, zoned decimal and literals.
TEST_F(ConditionEntriesTest, ComparisonsAgreeWithGnuCobol) {
  const std::vector<std::string> conditions = {
      "CS1 < CS2",
      "CS1 = 1.50",
      "CS1 NOT = 1.5",
      "CS2 >= 2",
      "CS2 <= 1",
      "CX1 = CX2",
      "CX1 < \"B\"",
      "CP1 > CS1",
      "CP1 = 123.45",
      "CP1 > CS2 AND CX1 = \"A\"",
      "C8A > C8B",
      "C8A = C8B",
      "C8A < 1234567890123457",
      "C8B = 1234567890123456",
      "C8A > CP1",
      "CF1 > CS1",
      "CF1 = 2.5",
      "CF1 < CS2",
      "CZ1 = 12.5",
      "CZ1 > CP1",
      "CB1 < 0",
      "CB1 = -12",
      "CB1 > CS1",
      "CS2 > 5 OR CZ1 < 13",
      "CS2 > 5 OR CZ1 > 13",
      "CBIG = 12345",
      "CBIG > 9999",
      "CBE = 12345",
      "CBE = CBIG",
      "CBE > CS2",
  };
  const gnucobol_answers reference = gnucobol_conditions(conditions);
  ASSERT_EQ(reference.truths.size(), conditions.size()) << reference.failure;
  // The values put into the debuggee are GnuCOBOL's bytes for them.
  for (size_t n = 0; n < compared_items().size(); ++n) {
    const shown::compared_item& c = compared_items()[n];
    EXPECT_EQ(c.bytes, reference.stored[n]) << c.name;
    poke(c.offset, c.bytes);
  }
  for (size_t n = 0; n < conditions.size(); ++n) {
    std::string condition = conditions[n];
    for (char& ch : condition)
      if (ch == '"') ch = '\'';
    SCOPED_TRACE(condition);
    const tested out = test_if(condition);
    ASSERT_EQ(out.result, 0) << ::testing::PrintToString(out.messages) << ::testing::PrintToString(internal_errors());
    EXPECT_EQ(std::to_string(out.truth), reference.truths[n]);
  }
}

}  // namespace
}  // namespace debugengine::testing
