// The analysis of parsed subcommands over loaded units: defaults, thread
// states, IN and PROC resolved, one record per PROC entry, the resolved and
// deferred lists, and the scope list gone on every way out. Each record is
// printed as "R|D" (resolved or deferred), its IN and PROC qualifiers as
// name=program (#n for a secondary entry name), its location kind and flags,
// its thread operands and its level.
#include <random>
#include <string>
#include <vector>

#include "debugger/engine/operands/analysis/operand_analysis.h"
#include "debugger/engine/program_model/frames/frames.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/points/stops/thread_operations.h"
#include "debugger/engine/tests/analysis_fixture.h"
#include "debugger/engine/operands/syntax/operand_state.h"
#include "debugger/engine/points/stops/current_stop.h"
#include "debugger/engine/points/stops/run_state.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::string text_of_name(const name_record* name) {
  return name == nullptr ? "" : std::string(name_bytes(name), name->length);
}

// Prints the qualifier as typed, then the program it resolved to, or a dash. PROC(ALTENT) gives
// ALTENT=MAINP#2, because ALTENT is entry name 2 of MAINP; index 1 is left out. PROC(CLS:*) has no
// second name and prints as CLS=CLS.
std::string qualifier(const prog_qual* q) {
  std::string out = q->kind == kQualAll ? "*" : q->kind == kQualCurrent ? "&" : text_of_name(q->name);
  if (q->second_name != nullptr) out += ((q->flags & kQualColonForm) != 0 ? ":" : ".") + text_of_name(q->second_name);
  out += "=" + (q->program == nullptr ? std::string("-") : text_of_name(q->program->name));
  if (q->name_index > 1) out += "#" + std::to_string(q->name_index);
  return out;
}

// Prints the label, the kind of the list and its thread numbers: T0:1 is a THREAD keyword list of
// kind 0 that holds thread 1. A missing list prints nothing, which keeps it apart from an empty
// one.
std::string threads(const char* label, const thread_list* list) {
  if (list == nullptr) return "";
  std::string out = std::string(" ") + label + std::to_string(list->kind) + ":";
  for (const thread_item* item = list->first; item != nullptr; item = item->next)
    out += std::to_string(item->thread) + (item->next != nullptr ? "," : "");
  return out;
}

// Shows the first location alone. Its type comes from the low four bits of kind, but GLOBAL comes
// from bit 0x10 of flags, a different field.
std::string print(const parsed_cmd* r) {
  std::string out = (r->analysis_flags & kDeferredRecord) != 0 ? "D" : "R";
  if (r->in_qual != nullptr) out += " IN " + qualifier(r->in_qual);
  for (const prog_qual* e = r->proc_list; e != nullptr; e = e->next) out += " PROC " + qualifier(e);
  if (const loc_node* node = r->locations; node != nullptr) {
    out += " L" + std::to_string(node->kind & 0x0F);
    if ((node->flags & 0x10) != 0) out += " GLOBAL";
  }
  out += threads("T", r->thread_keyword) + threads("P", r->thread_operand);
  if (r->level != nullptr) out += " LV" + std::to_string(r->level->kind) + ":" + std::to_string(r->level->level);
  return out;
}

// Each test starts with the program and class units loaded and the threads started, and the
// destructor stops the threads even after a fatal assertion.
class OperandAnalysisTest : public AnalysisTest {
 protected:
  OperandAnalysisTest() {
    load_prog();
    load_class();
    start_threads();
  }
  ~OperandAnalysisTest() override { stop_threads(); }

  struct analysed {
    int result = -1;
    std::vector<std::string> resolved, deferred;
    std::vector<message> messages;
    bool scope_list_left = false;
  };
  // Parses one subcommand, runs the whole analysis on it and turns both result lists into text
  // while the records are at hand.
  analysed analyse(uint8_t code, const std::string& positional, const std::vector<std::string>& keywords = {}) {
    analysed out;
    out.messages = on_parse(code, positional, keywords, [&](parsed_cmd* cmd) {
      parsed_cmd* resolved = nullptr;
      parsed_cmd* deferred = nullptr;
      // Starts as a pointer that is not null, so the expectation below shows that opr_analyze
      // itself stores null; it is never followed.
      msg_rec* message = reinterpret_cast<msg_rec*>(1);
      const int status = opr_analyze(cmd, &resolved, &deferred, &message);
      EXPECT_EQ(message, nullptr);
      // Both lists are printed whatever the status, because a refusal may come after the sorting:
      // LIST A in MAINP returns 1 with its record already in the resolved list.
      for (const parsed_cmd* r = resolved; r != nullptr; r = r->next) out.resolved.push_back(print(r));
      for (const parsed_cmd* r = deferred; r != nullptr; r = r->next) out.deferred.push_back(print(r));
      out.scope_list_left = ses_operand().scopes != nullptr;
      return status;
    }, &out.result);
    return out;
  }
  // Serves as the session scope. It has no names of its own, and tests set its program alone, so
  // the names in the printed qualifiers must come from the program tree. As a member it outlives
  // the analyses that point to it.
  prog_qual scope_{kProgQualRecord, nullptr, kQualNested, kQualInMark, nullptr, 1, nullptr, nullptr};
};

// Three names in one PROC make three records. The sort takes LATER out, and MAINP and OTHERP keep
// their order in the resolved list.
TEST_F(OperandAnalysisTest, ProcEntriesGiveOneRecordEachSortedByWhatIsLoaded) {
  analysed out = analyse(aBRK, "ENTRY", {"PROC(MAINP LATER OTHERP)"});
  EXPECT_EQ(out.result, 0);
  EXPECT_THAT(out.resolved, ElementsAre("R PROC MAINP=MAINP L2", "R PROC OTHERP=OTHERP L2"));
  EXPECT_THAT(out.deferred, ElementsAre("D PROC LATER=- L2"));

  // Nothing loaded: the points wait; a data display cannot.
  out = analyse(aBRK, "ENTRY", {"PROC(LATER LATEST)"});
  EXPECT_EQ(out.result, 0);
  EXPECT_THAT(out.resolved, IsEmpty());
  EXPECT_THAT(out.deferred, ElementsAre("D PROC LATER=- L2", "D PROC LATEST=- L2"));
  // A PROC for LATER could wait, but LIST has to show data now, so the missing program is refused
  // with 67.
  out = analyse(aLIST, "A", {"IN(LATER)"});
  EXPECT_EQ(out.result, 1);
  EXPECT_THAT(out.messages, ElementsAre(message{67, {"IN", "LATER"}}));
}

// With no PROC typed, BRK ENTRY is treated as PROC(*): one record for what is loaded and a flagged
// copy for what comes later, both without a program.
TEST_F(OperandAnalysisTest, EveryProgramIsCoveredNowAndWhenLoaded) {
  analysed out = analyse(aBRK, "ENTRY");
  EXPECT_EQ(out.result, 0);
  EXPECT_THAT(out.resolved, ElementsAre("R PROC *=- L2"));
  EXPECT_THAT(out.deferred, ElementsAre("D PROC *=- L2"));
  // A class whose method M2 is compiled elsewhere: that method's unit gets
  // the point when it loads.
  out = analyse(aBRK, "ENTRY", {"PROC(CLS:*)"});
  EXPECT_EQ(out.result, 0);
  EXPECT_THAT(out.resolved, ElementsAre("R PROC CLS=CLS L2"));
  // Unlike the other deferred records, this one shows a program, because the class itself is
  // loaded and just one of its methods is awaited.
  EXPECT_THAT(out.deferred, ElementsAre("D PROC CLS=CLS L2"));
}

// What a row did not type but still finds in the printed record is a default: a bare RUNT gets
// location type 5 with GLOBAL, and RUNT ENTRY gets PROC(*) and thread 1.
TEST_F(OperandAnalysisTest, DefaultsOfRuntThreadsStatAndTheDataCommands) {
  struct row {
    uint8_t code;
    std::string positional;
    std::vector<std::string> keywords;
    std::string resolved;
    std::vector<std::string> deferred = {};
    std::vector<message> messages = {};
  } rows[] = {
      {aRUNT, "", {}, "R L5 GLOBAL"},
      {aRUNT, "ENTRY", {}, "R PROC *=- L2 T0:1", {"D PROC *=- L2 T0:1"}},
      {aTHL, "", {}, "R P2:0"},
      {aTHL, "&", {}, "R P0:1"},
      {aCTH, "", {}, "R P1:0"},
      {aSTAT, "", {}, "R PROC *=- T0:1", {"D PROC *=- T0:1"}},
      {aBKTR, "", {}, "R T0:1"},
      // MAINP holds no data items: A is not found once the defaults are made.
      {aLIST, "A", {"IN(MAINP)"}, "R IN MAINP=MAINP LV0:0", {}, {{33, {"MAINP", "A"}}}},
      {aDTR, "A", {"IN(MAINP)"}, "R IN MAINP=MAINP T0:1 LV0:0", {}, {{33, {"MAINP", "A"}}}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::to_string(r.code) + " " + r.positional);
    analysed out = analyse(r.code, r.positional, r.keywords);
    // The expected status follows from the messages column: a row without messages must return 0,
    // any other 1.
    EXPECT_EQ(out.result, r.messages.empty() ? 0 : 1);
    EXPECT_EQ(out.messages, r.messages);
    // Checked for refused rows as well, since their defaults are in place before the search for A
    // fails.
    EXPECT_THAT(out.resolved, ElementsAre(r.resolved));
    EXPECT_EQ(out.deferred, r.deferred);
  }
}

// Runs through three states of the session scope: with none, LIST A is refused with 68; with NEST,
// BRK 200 gets IN MAINP.NEST; with OTHERP, LIST gets IN OTHERP.
TEST_F(OperandAnalysisTest, TheSessionScopeQualifiesWhatHasNoIn) {
  analysed out = analyse(aLIST, "A");
  EXPECT_EQ(out.result, 1);
  EXPECT_THAT(out.messages, ElementsAre(message{68, {}}));
  scope_.program = nest_;
  ses_operand().implicit_scope = &scope_;
  out = analyse(aBRK, "200");
  EXPECT_EQ(out.result, 0);
  EXPECT_THAT(out.resolved, ElementsAre("R IN MAINP.NEST=NEST L1"));
  // The session still points at scope_, so a new program here changes the scope without setting
  // the pointer again.
  scope_.program = otherp_;
  out = analyse(aLIST, "A");
  EXPECT_THAT(out.resolved, ElementsAre("R IN OTHERP=OTHERP LV0:0"));
}

// The same name is accepted or refused by where it stands: PROC with ENTRY takes it as entry 2 of
// MAINP, PROC with EXIT refuses it with 82, and IN refuses it with 70.
TEST_F(OperandAnalysisTest, SecondaryEntryNamesAreForEntryLocationsOnly) {
  analysed out = analyse(aBRK, "ENTRY", {"PROC(ALTENT)"});
  EXPECT_EQ(out.result, 0);
  EXPECT_THAT(out.resolved, ElementsAre("R PROC ALTENT=MAINP#2 L2"));
  out = analyse(aBRK, "EXIT", {"PROC(ALTENT)"});
  EXPECT_EQ(out.result, 1);
  EXPECT_THAT(out.messages, ElementsAre(message{82, {"PROC", "ALTENT"}}));
  out = analyse(aLIST, "A", {"IN(ALTENT)"});
  EXPECT_EQ(out.result, 1);
  EXPECT_THAT(out.messages, ElementsAre(message{70, {"IN", "ALTENT"}}));
}

// Each row must end in exactly one message. The last row has no bad name: what is refused there is
// a condition together with two PROC entries.
TEST_F(OperandAnalysisTest, TheRefusalsOfProgramQualifiers) {
  struct row {
    uint8_t code;
    std::string positional;
    std::vector<std::string> keywords;
    message refused;
  } rows[] = {
      {aBRK, "100", {"IN(MAINP.NONE)"}, {66, {"IN", "MAINP", "NONE"}}},
      {aLIST, "A", {"IN(CLS:OBJECT)"}, {69, {"IN", "CLS:OBJECT"}}},
      {aLIST, "A", {"IN(CLS:M9)"}, {72, {"IN", "CLS", "M9"}}},
      {aBRK, "ENTRY", {"PROC(MAINP.NONE)"}, {81, {"PROC", "MAINP", "NONE"}}},
      {aBRK, "ENTRY", {"PROC(&)"}, {83, {"PROC", "&"}}},
      {aBRK, "ENTRY", {"PROC(CLS:M9)"}, {84, {"PROC", "CLS", "M9"}}},
      {aBRK, "ENTRY", {"PROC(CLS:OBJECT)"}, {4088, {}}},
      {aDEL, "ENTRY", {"PROC(CLS:OBJECT)"}, {4069, {}}},
      {aCNT, "ENTRY", {"PROC(CLS:OBJECT)"}, {4055, {}}},
      {aDCNT, "ENTRY", {"PROC(CLS:OBJECT)"}, {4037, {}}},
      {aBRK, "ENTRY", {"PROC(MAINP OTHERP)", "COND(A = 1)"}, {4087, {}}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::to_string(r.code) + " " + r.keywords[0]);
    analysed out = analyse(r.code, r.positional, r.keywords);
    EXPECT_EQ(out.result, 1);
    EXPECT_THAT(out.messages, ElementsAre(r.refused));
  }
  mainp_->attr_c = 1;  // a program whose data SET may not change
  EXPECT_THAT(analyse(aSET, "A = 1", {"IN(MAINP)"}).messages, ElementsAre(message{2, {}}));
  // Put back because the analyses that follow use the same program node.
  mainp_->attr_c = 0;
  // The same BRK on CLS:OBJECT was refused above with 4088 because that part has no data; the
  // FACTORY part has some and is accepted.
  analysed out = analyse(aBRK, "ENTRY", {"PROC(CLS:FACTORY)"});
  EXPECT_EQ(out.result, 0);
  EXPECT_THAT(out.resolved, ElementsAre("R PROC CLS:FACTORY=FACTORY L2"));
  // Has to come after the table, whose PROC(&) row expects 83 and so needs a stop without a
  // program.
  ses_stop().program = nest_;
  out = analyse(aBRK, "ENTRY", {"PROC(&)"});
  EXPECT_THAT(out.resolved, ElementsAre("R PROC &=NEST L2"));
}

// Writes the state of thread 2 straight into its table entry, then sees which message RUNT and
// ALTT give for it.
TEST_F(OperandAnalysisTest, TheThreadTheCommandActsOnMustBeFitForIt) {
  // Thread 2 selected: missing, in no effect, suspended, ended.
  call([&] { thr_select(ses_run().threads, kThreadTwo); });
  thr_entry& entry = thr_table_find(ses_run().threads, kThreadTwo)->entry;
  struct row {
    uint16_t flags;
    uint32_t suspended;
    // These are message numbers; 0 for altt means that ALTT accepts the thread, as it does while
    // the thread is released or suspended.
    uint16_t runt, altt;
  } rows[] = {
      {kThreadReleased, 0, 5378, 0},
      {0, 1, 5379, 0},
      {kThreadEnded, 0, 5380, 275},
  };
  const uint16_t kept = entry.flags;
  for (const row& r : rows) {
    // Takes the live bit away and sets the row's state instead. A row without flags gets the live
    // bit back, so that its suspend count of 1 is the one thing that makes the thread unfit.
    entry.flags = static_cast<uint16_t>((kept & ~kThreadLive) | r.flags | (r.flags == 0 ? kThreadLive : 0));
    entry.state->suspend_count = r.suspended;
    analysed out = analyse(aRUNT, "");
    EXPECT_THAT(out.messages, ElementsAre(message{r.runt, {"2"}}));
    out = analyse(aALTT, "2", {"EFFECT"});
    if (r.altt == 0) {
      EXPECT_THAT(out.messages, IsEmpty());
    } else {
      EXPECT_THAT(out.messages, ElementsAre(message{r.altt, {"2"}}));
    }
  }
  // Restored before the next checks, so that their messages can come from the missing threads 7
  // and 9 alone.
  entry.flags = kept;
  entry.state->suspend_count = 0;
  EXPECT_THAT(analyse(aALTT, "7", {"EFFECT"}).messages, ElementsAre(message{274, {"7"}}));
  call([&] { thr_select(ses_run().threads, 9); });
  EXPECT_THAT(analyse(aRUNT, "").messages, ElementsAre(message{5377, {"9"}}));
}

// The rows are refused at different stages, from the location through the level to the data name,
// and the scope list must be gone after each of them.
TEST_F(OperandAnalysisTest, TheScopeListGoesOnEveryWayOut) {
  struct row {
    uint8_t code;
    std::string positional;
    std::vector<std::string> keywords;
    int result;
    std::vector<message> messages;
  } rows[] = {
      // MAINP holds no data items: A is not found.
      {aLIST, "A", {"IN(MAINP)"}, 1, {{33, {"MAINP", "A"}}}},
      {aLIST, "A", {"IN(OTHERP)", "LEVEL(1)"}, 1, {{99, {"OTHERP"}}}},
      // MAINP may recur but has no invocation at all: no such level.
      {aIF, "A = 1", {"IN(MAINP)", "LEVEL(3)"}, 1, {{33, {"MAINP", "A"}}}},
      {aBRK, "100", {"IN(MAINP)", "COND(A = 1)"}, 1, {{33, {"MAINP", "A"}}}},
      {aBRK, "150", {"IN(MAINP)", "COND(A = 1)"}, 1, {{17, {"150"}}}},
  };
  // In the last row both the location and the condition are wrong, yet 17 is the one message
  // expected: the bad location ends the analysis before the condition is looked at.
  for (const row& r : rows) {
    SCOPED_TRACE(std::to_string(r.code) + " " + r.keywords[0]);
    analysed out = analyse(r.code, r.positional, r.keywords);
    EXPECT_EQ(out.result, r.result);
    EXPECT_EQ(out.messages, r.messages);
    EXPECT_FALSE(out.scope_list_left);
  }
}

TEST_F(OperandAnalysisTest, TheRerunCancelsWhatItsKeywordsCancel) {
  // All bits are set at the start, so a value that was never written cannot match the expected
  // one.
  uint8_t cancels = 0xFF;
  on_parse(aRRUN, "", {"BREAK(CANCEL)", "COUNT(KEEP)", "DTRACE(CANCEL)", "DATACHK(CANCEL)"}, [&](parsed_cmd* cmd) {
    parsed_cmd* resolved = nullptr;
    parsed_cmd* deferred = nullptr;
    msg_rec* message = nullptr;
    const int status = opr_analyze(cmd, &resolved, &deferred, &message);
    // Read inside the callback, where the resolved record it needs is at hand.
    cancels = opr_rerun_cancels(resolved);
    return status;
  });
  // Three keywords say CANCEL and give three bits, together 0x19; COUNT(KEEP) adds none.
  EXPECT_EQ(cancels, 0x01 | 0x08 | 0x10);
}

// Gives MAINP a single invocation and then asks for level 3. IF is refused with 100 here, while
// the same text without any invocation ends in 33.
TEST_F(OperandAnalysisTest, AMissingInvocationStopsADataDisplayButNotAPointThatWaits) {
  frm_frame* frame = nullptr;
  // An ASSERT, because the last line of the test takes this frame off again and cannot do so if it
  // was never made.
  ASSERT_EQ(call([&] {
              frame = static_cast<frm_frame*>(alloc_or_leave(sizeof(frm_frame), kSessionPool, 1, 0));
              frame->kind = kProgramFrame;
              frame->program = mainp_;
              frm_push(kThreadOne, frame);
            }),
            0);
  analysed out = analyse(aIF, "A = 1", {"IN(MAINP)", "LEVEL(3)"});
  EXPECT_EQ(out.result, 1);
  EXPECT_THAT(out.messages, ElementsAre(message{100, {"MAINP"}}));
  EXPECT_FALSE(out.scope_list_left);
  // The data trace waits for an invocation; its name is looked up in
  // MAINP, which holds none.
  out = analyse(aDTR, "A", {"IN(MAINP)", "LEVEL(3)"});
  EXPECT_EQ(out.result, 1);
  EXPECT_THAT(out.messages, ElementsAre(message{33, {"MAINP", "A"}}));
  EXPECT_FALSE(out.scope_list_left);
  // Taken off before the destructor stops the threads, so the stack is as it was at the start.
  call([&] { frm_remove(kThreadOne, frame); });
}

// Texts put together from the fixture's names: each parse the parser takes
// is analysed to 0, or to 1 with its messages, and never ends in an
// internal error or leaves the scope list behind.
TEST_F(OperandAnalysisTest, EveryParsedTextIsAnalysedOrRefusedWithItsMessage) {
  const uint8_t codes[] = {aBRK, aDEL, aCNT, aDCNT, aRUNT, aLINK, aSKIP, aDTR, aBKTR, aLIST, aSET, aIF, aSCOP,
                           aWHER, aSTAT, aDCHK, aCALS, aTHL, aCTH, aALTT, aRRUN, aCONT, aQUIT};
  const char* positionals[] = {"", "100", "120", "150", "100:", ":200", "200:110", "(100, 300)", "ENTRY", "EXIT",
                               "STMT(MOVE)", "NEXT", "#", "OUT", "FILE(F1)", "*", "A", "A = 1", "A OF B",
                               "MAINP.NEST", "MAINP", "CLS:M1", "1", "2", "&", "*PARA-1", "99999999"};
  const char* keywords[] = {"IN(MAINP)", "IN(MAINP.NEST)", "IN(OTHERP)", "IN(LATER)", "IN(CLS:OBJECT)",
                            "IN(CLS:FACTORY)", "IN(CLS:M1)", "IN(ALTENT)", "PROC(MAINP LATER)", "PROC(*)",
                            "PROC(CLS:*)", "PROC(&)", "PROC(ALTENT)", "PROC(MAINP.NEST)", "LEVEL(2)",
                            "THREAD(1)", "THREAD(&)", "THREAD(*)", "COND(A = 1)", "GLOBAL", "CYCLE(3)", "BREAK",
                            "COUNT", "EFFECT", "ALL"};
  // The fixed seed gives the same texts on each run, so a failure can be repeated. Taking the
  // remainder, instead of using a library distribution, keeps them the same across standard
  // libraries too.
  std::mt19937 random(129);
  auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
  scope_.program = nest_;
  int analysed = 0;
  for (int i = 0; i < 8000; ++i) {
    const uint8_t code = codes[pick(std::size(codes))];
    const std::string positional = positionals[pick(std::size(positionals))];
    std::vector<std::string> chosen;
    // Takes none, one or two keywords. The same one may come twice, and IN may meet PROC, so
    // clashing operands are tried as well.
    for (size_t k = pick(3); k > 0; --k) chosen.push_back(keywords[pick(std::size(keywords))]);
    // About half of the rounds have no session scope, so operands without an IN are met in both
    // situations.
    ses_operand().implicit_scope = pick(2) != 0 ? &scope_ : nullptr;
    // LINK and SKIP are qualified by the stop's program (the parser needs one).
    ses_stop().program = pick(2) != 0 || code == aLINK || code == aSKIP ? nest_ : nullptr;
    SCOPED_TRACE(std::to_string(code) + " " + positional + " " + ::testing::PrintToString(chosen));
    test_block block("CMD", positional, chosen);
    ERR* err = nullptr;
    // Stays -1 when the parser refuses the text; such a round is skipped below and does not count
    // as analysed.
    int status = -1;
    bool scope_left = false;
    const int16_t called = call([&] {
      void* parsed = nullptr;
      if (opr_parse_subcommand(code, block.block(), 0, &parsed) != 0) return;
      parsed_cmd* resolved = nullptr;
      parsed_cmd* deferred = nullptr;
      msg_rec* message = nullptr;
      status = opr_analyze(static_cast<parsed_cmd*>(parsed), &resolved, &deferred, &message);
      scope_left = ses_operand().scopes != nullptr;
    }, &err);
    // An ASSERT, so the first internal error ends the loop, and the trace above names the text
    // that caused it.
    ASSERT_EQ(called, 0) << ::testing::PrintToString(front_end::internal_errors());
    if (status == -1) continue;
    ++analysed;
    EXPECT_TRUE(status == 0 || status == 1);
    EXPECT_FALSE(scope_left);
    // DEL and DCNT are left out because they may return 1 without a message, as they do when every
    // location is dropped in a unit without statements.
    if (status == 1 && code != aDEL && code != aDCNT) {
      EXPECT_NE(err, nullptr) << "a refusal says why";
    }
  }
  // Keeps the loop from passing on nothing: if the parser refused nearly all texts, the checks
  // above would hardly run, so more than 800 of the 8000 rounds must reach the analysis.
  EXPECT_GT(analysed, 800);
}

}  // namespace
}  // namespace debugengine::testing
