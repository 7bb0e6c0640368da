// Keyword operands as subcommand texts: each case is the subcommand, its
// positional operand and keywords, and either a print of what the parse
// recorded or the message it refused them with.
#include <cstdio>
#include <string>
#include <vector>

#include "debugger/engine/tests/parser_fixture.h"
#include "debugger/engine/tests/record_texts.h"
#include "debugger/engine/entries/queries/mode_settings.h"

namespace debugengine::testing {
namespace {

// What the keywords recorded, the fields that are not zero.
std::string print_keywords(const parsed_cmd* cmd) {
  // Parts are appended in one fixed order, whatever order the keywords were typed in: STAT with
  // PROC(P) then THREAD(&) prints "thread=0 proc=P". An expected text must follow this order.
  std::string out;
  char field[64];
  // A zero field prints nothing, so an expected text also proves that the fields it leaves out
  // stayed zero. That is why RRUN with BREAK(keep) expects an empty print.
  auto add = [&](const char* name, unsigned value) {
    if (value == 0) return;
    std::snprintf(field, sizeof field, "%s%s=%#x", out.empty() ? "" : " ", name, value);
    out += field;
  };
  add("option", cmd->option_flags);
  add("operand", cmd->operand_flags);
  add("further", cmd->further_flags);
  add("cycle", cmd->cycle);
  add("length", cmd->length);
  add("action", cmd->thread_action);
  // The pointer decides here, not the number, because LEVEL(latest) is recorded as level 0 and has
  // to show as "level=0".
  if (cmd->level != nullptr) out += " level=" + std::to_string(cmd->level->level);
  // Only the two scope bits are taken; the low four bits of the same field hold the mode that the
  // location tests print.
  if (cmd->locations != nullptr) add("scope", cmd->locations->flags & 0x30);  // GLOBAL, LOCAL
  // The kind is printed even when it is 0, as for THREAD(&). A thread number follows it only when
  // the keyword recorded one, so TH(7) gives "thread=1:7".
  if (cmd->thread_keyword != nullptr) {
    out += " thread=" + std::to_string(cmd->thread_keyword->kind);
    if (cmd->thread_keyword->first != nullptr) out += ":" + std::to_string(cmd->thread_keyword->first->thread);
  }
  if (cmd->in_qual != nullptr) out += " in=" + name_of(cmd->in_qual->name);
  for (const prog_qual* q = cmd->proc_list; q != nullptr; q = q->next) out += " proc=" + name_of(q->name);
  if (cmd->condition_text != nullptr) out += " cond=" + text_of(cmd->condition_text);
  // The parts after the numeric fields bring their own leading blank, so it is cut off when
  // nothing came before them: " level=2" becomes "level=2".
  return out.empty() || out[0] != ' ' ? out : out.substr(1);
}

class KeywordOperandsTest : public ParserTest {
 protected:
  using Case = text_case;
  void check(const Case& c) { ParserTest::check(c, [](const parsed_cmd* cmd) { return print_keywords(cmd); }); }
};

// An abbreviation is resolved per subcommand: CO is the condition on BRK but option 0x4 on STAT,
// and L is LEVEL on LIST but LOCAL on RUNT. Not every shortening counts, since CO and COND pass
// while CON is refused with 4. Message 5 is for a value where none is taken, 6 for a missing
// value, and 8 for a keyword given twice, even when the second is spelled "p".
TEST_F(KeywordOperandsTest, KeywordsAreSpelledAsTheTableSaysInAnyCase) {
  const Case cases[] = {
      {BRK, "100", {"cond(A = 1)"}, "cond=A = 1"},
      {BRK, "100", {"CO(A = 1)"}, "cond=A = 1"},
      {BRK, "100", {"CON(A)"}, "", {{4, {"CON"}}}},
      {STAT, "", {"CO"}, "option=0x4"},
      {RRUN, "", {"CO(CANCEL)"}, "option=0x4"},
      {RUNT, "", {"L"}, "scope=0x20"},
      {LIST, "A", {"L(2)"}, "level=2"},
      {RUNT, "", {"LOCAL"}, "scope=0x20"},
      {LIST, "A", {"LOCAL"}, "", {{4, {"LOCAL"}}}},
      {BRK, "100", {"ENT"}, "", {{4, {"ENT"}}}},
      {RUNT, "", {"OUT"}, "", {{4, {"OUT"}}}},
      {BRK, "100", {"STMT(GO TO)"}, "", {{4, {"STMT"}}}},
      {BRK, "100", {"CURRENTTHREADS"}, "", {{4, {"CURRENTTHREADS"}}}},
      {DEL, "100", {"EFFECT(1)"}, "", {{5, {"EFFECT", "1"}}}},
      {BRK, "100", {"IN"}, "", {{6, {"IN"}}}},
      {SKIP, "100", {"IN(P)"}, "", {{3, {"IN"}}}},
      {BRK, "100", {"PROC(P)", "p(Q)"}, "", {{8, {"PROC"}}}},
      {BRK, "100", {"IN(P)"}, "in=P"},
      {CNT, "*A", {"PROC(Q R)"}, "", {{10, {"*A", "PROC"}}}},
      {DEL, "*", {"PROC(Q R)"}, "proc=Q proc=R"},
  };
  for (const Case& c : cases) check(c);
}

// Message 7 names the two operands in the order typed, so END with THREAD is tried both ways
// round. The accepted rows show where a choice is stored: NOEFFECT sets an operand flag on DEL but
// the thread action on ALTT. With no operand at all, BKTR falls back to further=0x8, while ALTT is
// refused with 11.
TEST_F(KeywordOperandsTest, OperandsThatExcludeEachOtherAreRefusedWithMessage7) {
  const Case cases[] = {
      {BKTR, "", {"+", "-"}, "", {{7, {"+", "-"}}}},
      {BKTR, "", {"END", "THREAD(*)"}, "", {{7, {"END", "THREAD"}}}},
      {BKTR, "", {"THREAD(&)", "END"}, "", {{7, {"THREAD", "END"}}}},
      {ALTT, "1", {"SUSPEND", "EFFECT"}, "", {{7, {"SUSPEND", "EFFECT"}}}},
      {DEL, "100", {"IN(P)", "EFFECT", "NOEFFECT"}, "", {{7, {"EFFECT", "NOEFFECT"}}}},
      {BKTR, "", {"+"}, "operand=0x8"},
      {BKTR, "", {"END", "THREAD(*)"}, "", {{7, {"END", "THREAD"}}}},
      {BKTR, "", {"END"}, "operand=0x10"},
      {BKTR, "", {}, "further=0x8"},
      {DEL, "100", {"NOE"}, "operand=0x2"},
      {ALTT, "1", {"NOEFFECT"}, "action=0x3"},
      {ALTT, "1", {"R"}, "action=0x1"},
      {ALTT, "1", {}, "", {{11, {}}}},
      {DCNT, "100", {"C"}, "operand=0x4"},
  };
  for (const Case& c : cases) check(c);
}

// Each keyword has one message for a value that is no number and another for one out of range: 209
// and 210 for CYCLE, 192 and 193 for LENGTH. CYCLE runs from 1 to 4294967295, LENGTH from 1 to
// 999999999 (0x3b9ac9ff). On DTR, LATEST is stored as level 0, so a typed 0 is refused with 98.
// Messages give the full keyword for CY and LEN.
TEST_F(KeywordOperandsTest, NumbersOfCycleLengthAndLevel) {
  const Case cases[] = {
      {BRK, "100", {"CYCLE(4294967295)"}, "cycle=0xffffffff"},
      {BRK, "100", {"CY(0)"}, "", {{210, {"CYCLE", "0"}}}},
      {BRK, "100", {"CYCLE(4294967296)"}, "", {{210, {"CYCLE", "4294967296"}}}},
      {BRK, "100", {"CYCLE(x)"}, "", {{209, {"CYCLE", "x"}}}},
      {LINK, "A", {"LENGTH(999999999)"}, "operand=0x80 length=0x3b9ac9ff in=MAIN"},
      {LINK, "A", {"LENGTH(0)"}, "", {{193, {"LENGTH", "0"}}}},
      {LINK, "A", {"LEN(1000000000)"}, "", {{193, {"LENGTH", "1000000000"}}}},
      {LINK, "A", {"LENGTH(99999999999)"}, "", {{193, {"LENGTH", "99999999999"}}}},
      {LINK, "A", {"LENGTH(X)"}, "", {{192, {"LENGTH", "X"}}}},
      {DTR, "A", {"LEVEL(latest)"}, "level=0"},
      {LIST, "A", {"LEVEL(LATEST)"}, "", {{96, {"LEVEL", "LATEST"}}}},
      {LIST, "A", {"LEVEL(A)"}, "", {{96, {"LEVEL", "A"}}}},
      {SET, "A = 1", {"L(A)"}, "", {{96, {"L", "A"}}}},
      {DTR, "A", {"LEVEL(A)"}, "", {{97, {"LEVEL", "A"}}}},
      {DTR, "A", {"LEVEL(0)"}, "", {{98, {"LEVEL", "0"}}}},
      {DTR, "A", {"THREAD(0)"}, "", {{288, {"THREAD", "0"}}}},
      {DTR, "A", {"TH(7)"}, "thread=1:7"},
      {RUNT, "", {"THREAD(2)"}, "", {{289, {"THREAD", "2"}}}},
  };
  for (const Case& c : cases) check(c);
}

// For RRUN only CANCEL leaves a bit: the two CANCELs make 0x1 + 0x20 = 0x21, and KEEP or a missing
// value adds nothing. STAT sums its kinds, B and COUNT giving 0x1 + 0x4 = 0x5, and takes 0x80 when
// no operand is given. PROC goes with BREAK but not DTRACE, THREAD the other way round, and the
// two together record no kind at all.
TEST_F(KeywordOperandsTest, RerunTakesKeepOrCancelAndStatSelectsKinds) {
  const Case cases[] = {
      {RRUN, "", {"BREAK(keep)"}, ""},
      {RRUN, "", {"BREAK(CANCEL)", "DATA(cancel)", "FTR", "DTRACE(KEEP)"}, "option=0x21"},
      {RRUN, "", {"BREAK(KEEPX)"}, "", {{113, {"BREAK", "KEEPX"}}}},
      {RRUN, "", {"DCHK(K)"}, "", {{129, {"DATACHK", "K"}}}},
      {RRUN, "", {"FTRACE('KEEP')"}, "", {{145, {"FTRACE", "'KEEP'"}}}},
      {RRUN, "", {"DTR(CANCELS)"}, "", {{161, {"DTRACE", "CANCELS"}}}},
      {RRUN, "", {"COUNT(NO)"}, "", {{177, {"COUNT", "NO"}}}},
      {STAT, "", {}, "option=0x80"},
      {STAT, "", {"B", "COUNT"}, "option=0x5"},
      {STAT, "", {"SC", "CTH"}, "option=0x42"},
      {STAT, "", {"PROC(P)", "DTRACE"}, "", {{7, {"PROC", "DTRACE"}}}},
      {STAT, "", {"PROC(P)", "BREAK"}, "option=0x1 proc=P"},
      {STAT, "", {"THREAD(1)", "DTRACE"}, "option=0x10 thread=1:1"},
      {STAT, "", {"THREAD(1)", "BREAK"}, "", {{7, {"THREAD", "BREAK"}}}},
      {STAT, "", {"ALL", "BREAK"}, "", {{7, {"ALL", "BREAK"}}}},
      {STAT, "", {"SCOPE", "ALL"}, "", {{7, {"SCOPE", "ALL"}}}},
      {STAT, "", {"ALL", "PROC(P)"}, "option=0x80 proc=P"},
      {STAT, "", {"PROC(P)", "THREAD(&)"}, "thread=0 proc=P"},
      {STAT, "", {"PROC(P)", "THREAD(&)", "FTRACE"}, "", {{7, {"PROC", "FTRACE"}}}},
      // The combination passes; statement positions then allow no PROC.
      {RUNT, "100", {"PROC(P)", "THREAD(*)"}, "", {{10, {"100", "PROC"}}}},
      {RUNT, "", {"GLOBAL", "LOCAL"}, "", {{7, {"GLOBAL", "LOCAL"}}}},
      {RUNT, "", {"PROC(P)", "IN(Q)"}, "", {{7, {"PROC", "IN"}}}},
  };
  for (const Case& c : cases) check(c);
}

TEST_F(KeywordOperandsTest, ConditionTextsAreKeptAsTyped) {
  // The mode has to be set before the parse runs. The lower-case "a" and the quoted "x" must both
  // come back unfolded.
  ses_modes().kinds[0] = 1;
  check({BRK, "100", {"COND(a = 'x')"}, "cond=a = 'x'"});
}

}  // namespace
}  // namespace debugengine::testing
