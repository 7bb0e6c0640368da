// Conditions and data operands of the subcommands resolved leaf by leaf,
// checked bottom-up and accepted or refused by each subcommand's check, on
// the items of tests/programs/data_refs.s (program INNER) stopped at
// drefs_stop.
#include <cstring>

#include "debugger/engine/operands/analysis/operand_analysis.h"
#include "debugger/engine/operands/analysis/subcommand_codes.h"
#include "debugger/engine/evaluation/operand_values/operand_evaluation.h"
#include "debugger/engine/operands/operand_checks/operand_checks.h"
#include "debugger/engine/operands/syntax/record_frees.h"
#include "debugger/engine/operands/syntax/subcommand_parser.h"
#include "debugger/engine/operands/syntax/value_records.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/tests/data_refs_fixture.h"
#include "debugger/engine/tests/operand_check_runs.h"
#include "debugger/engine/tests/operand_messages.h"
#include "debugger/engine/tests/subcommand_blocks.h"
#include "debugger/engine/program_model/threads/thread_table.h"
#include "debugger/engine/entries/session/caller_procedures.h"
#include "debugger/engine/operands/syntax/operand_state.h"
#include "debugger/engine/points/stops/run_state.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;

struct outcome {
  int result = -1;
  std::vector<message> messages;  // queued
  uint16_t object_op = 0;
  std::vector<uint8_t> marks;     // the listing mark of each operand
  uint32_t length = 0;            // LINK's LENGTH after the check
  bool checked = false;           // the record's tree is the checked copy (its root carries the result)
};

class OperandChecksTest : public DataRefsTest {
 protected:
  // Items of the refusals of the resolution and the checks: record kinds
  // no subcommand takes (9 not usable, 10 not receivable), an edited text
  // (also as a linkage item), DUP in two groups, and an item of a type
  // code no item has (an internal error wherever it is resolved).
  OperandChecksTest() {
    using drefs::kAfterItems;
    item edited = typed(1, "EDITED", in_data(84, 10), 3);
    item linkage_edited = edited;
    linkage_edited.name = "LNKEDIT";
    linkage_edited.byte0 = 0x20;
    item kind10 = typed(1, "KIND10", in_data(0), 2, 9);
    kind10.kind = 10;
    extra_items_ = {field(1, "KIND9", -1, std::nullopt, 9), kind10, edited, linkage_edited,
                    typed(1, "DUPG1", in_data(0, 4), 192), typed(5, "DUP", in_data(0), 2, 9, kAfterItems + 4),
                    typed(1, "DUPG2", in_data(4, 4), 192), typed(5, "DUP", in_data(4), 2, 9, kAfterItems + 6),
                    typed(1, "BADTYPE", in_data(0), 999)};
  }

  // The operand texts of subcommand `code` resolved in INNER and checked
  // (operand_check_runs.h).
  outcome run(uint8_t code, const std::vector<std::string>& texts, uint8_t operand_flags = 0, uint32_t length = 0,
              void (*prepare)(expr_node*) = nullptr) {
    outcome out;
    ERR* err = nullptr;
    EXPECT_EQ(call([&] {
      std::function<void(expr_node*)> inspect;
      if (prepare != nullptr) inspect = prepare;
      const check_run r = run_operand_checks(inner_, &inner_frame_, code, texts, operand_flags, length, inspect);
      out.result = r.result;
      out.object_op = r.object_op;
      out.marks = r.marks;
      out.length = r.length;
      out.checked = r.checked;
    }, &err), 0) << ::testing::PrintToString(internal_errors());
    out.messages = messages_of(err);
    return out;
  }
  outcome one(uint8_t code, const std::string& text) { return run(code, std::vector<std::string>{text}); }

  // The subcommand parsed and analysed: the result, the queued messages
  // and the analysis flags of the first resolved record.
  struct analysed {
    int result = -1;
    std::vector<message> messages;
    uint8_t flags = 0;
  };
  analysed analyse(uint8_t code, const std::string& positional, const std::vector<std::string>& keywords) {
    CCD every{};
    for (uint16_t c = kCmdBrk; c <= kCmdAltt; ++c)
      if (c != 25) every.codes[every.count++] = c;
    ses_run().ccd = &every;
    analysed out;
    test_block block("CMD", positional, keywords);
    ERR* err = nullptr;
    // One selected thread for the commands that act on one.
    thr_table* target_threads = ses_run().threads;
    EXPECT_EQ(call(
                  [&] {
                    ses_run().threads = thr_table_create(3);
                    thr_node* node = thr_new_node(3, 1, 101);
                    thr_classify(&node->entry);
                    thr_insert(ses_run().threads, node);
                    thr_select(ses_run().threads, 1);
                    void* parsed = nullptr;
                    ASSERT_EQ(opr_parse_subcommand(code, block.block(), 0, &parsed), 0);
                    parsed_cmd* resolved = nullptr;
                    parsed_cmd* deferred = nullptr;
                    msg_rec* message = nullptr;
                    out.result = opr_analyze(static_cast<parsed_cmd*>(parsed), &resolved, &deferred, &message);
                    if (resolved != nullptr) out.flags = resolved->analysis_flags;
                    thr_table_free(ses_run().threads);
                  },
                  &err),
              0)
        << ::testing::PrintToString(internal_errors());
    ses_run().threads = target_threads;
    ses_run().ccd = nullptr;
    out.messages = messages_of(err);
    return out;
  }
};

// The tolerant subcommands keep a name that is not available now; the
// others refuse it. EXCEPTION-OBJECT outside a handler is such a name.
TEST_F(OperandChecksTest, NamesNotAvailableNowWaitInTheTolerantSubcommandsOnly) {
  const outcome kept = one(kCmdBrk, "EXCEPTION-OBJECT = NULL");
  EXPECT_EQ(kept.result, 0);
  EXPECT_TRUE(kept.messages.empty()) << ::testing::PrintToString(kept.messages);
  const outcome refused = one(kCmdIf, "EXCEPTION-OBJECT = NULL");
  EXPECT_EQ(refused.result, 1);
  EXPECT_THAT(refused.messages, ElementsAre(message{4356, {"INNER", "EXCEPTION-OBJECT"}}));
}

// The refusals of the resolution, with their inserts.
TEST_F(OperandChecksTest, ResolutionRefusals) {
  struct row {
    uint8_t code;
    std::string text;
    message expected;
  };
  for (const row& r : std::vector<row>{
           {kCmdIf, "NOSUCH = 1", {33, {"INNER", "NOSUCH"}}},
           {kCmdIf, "ALL CNT0 = 1", {5040, {"CNT0"}}},
           {kCmdList, "NOTDATA", {33, {"INNER", "NOTDATA"}}},
           {kCmdList, "VARLEN0", {4397, {"VARLEN0"}}},
       }) {
    const outcome o = one(r.code, r.text);
    EXPECT_EQ(o.result, 1) << r.text;
    EXPECT_THAT(o.messages, ElementsAre(r.expected)) << r.text;
  }
}

// The refusals no other case reaches, each with its inserts: a record
// kind that is no data operand (35, refused by the tolerant subcommands
// too), an edited item where only LIST shows one (35), an ambiguous name
// (4380), an arithmetic operator on a text (58 with the operator), a
// receiving item of a kind that cannot receive (51); and the condition
// checks' own refusal of an operand that is no condition (which the
// subcommand parser refuses before them), for each subcommand.
TEST_F(OperandChecksTest, RefusalsOfTheResolutionAndTheChecksWithTheirInserts) {
  struct row {
    uint8_t code;
    std::string text;
    std::vector<message> messages;  // none: accepted
  };
  for (const row& r : std::vector<row>{
           {kCmdIf, "KIND9 = 1", {{35, {"KIND9"}}}},
           {kCmdBrk, "KIND9 = 1", {{35, {"KIND9"}}}},
           {kCmdLink, "KIND9", {{35, {"KIND9"}}}},
           {kCmdLink, "LNKEDIT", {{35, {"LNKEDIT"}}}},
           {kCmdDtr, "EDITED", {{35, {"EDITED"}}}},
           {kCmdList, "EDITED", {}},
           {kCmdIf, "DUP = 1", {{4380, {"DUP"}}}},
           {kCmdBrk, "DUP = 1", {{4380, {"DUP"}}}},
           {kCmdIf, "DUP OF DUPG2 = 1", {}},
           {kCmdIf, "CNT0 = - TEXT10", {{58, {"-"}}}},
           {kCmdSet, "KIND10 = 1", {{51, {"KIND10"}}}},
           {kCmdBrk, "(CNT0)", {{225, {}}}},
           {kCmdIf, "(CNT0)", {{3824, {}}}},
           {kCmdDchk, "CNT0", {{3744, {}}}},
       }) {
    const outcome o = one(r.code, r.text);
    EXPECT_EQ(o.result, r.messages.empty() ? 0 : 1) << r.text;
    EXPECT_EQ(o.messages, r.messages) << r.text;
  }
}

// The receiving-operand switch while each side of an assignment resolves,
// seen when an item of no known type ends the call there (the front end's
// message procedure is told of the internal error before the call ends),
// and put back to its previous value on that way out too. A comparison
// has no receiving side.
TEST_F(OperandChecksTest, TheReceivingSwitchIsOnWhileTheLeftSideOfAnAssignmentResolves) {
  static std::vector<uint8_t> seen;  // the switch at each internal error
  ses_caller().message = [](uint16_t number, uintptr_t value) {
    seen.push_back(ses_operand().receiving_operand);
    front_end::message(number, value);
  };
  struct row {
    uint8_t code;
    std::string text;
    uint8_t during;
  };
  for (const row& r : std::vector<row>{{kCmdSet, "BADTYPE = 1", 1},
                                       {kCmdSet, "CNT0 = BADTYPE", 0},
                                       {kCmdSet, "TEXTTAB(BADTYPE) = 'A'", 1},
                                       {kCmdIf, "BADTYPE = 1", 0}}) {
    SCOPED_TRACE(r.text);
    seen.clear();
    EXPECT_EQ(call([&] { run_operand_checks(inner_, &inner_frame_, r.code, {r.text}); }), -1);
    EXPECT_EQ(seen, std::vector<uint8_t>{r.during});
    EXPECT_EQ(ses_operand().receiving_operand, 0) << "put back";
    ses_operand().scopes = nullptr;  // the call's work memory went with it
  }
  ses_caller().message = front_end::message;
  EXPECT_EQ(one(kCmdSet, "CNT0 = 5").result, 0);
  EXPECT_EQ(ses_operand().receiving_operand, 0);
}

// LINK goes on after the messages the reference resolution gives for an
// item whose length item holds 0; LIST stops there.
TEST_F(OperandChecksTest, LinkToleratesWhatListRefuses) {
  EXPECT_EQ(one(kCmdList, "VARLEN0").result, 1);
  const outcome link = run(kCmdLink, {"VARLEN0"}, kOperandLengthGiven, 4);
  EXPECT_NE(link.messages, (std::vector<message>{message{4397, {"VARLEN0"}}})) << "not refused for its length";
}

// The type rules of the operators (bits, pointers and objects are only
// equal or not), and constant subscripts and reference modifications
// within their bounds.
TEST_F(OperandChecksTest, ExpressionRefusals) {
  struct row {
    uint8_t code;
    std::string text;
    message expected;
  };
  for (const row& r : std::vector<row>{
           {kCmdList, "TABA(0)", {4368, {"TABA", "1"}}},
           {kCmdList, "TABA(11)", {4368, {"TABA", "1"}}},
           {kCmdList, "TEXT10(0:2)", {4361, {}}},
           {kCmdList, "TEXT10(1:0)", {4362, {}}},
           {kCmdList, "TEXT10(5:10)", {4364, {"TEXT10"}}},
           {kCmdList, "TEXT10(11:1)", {4363, {"TEXT10"}}},
           {kCmdIf, "UNLINKED = 1", {4381, {"UNLINKED"}}},
           {kCmdList, "TABA", {4365, {"TABA"}}},
           {kCmdList, "CNT0(1)", {4366, {"CNT0"}}},
           {kCmdList, "CNT0->BASED", {4357, {"CNT0"}}},
           {kCmdList, "PTR->CNT0", {4358, {"CNT0"}}},
           {kCmdList, "TABA(TEXT10)", {4367, {"TABA", "1"}}},
           {kCmdList, "TEXT10(TEXT10:1)", {4361, {}}},
           {kCmdList, "TEXT10(1:TEXT10)", {4362, {"TEXT10"}}},
           {kCmdList, "PTR(1:2)", {4360, {"PTR"}}},
           {kCmdList, "TABA(1)(1:1)", {4360, {"TABA"}}},
           {kCmdList, "TEXTTAB(2)(2:5)", {4364, {"TEXTTAB"}}},
           {kCmdIf, "BITS > BITS", {4610, {">"}}},
           {kCmdIf, "PTR > NULLPTR", {4611, {">"}}},
           {kCmdIf, "OREF2 > OREF1", {4618, {">"}}},
       }) {
    const outcome o = one(r.code, r.text);
    EXPECT_EQ(o.result, 1) << r.text;
    EXPECT_THAT(o.messages, ElementsAre(r.expected)) << r.text;
  }
  // A variable subscript is not range-checked here.
  EXPECT_EQ(one(kCmdList, "TABA(CNT3)").result, 0);
  EXPECT_EQ(one(kCmdList, "TABA(10)").result, 0);
  EXPECT_EQ(one(kCmdList, "TEXT10(1:10)").result, 0);
  // A table element is the item it is: reference-modified like any other.
  EXPECT_EQ(one(kCmdList, "TEXTTAB(2)(1:5)").result, 0);
}

// A numeric item compared with a text is refused by the category pair's
// rule; a text item with a text is a condition.
TEST_F(OperandChecksTest, ComparisonsByCategory) {
  const outcome refused = one(kCmdIf, "CNT0 = 'X'");
  EXPECT_EQ(refused.result, 1);
  ASSERT_EQ(refused.messages.size(), 1u);
  EXPECT_EQ(refused.messages[0].number, 4608);
  EXPECT_THAT(refused.messages[0].inserts, ElementsAre("="));
  const outcome accepted = one(kCmdIf, "TEXT10 = 'X'");
  EXPECT_EQ(accepted.result, 0) << ::testing::PrintToString(accepted.messages);
  EXPECT_TRUE(accepted.checked);
  EXPECT_EQ(one(kCmdBrk, "CNT0 > 5 AND TEXT10 = 'A'").result, 0);
}

// The condition checks of BRK, IF and DCHK: a condition of constants, and
// one that uses WHEN-COMPILED.
TEST_F(OperandChecksTest, ConditionChecks) {
  const outcome constants = one(kCmdIf, "1 = 1");
  EXPECT_THAT(constants.messages, ElementsAre(message{4609, {}}));
  const outcome when = one(kCmdIf, "WHEN-COMPILED = 'X'");
  EXPECT_EQ(when.result, 1);
  EXPECT_THAT(when.messages, ElementsAre(message{4615, {"WHEN-COMPILE"}}));
  EXPECT_THAT(one(kCmdIf, "WHEN-COMPILED(1:2) = 'AB'").messages, ElementsAre(message{4375, {}}));
}

// LIST and DTR: constants only under LENGTH OF, and the listing mark on
// each operand's own node.
TEST_F(OperandChecksTest, ListingOperands) {
  EXPECT_THAT(one(kCmdList, "'TEXT'").messages, ElementsAre(message{3904, {}}));
  const outcome three = run(kCmdList, {"CNT0", "TEXT10", "LENGTH OF TEXT10"});
  EXPECT_EQ(three.result, 0) << ::testing::PrintToString(three.messages);
  EXPECT_TRUE(three.checked);
  EXPECT_EQ(three.marks.size(), 3u);
  EXPECT_EQ(three.marks[2], 1);
  EXPECT_EQ(run(kCmdDtr, {"CNT0", "TEXT10"}).result, 0);
}

// SET: the receiving side must be a data item that may receive.
TEST_F(OperandChecksTest, AssignmentChecks) {
  EXPECT_EQ(one(kCmdSet, "CNT0 = 5").result, 0);
  EXPECT_THAT(one(kCmdSet, "LENGTH OF CNT0 = 5").messages, ElementsAre(message{53, {}}));
  EXPECT_THAT(one(kCmdSet, "TABA = 5").messages, ElementsAre(message{4365, {"TABA"}}));
  EXPECT_THAT(one(kCmdSet, "UNLINKED = 5").messages, ElementsAre(message{4381, {"UNLINKED"}}));
  EXPECT_THAT(one(kCmdSet, "OREF2 = NULL").messages, ElementsAre(message{4620, {"OREF2"}}));
  EXPECT_EQ(one(kCmdSet, "TEXT10(1:2) = 'AB'").result, 0);
  // Table elements receive, whole and in part.
  EXPECT_EQ(one(kCmdSet, "TEXTTAB(1) = 'AB'").result, 0);
  EXPECT_EQ(one(kCmdSet, "TEXTTAB(2)(1:2) = 'AB'").result, 0);
  EXPECT_EQ(one(kCmdSet, "TABA(3) = 5").result, 0);
  EXPECT_THAT(one(kCmdSet, "CNT0 = WHEN-COMPILED").messages, ElementsAre(message{52, {}}));
  EXPECT_THAT(one(kCmdSet, "5 = CNT0").messages, ElementsAre(message{57, {}}));
  EXPECT_THAT(one(kCmdSet, "CNT0").messages, ElementsAre(message{61440, {}})) << "no assignment";
}

// LINK: one linkage item, LENGTH only for an item of variable length, and
// a national item's LENGTH in bytes.
TEST_F(OperandChecksTest, LinkChecks) {
  EXPECT_EQ(run(kCmdLink, {"LNKNUM"}).result, 0);
  EXPECT_THAT(run(kCmdLink, {"CNT0"}).messages, ElementsAre(message{3984, {"CNT0"}}));
  EXPECT_THAT(run(kCmdLink, {"LNKNUM"}, kOperandLengthGiven, 4).messages, ElementsAre(message{194, {"LNKNUM"}}));
  EXPECT_THAT(run(kCmdLink, {"LNKNAT"}).messages, ElementsAre(message{195, {"LNKNAT"}}));
  const outcome national = run(kCmdLink, {"LNKNAT"}, kOperandLengthGiven, 10);
  EXPECT_EQ(national.result, 0) << ::testing::PrintToString(national.messages);
  EXPECT_EQ(national.length, 20u);
  EXPECT_THAT(run(kCmdLink, {"LNKNAT"}, kOperandLengthGiven, 500000000).messages,
              ElementsAre(message{193, {"LENGTH", "500000000"}}));
  EXPECT_THAT(run(kCmdLink, {"'TEXT'"}).messages, ElementsAre(message{3904, {}}));
}

// A LINK operand that resolved to a figurative constant has no description
// record: it is refused as not a linkage item before any record is read.
TEST_F(OperandChecksTest, LinkOnAConstantValueIsNotALinkageItem) {
  const outcome o = run(kCmdLink, {"LNKNUM"}, 0, 0, [](expr_node* tree) {
    operand_rec* resolved = tree->right->operand;
    cnv_free_operand_parts(resolved);
    auto* zero = static_cast<value_figurative*>(svc_alloc(sizeof(value_figurative), kWorkPool, 1, 0));
    zero->kind = kValueFigurative;
    resolved->form = kOperandValue;
    resolved->payload = zero;
  });
  EXPECT_EQ(o.result, 1);
  EXPECT_THAT(o.messages, ElementsAre(message{3984, {"LNKNUM"}}));
}

// Object operations: a numeric item on the left of "::" is refused; the
// tolerant subcommands keep an object operation for the point's hit.
TEST_F(OperandChecksTest, ObjectOperationLeftSides) {
  EXPECT_THAT(one(kCmdIf, "CNT0::COUNTER > 5").messages, ElementsAre(message{4385, {"CNT0"}}));
  const outcome kept = one(kCmdBrk, "OREF2::COUNTER > 5");
  EXPECT_EQ(kept.result, 0) << ::testing::PrintToString(kept.messages);
  EXPECT_EQ(kept.object_op, 1);
  // An object item of a class that is not loaded: its class is not found
  // now, and may be when the point is hit.
  EXPECT_THAT(one(kCmdIf, "CLS::CNT0 = 1").messages, ElementsAre(message{4390, {"CLS"}}));
  EXPECT_EQ(one(kCmdBrk, "CLS::CNT0 = 1").result, 0);
}

// This debuggee has no runtime to ask about its objects: the tolerant
// subcommands keep the operation for the point's hit, the others are told
// that the runtime cannot answer.
TEST_F(OperandChecksTest, ObjectOperationsWithoutARuntime) {
  for (const std::string text : {"OREF2::COUNTER > 5", "OREF2 AS 'B'::COUNTER > 5"}) {
    const outcome kept = one(kCmdBrk, text);
    EXPECT_EQ(kept.result, 0) << text << ::testing::PrintToString(kept.messages);
    const outcome refused = one(kCmdIf, text);
    EXPECT_EQ(refused.result, 1) << text;
    EXPECT_THAT(refused.messages, ElementsAre(message{4393, {}})) << text;
  }
}

}  // namespace
}  // namespace debugengine::testing

namespace debugengine::testing {
namespace {

// The analysis resolves and checks the operands of the subcommands it is
// given: a data trace in INNER, which waits for an invocation of its own.
TEST_F(OperandChecksTest, TheAnalysisResolvesAndChecksTheOperands) {
  const auto accepted = analyse(kCmdDtr, "CNT0", {"IN(INNER)"});
  EXPECT_EQ(accepted.result, 0) << ::testing::PrintToString(accepted.messages);
  const auto refused = analyse(kCmdDtr, "TABA(0)", {"IN(INNER)"});
  EXPECT_EQ(refused.result, 1);
  EXPECT_THAT(refused.messages, ElementsAre(message{4368, {"TABA", "1"}}));
  const auto object = analyse(kCmdDtr, "OREF2::COUNTER", {"IN(INNER)"});
  EXPECT_EQ(object.result, 0) << ::testing::PrintToString(object.messages);
  EXPECT_EQ(object.flags & kObjectOperation, kObjectOperation);
  struct row {
    uint8_t code;
    std::string positional;
    std::vector<message> messages;
  };
  for (const row& r : std::vector<row>{
           {kCmdList, "TABA(0)", {{4368, {"TABA", "1"}}}},
           {kCmdList, "'TEXT'", {{3904, {}}}},
           {kCmdList, "TABA(2)", {}},
           {kCmdIf, "EXCEPTION-OBJECT = NULL", {{4356, {"INNER", "EXCEPTION-OBJECT"}}}},
           {kCmdIf, "CNT0 = 'X'", {{4608, {"="}}}},
           {kCmdIf, "1 = 1", {{4609, {}}}},
           {kCmdIf, "OREF2::COUNTER > 5", {{4393, {}}}},
           {kCmdSet, "LENGTH OF CNT0 = 5", {{53, {}}}},
           {kCmdSet, "CNT0 = 5", {}},
       }) {
    const auto out = analyse(r.code, r.positional, {"IN(INNER)"});
    EXPECT_EQ(out.result, r.messages.empty() ? 0 : 1) << r.positional;
    EXPECT_EQ(out.messages, r.messages) << r.positional;
  }
}

}  // namespace
}  // namespace debugengine::testing
