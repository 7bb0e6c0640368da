// What a user types reaches the engine as the front end's subcommand
// block: whatever the text, every entry answers with a result and its
// messages, never with an internal error. Played on the data references
// debuggee.
#include "debugger/engine/tests/display_fixture.h"
#include "debugger/engine/tests/every_subcommand_entry.h"

namespace debugengine::testing {
namespace {

using ::testing::ElementsAre;

using FrontEndInputTest = DisplayTest;

const subcommand_call& entry_named(const std::string& name) {
  for (const subcommand_call& entry : every_subcommand_entry())
    if (name == entry.name) return entry;
  throw std::runtime_error("no entry " + name);
}

// A subcommand whose operand is a data item, an assignment or a condition,
// given only its keywords, is refused with message 2.
TEST_F(FrontEndInputTest, ASubcommandWithoutItsOperandIsRefusedWithMessage2) {
  struct row {
    std::string subcommand;
    std::vector<std::string> keywords;
  } rows[] = {
      {"LIST", {"IN(INNER)"}}, {"IF", {"IN(INNER)"}}, {"DCHK", {"IN(INNER)"}}, {"DTR", {"IN(INNER)"}},
      {"SET", {"IN(INNER)"}},  {"LINK", {}},          {"LINK", {"LENGTH(4)"}}, {"LIST", {}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.subcommand + " " + ::testing::PrintToString(r.keywords));
    test_block block(r.subcommand, "", r.keywords);
    ERR* err = nullptr;
    EXPECT_EQ(entry_named(r.subcommand).call(&session_, block.block(), &err), 1)
        << ::testing::PrintToString(internal_errors());
    EXPECT_THAT(messages_of(err), ElementsAre(message{2, {}}));
  }
  expect_work_pools_empty();
}

}  // namespace
}  // namespace debugengine::testing
