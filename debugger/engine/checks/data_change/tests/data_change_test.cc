// DBQ_SET on the data references debuggee: values assigned to items of
// every usage, read back through /proc/PID/mem and compared with the bytes
// GnuCOBOL stores for MOVE of the same value into the same picture; an item
// that cannot be located; a watched item whose change fires its check.
#include <algorithm>
#include <fstream>
#include <sstream>

#include "debugger/engine/checks/data_checks/data_checks.h"
#include "debugger/engine/checks/data_traces/data_traces.h"
#include "debugger/engine/tests/display_fixture.h"
#include "testing/local_processes.h"
#include "testing/temp_dir.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;

using DataChangeTest = DisplayTest;

struct assignment {
  std::string item;   // one of compared_items()
  std::string value;  // as SET and MOVE take it
};

const shown::compared_item& compared(const std::string& name) {
  for (const shown::compared_item& c : compared_items())
    if (c.name == name) return c;
  throw std::runtime_error("no item " + name);
}

// The bytes GnuCOBOL stores for each MOVE, through a redefinition as
// text; none when cobc or its program fails.
std::vector<std::string> gnucobol_stores(const std::vector<assignment>& moves) {
  testing_support::TempDir dir;
  std::ostringstream program;
  program << "       IDENTIFICATION DIVISION.\n       PROGRAM-ID. SETS.\n       DATA DIVISION.\n"
             "       WORKING-STORAGE SECTION.\n";
  for (size_t n = 0; n < moves.size(); ++n) {
    const shown::compared_item& c = compared(moves[n].item);
    std::string picture = c.picture.substr(0, c.picture.find(" VALUE"));
    program << "       01 G" << n << ".\n           05 " << c.name << n << " " << picture << ".\n"
            << "       01 R" << n << " REDEFINES G" << n << " PIC X(" << c.length << ").\n";
  }
  program << "       PROCEDURE DIVISION.\n";
  for (size_t n = 0; n < moves.size(); ++n)
    program << "           MOVE " << moves[n].value << " TO " << moves[n].item << n << "\n"
            << "           DISPLAY \"[\" R" << n << " \"]\"\n";
  program << "           STOP RUN.\n";
  std::ofstream(dir.file("sets.cob")) << program.str();
  const std::string built = testing_support::command_output("cobc -x -o " + dir.file("sets") + " " +
                                                            dir.file("sets.cob") + " 2>&1 && echo built");
  if (built.find("built") == std::string::npos) return {};
  const std::string out = testing_support::command_output(dir.file("sets"));
  std::vector<std::string> stored;
  size_t at = 0;
  for (const assignment& move : moves) {
    const uint32_t length = compared(move.item).length;
    if (at + length + 3 > out.size() || out[at] != '[' || out[at + 1 + length] != ']') return {};
    stored.push_back(out.substr(at + 1, length));
    at += length + 3;
  }
  return stored;
}

struct set_answer {
  int16_t result = -9;
  std::vector<message> messages;
  void* dte = reinterpret_cast<void*>(1);
  DCS* dce = reinterpret_cast<DCS*>(1);
};

class SetTest : public DataChangeTest {
 protected:
  set_answer set(const std::string& text) {
    test_block block("SET", text, {"IN(INNER)"});
    set_answer out;
    ERR* err = nullptr;
    out.result = DBQ_SET(session_, block.block(), &err, &out.dte, &out.dce);
    out.messages = messages_of(err);
    return out;
  }
};

// Every usage takes the bytes MOVE gives it: binaries of both byte orders
// and scales, packed, zoned (a sign dropped, high-order digits cut), text
// padded, floating point.
TEST_F(SetTest, StoredBytesAreThoseOfGnuCobolsMove) {
  const std::vector<assignment> moves = {
      {"CS1", "-42.17"}, {"CS2", "123456"},  {"CP1", "-0.5"},     {"C8A", "-98765.43"}, {"C8B", "42"},
      {"CX1", "'Q'"},    {"CX2", "'Z'"},     {"CF1", "-0.25"},    {"CZ1", "7.5"},       {"CB1", "300"},
      {"CZ1", "-7.5"},   {"CZ1", "1234.5"},  {"CB1", "-1"},       {"CP1", "12.345"},
  };
  std::vector<assignment> cobol = moves;
  for (assignment& move : cobol)
    for (char& ch : move.value)
      if (ch == '\'') ch = '"';
  const std::vector<std::string> reference = gnucobol_stores(cobol);
  ASSERT_EQ(reference.size(), moves.size()) << "cobc or its program failed";
  for (size_t n = 0; n < moves.size(); ++n) {
    const shown::compared_item& c = compared(moves[n].item);
    SCOPED_TRACE(moves[n].item + " = " + moves[n].value);
    poke(c.offset, std::string(c.length, '\x55'));
    const set_answer out = set(moves[n].item + " = " + moves[n].value);
    ASSERT_EQ(out.result, 0) << ::testing::PrintToString(out.messages) << ::testing::PrintToString(internal_errors());
    EXPECT_EQ(out.dte, nullptr);
    EXPECT_EQ(out.dce, nullptr);
    EXPECT_EQ(memory(c.offset, c.length), reference[n]);
  }
}

// A move that loses digits (high-order or decimal) or characters stores
// what GnuCOBOL's MOVE stores and says so with warning 4617; a move that
// loses nothing says nothing.
TEST_F(SetTest, AMoveThatLosesDigitsOrCharactersWarns) {
  struct row {
    assignment move;
    bool warned;
  } rows[] = {
      {{"CB1", "123456"}, true},   {{"CX2", "'ABCDEFG'"}, true}, {{"CZ1", "1234.5"}, true},
      {{"CP1", "123456.7"}, true}, {{"CP1", "1.234"}, true}, {{"CB1", "12"}, false},
      {{"CX2", "'AB'"}, false},    {{"CZ1", "12.5"}, false},
  };
  std::vector<assignment> cobol;
  for (const row& r : rows) {
    cobol.push_back(r.move);
    std::replace(cobol.back().value.begin(), cobol.back().value.end(), '\'', '"');
  }
  const std::vector<std::string> reference = gnucobol_stores(cobol);
  ASSERT_EQ(reference.size(), cobol.size()) << "cobc or its program failed";
  for (size_t n = 0; n < std::size(rows); ++n) {
    const assignment& move = rows[n].move;
    SCOPED_TRACE(move.item + " = " + move.value);
    const shown::compared_item& c = compared(move.item);
    const set_answer out = set(move.item + " = " + move.value);
    ASSERT_EQ(out.result, 0) << ::testing::PrintToString(out.messages) << ::testing::PrintToString(internal_errors());
    if (rows[n].warned) {
      EXPECT_THAT(out.messages, ElementsAre(message{4617, {}}));
    } else {
      EXPECT_TRUE(out.messages.empty()) << ::testing::PrintToString(out.messages);
    }
    EXPECT_EQ(memory(c.offset, c.length), reference[n]);
  }
}

// The sending side may be another item, moved into the receiving form;
// LIST reads the stored value back.
TEST_F(SetTest, AnotherItemIsMovedInAndListedBack) {
  ASSERT_EQ(set("CS2 = 61").result, 0);
  const set_answer out = set("CB1 = CS2");
  ASSERT_EQ(out.result, 0) << ::testing::PrintToString(out.messages);
  EXPECT_EQ(memory(44, 2), std::string("\x00\x3D", 2));
  EXPECT_EQ(list("CB1", 1).data, std::string("\x00\x3D", 2));
  ASSERT_EQ(set("CX2 = 'A'").result, 0);
  ASSERT_EQ(set("TEXT10 = CX2").result, 0);
  EXPECT_EQ(memory(84, 10), std::string("A         "));
}

// A receiving item that cannot be located (its subscript out of the
// table) answers 1 with the evaluator's message and stores nothing.
TEST_F(SetTest, AnItemThatCannotBeLocatedIsRefusedAndNothingIsStored) {
  poke(0, stored_integer(99, 4));  // CNT0, the subscript used
  const std::string before = memory(0, 120);
  const set_answer out = set("TABC(CNT0) = 5");
  EXPECT_EQ(out.result, 1);
  ASSERT_EQ(out.messages.size(), 1u) << ::testing::PrintToString(out.messages);
  EXPECT_EQ(out.messages[0].number, 4368);
  EXPECT_EQ(memory(0, 120), before);
}

// A data check on the item changed by SET fires: its DCE comes back; a SET
// of another item fires nothing.
TEST_F(SetTest, ChangingAWatchedItemGivesTheChecksThatFired) {
  ASSERT_EQ(set("CS2 = 1").result, 0);
  const check_answer set_up = check("CS2 > 5");
  ASSERT_EQ(set_up.result, 0) << ::testing::PrintToString(set_up.messages) << ::testing::PrintToString(internal_errors());
  EXPECT_EQ(set_up.state, kCheckFails);
  const uint16_t id = set_up.id;
  const set_answer other = set("CS1 = 9");
  ASSERT_EQ(other.result, 0);
  EXPECT_EQ(other.dce, nullptr);
  const set_answer watched = set("CS2 = 6");
  ASSERT_EQ(watched.result, 0) << ::testing::PrintToString(watched.messages);
  ASSERT_NE(watched.dce, nullptr);
  ASSERT_EQ(watched.dce->count, 1u);
  EXPECT_EQ(watched.dce->entries[0].id, id);
  EXPECT_EQ(watched.dce->entries[0].state, kCheckHolds);
  EXPECT_EQ(watched.dte, nullptr) << "no data trace is set";
}

// A data trace on the item changed by SET reports the new value in the
// SET's DTE; a SET of another item leaves it out.
TEST_F(SetTest, ChangingATracedItemGivesItsNewImage) {
  ASSERT_EQ(set("CS2 = 1").result, 0);
  const trace_answer set_up = trace("CS2");
  ASSERT_EQ(set_up.result, 0) << ::testing::PrintToString(set_up.messages) << ::testing::PrintToString(internal_errors());
  const uint16_t id = set_up.id;
  const set_answer other = set("CS1 = 9");
  ASSERT_EQ(other.result, 0);
  EXPECT_EQ(other.dte, nullptr);
  const set_answer traced = set("CS2 = 6");
  ASSERT_EQ(traced.result, 0) << ::testing::PrintToString(traced.messages);
  ASSERT_NE(traced.dte, nullptr);
  const auto* dte = static_cast<const DTE*>(traced.dte);
  ASSERT_EQ(dte->count, 1u);
  EXPECT_EQ(dte->entries[0].id, id);
  EXPECT_EQ(dte->entries[0].state, kTraceChanged);
  ASSERT_NE(dte->entries[0].dat, nullptr);
  ASSERT_NE(dte->entries[0].data, nullptr);
  const shown::compared_item& c = compared("CS2");
  ASSERT_EQ(dte->entries[0].dat[1], c.length);
  EXPECT_EQ(std::string(static_cast<const char*>(dte->entries[0].data), c.length), memory(c.offset, c.length));
}

}  // namespace
}  // namespace debugengine::testing
