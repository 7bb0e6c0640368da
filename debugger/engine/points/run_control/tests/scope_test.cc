// The session's scope: set from a stop's program and from a SCOP operand.
#include <string>

#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/points/run_control/scope.h"
#include "debugger/engine/tests/run_control_fixture.h"
#include "debugger/engine/operands/syntax/operand_state.h"

namespace debugengine::testing {
namespace {

// The session and the node inner_ come from the fixture; the helpers here only wrap the calls and
// make counted names comparable with literals.
class ScopeTest : public RunControlTest {
 protected:
  // A name record is counted, so the string is built from its length and not from a terminator. A
  // null record gives "(none)", so a missing name fails the comparison instead of being
  // dereferenced.
  static std::string text(const name_record* name) {
    return name == nullptr ? "(none)" : std::string(name_bytes(name), name->length);
  }
  // The answer starts at -1, which stays if the call leaves before the assignment and so cannot be
  // taken for 0 or 1.
  int set(prg_node* program) {
    int answer = -1;
    call([&] { answer = ses_set_scope(program); });
    return answer;
  }
};

TEST_F(ScopeTest, AStopsProgramGivesTheKindAndTheColonForm) {
  struct node_case {
    uint8_t prg_kind;
    uint8_t kind;
    uint8_t flags;
  };
  const uint8_t nested = inner_->prg_kind;
  // The nested program stands first and last on purpose: the last round follows a colon-form kind,
  // so its expected flags of 0 show that the reused record loses kQualColonForm again.
  for (const node_case c : {node_case{kNestedProgram, 4, 0}, {kProgram, 1, 0}, {kFactory, 64, kQualColonForm},
                            {kObject, 32, kQualColonForm}, {kMethod, 128, kQualColonForm}, {kNestedProgram, 4, 0}}) {
    inner_->prg_kind = c.prg_kind;
    ASSERT_EQ(set(inner_), 1);
    ASSERT_NE(ses_operand().implicit_scope, nullptr);
    EXPECT_EQ(ses_operand().implicit_scope->program, inner_);
    EXPECT_EQ(ses_operand().implicit_scope->kind, c.kind) << int(c.prg_kind);
    EXPECT_EQ(ses_operand().implicit_scope->flags, c.flags) << int(c.prg_kind);
    EXPECT_EQ(ses_operand().implicit_scope->name_index, 1u);
  }
  // The loop wrote over the node's own kind, so it is put back before the node serves as an
  // ordinary program again.
  inner_->prg_kind = nested;
  const prog_qual* record = ses_operand().implicit_scope;
  ASSERT_EQ(set(other_), 1);
  EXPECT_EQ(ses_operand().implicit_scope, record);  // one record, reused
  // A null program is a valid request: the answer is still 1, and the scope becomes null.
  ASSERT_EQ(set(nullptr), 1);
  EXPECT_EQ(ses_operand().implicit_scope, nullptr);
}

TEST_F(ScopeTest, AProgramThatIsNotLoadedIsKeptByItsNames) {
  parsed_cmd command{};
  prog_qual operand{};
  operand.kind = kQualMethod;
  // kQualInMark is set here but missing from the flags expected below, because the scope keeps the
  // colon form and not the mark.
  operand.flags = kQualColonForm | kQualInMark;
  call([&] {
    operand.name = svc_make_name(5, 0, "CLASS", 3);
    operand.second_name = svc_make_name(4, 0, "METH", 3);
  });
  command.scope_operand = &operand;
  int answer = -1;
  call([&] { answer = cmd_set_scope(&command); });
  EXPECT_EQ(answer, 1);
  ASSERT_NE(ses_operand().implicit_scope, nullptr);
  EXPECT_EQ(ses_operand().implicit_scope->program, nullptr);
  EXPECT_EQ(text(ses_operand().implicit_scope->name), "CLASS");
  EXPECT_EQ(text(ses_operand().implicit_scope->second_name), "METH");
  EXPECT_EQ(ses_operand().implicit_scope->kind, kQualMethod);
  EXPECT_EQ(ses_operand().implicit_scope->flags, kQualColonForm);
  // Copies: the operand's work memory may go.
  EXPECT_NE(ses_operand().implicit_scope->name, operand.name);

  // The next stop replaces the names with its program.
  ASSERT_EQ(set(inner_), 1);
  EXPECT_EQ(ses_operand().implicit_scope->name, nullptr);
  EXPECT_EQ(ses_operand().implicit_scope->second_name, nullptr);
  EXPECT_EQ(ses_operand().implicit_scope->kind, 4);
  EXPECT_EQ(ses_operand().implicit_scope->flags, 0);

  // A resolved operand keeps no names.
  operand.program = other_;
  // The operand still holds both names here, so the null name expected below shows that a resolved
  // program wins over them.
  operand.kind = 1;
  operand.flags = 0;
  call([&] { cmd_set_scope(&command); });
  EXPECT_EQ(ses_operand().implicit_scope->program, other_);
  EXPECT_EQ(ses_operand().implicit_scope->name, nullptr);

  command.scope_operand = nullptr;
  // A missing operand is internal error 26401; an operand with neither program nor name is 26402.
  // The list at the end also fixes their order.
  EXPECT_EQ(call([&] { cmd_set_scope(&command); }), -1);
  operand.program = nullptr;
  operand.name = nullptr;
  command.scope_operand = &operand;
  EXPECT_EQ(call([&] { cmd_set_scope(&command); }), -1);
  EXPECT_THAT(internal_errors(), ::testing::ElementsAre(26401u, 26402u));
}

}  // namespace
}  // namespace debugengine::testing
