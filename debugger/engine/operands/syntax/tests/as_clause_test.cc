// The name parts of data operands: each LIST operand as parsed, against its
// parts (NUL shown as "|") and its count of object levels.
#include <string>

#include "debugger/engine/operands/syntax/as_clause.h"
#include "debugger/engine/tests/parser_fixture.h"
#include "debugger/engine/entries/queries/mode_settings.h"

namespace debugengine::testing {
namespace {

using AsClauseTest = ParserTest;

TEST_F(AsClauseTest, OperandsSplitIntoTheirNameParts) {
  struct Case {
    std::string operand, parts;
    // One record holds the parts: six NULs for a name without objects and five more for each
    // level. OBJ::ITEM has 9 characters and 1 level, so 9 + 6 + 5 = 20 bytes.
    uint32_t levels;
  } cases[] = {
      {"OBJ::ITEM", "OBJ|||::||" "|ITEM|||||", 1},
      {"ITEM", "|ITEM|||||", 0},
      {"a of b(1, 2)(3:4)", "|A OF B|(1, 2)|(3:4)|||", 0},
      {"A(3:4)", "|A||(3:4)|||", 0},
      {"P -> Q -> A(1)", "P -> Q ->| A|(1)||||", 0},
      {"OBJ(1) AS C::X::Y", "OBJ|(1) |AS C|::||" "X|||::||" "|Y|||||", 2},
      {"OBJ AS 'c'::X", "OBJ|| AS 'c'|::||" "|X|||||", 1},
      {"FUNCTION LENGTH(A)", "|FUNCTION LENGTH(A)|||||", 0},
      {"EDIT-MODE OF A(1)", "|EDIT-MODE OF A(1)|||||", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operand);
    std::string parts;
    // Preset to a count that no case expects, so a parser that leaves it unset is noticed.
    uint32_t levels = 99;
    ses_modes().kinds[0] = 1;
    test_block block("LIST", c.operand);
    // A failed ASSERT leaves only this lambda; the test goes on, and the comparisons below then
    // fail on the empty parts.
    const outcome out = parse(LIST, block.block(), [&](const parsed_cmd* cmd) {
      counted_text* record = nullptr;
      ASSERT_EQ(opr_parse_as_clause(cmd->condition, cmd->operand_text, &record, &levels), 1);
      // Assigned with its length because the record contains NULs, at which a C string would end.
      parts.assign(text_bytes(record), record->length);
      EXPECT_EQ(record->length, cmd->operand_text->length + 6 + 5 * levels);
    });
    ASSERT_EQ(out.result, 0) << (out.messages.empty() ? 0 : out.messages[0].number);
    for (char& ch : parts)
      if (ch == '\0') ch = '|';
    EXPECT_EQ(parts, c.parts);
    EXPECT_EQ(levels, c.levels);
  }
}

}  // namespace
}  // namespace debugengine::testing
