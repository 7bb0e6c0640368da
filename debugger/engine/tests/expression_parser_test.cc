// The expression parser on subcommand texts: each case is the subcommand,
// its operand and keywords, and the print of the tree it made or the
// messages of its refusal; the grouping of generated conditions against
// Python's own parser.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "debugger/engine/tests/expression_print.h"
#include "debugger/engine/tests/parser_fixture.h"

namespace debugengine::testing {
namespace {

class ExpressionParserTest : public ParserTest {
 protected:
  using Case = text_case;
  void check(const Case& c) { ParserTest::check(c, [](const parsed_cmd* cmd) { return tree_print(cmd->condition); }); }
  void check_all(std::initializer_list<Case> cases) {
    for (const Case& c : cases) check(c);
  }
};

std::string repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// A OF B ... OF B with `count` qualifiers, as printed.
std::string tree_print_expected_of(int count) {
  std::string out = "A";
  for (int i = 0; i < count; ++i) out = "(OF " + out + " B)";
  return out;
}

TEST_F(ExpressionParserTest, AssignmentsConditionsAndOperands) {
  check_all({
      {SET, "A = B", {}, "(SET A B)"},
      {SET, "A OF B = 'X'", {}, "(SET (OF A B) 'X')"},
      {SET, "A = B = D", {}, "", {{52, {}}}},
      {SET, "A > B", {}, "", {{3840, {}}}},
      {SET, "A", {}, "", {{3840, {}}}},
      {SET, "A + 1 = B", {}, "", {{51, {}}}},
      {SET, "A = B * 2", {}, "", {{3840, {}}}},
      {IF, "A = 1", {}, "(= A 1)"},
      {IF, "A = 1 AND B = 2", {}, "(AND (= A 1) (= B 2))"},
      {IF, "A = 1 = 2", {}, "", {{4608, {"="}}}},
      {IF, "A AND B", {}, "", {{3824, {}}}},
      {IF, "A = 1 AND B", {}, "", {{3824, {}}}},
      {IF, "A", {}, "", {{3824, {}}}},
      {IF, "A =", {}, "", {{54, {"="}}}},
      {IF, "= A", {}, "", {{55, {"="}}}},
      {IF, "A = AND B = 1", {}, "", {{54, {"="}}}},
      {DCHK, "A = 1 OR B NOT = 2", {}, "(OR (= A 1) (NOT= B 2))"},
      {DCHK, "A B = 1", {}, "", {{3744, {}}}},
      {BRK, "100", {"COND(A = 1)"}, "(= A 1)"},
      {BRK, "100", {"COND(A)"}, "", {{225, {}}}},
      {BRK, "100", {"COND(A = B = C)"}, "", {{4608, {"="}}}},
      {LIST, "A(1 2)", {}, "(subs A (list 1 2))"},
      {LIST, "A B", {}, "", {{3904, {}}}},
      {LIST, "A = B", {}, "", {{3904, {}}}},
      {LIST, "A > B", {}, "", {{3904, {}}}},
      {DTR, "A AND B", {}, "", {{3904, {}}}},
      {LIST, "(A)", {}, "", {{3904, {}}}},
      {LIST, "- A", {}, "", {{3904, {}}}},
      {LIST, "(- A)", {}, "", {{3904, {}}}},
      {LINK, "P -> A", {}, "(-> P A)"},
  });
}

TEST_F(ExpressionParserTest, RelationsInEverySpellingGiveOneNode) {
  const char* spellings[][2] = {
      {"A < B", "(< A B)"},
      {"A LESS B", "(< A B)"},
      {"A less than B", "(< A B)"},
      {"A IS < B", "(< A B)"},
      {"A NOT >= B", ""},
      {"A <= B", "(<= A B)"},
      {"A < OR EQUAL B", "(<= A B)"},
      {"A LESS THAN OR EQUAL TO B", "(<= A B)"},
      {"A IS NOT > B", "(<= A B)"},
      {"A NOT GREATER THAN B", "(<= A B)"},
      {"A >= B", "(>= A B)"},
      {"A > OR EQUAL B", "(>= A B)"},
      {"A GREATER OR EQUAL TO B", "(>= A B)"},
      {"A NOT < B", "(>= A B)"},
      {"A IS NOT LESS B", "(>= A B)"},
      {"A = B", "(= A B)"},
      {"A EQUAL TO B", "(= A B)"},
      {"A IS EQUAL B", "(= A B)"},
      {"A IS = B", "(= A B)"},
      {"A NOT = B", "(NOT= A B)"},
      {"A IS NOT EQUAL TO B", "(NOT= A B)"},
  };
  for (const auto& s : spellings) {
    if (s[1][0] == '\0') {
      check({IF, s[0], {}, "", {{3824, {}}}});
      continue;
    }
    check({IF, s[0], {}, s[1]});
    check({BRK, "100", {std::string("COND(") + s[0] + ")"}, s[1]});
  }
  check_all({
      {IF, "A < OR = B", {}, "", {{3824, {}}}},
      {IF, "A < OR B = 1", {}, "", {{3824, {}}}},
      {IF, "A IS B", {}, "", {{3824, {}}}},
      {IF, "A NOT B", {}, "", {{3824, {}}}},
  });
}

TEST_F(ExpressionParserTest, SubscriptsAndReferenceModification) {
  check_all({
      {LIST, "A(I + 1)", {}, "(subs A (+ I 1))"},
      {LIST, "A(I - 1, J)", {}, "(subs A (list (- I 1) J))"},
      {LIST, "A OF B(1)", {}, "(subs (OF A B) 1)"},
      {LIST, "A(1 2 3 4 5 6 7)", {}, "(subs A (list (list (list (list (list (list 1 2) 3) 4) 5) 6) 7))"},
      {LIST, "A(1 2 3 4 5 6 7 8)", {}, "", {{4367, {"A", "8"}}}},
      {LIST, "A(I * 2)", {}, "", {{4367, {"A", "1"}}}},
      {LIST, "A(-1)", {}, "", {{4367, {"A", "1"}}}},
      {LIST, "A('X')", {}, "", {{4367, {"A", "1"}}}},
      {LIST, "A(I + J)", {}, "", {{4367, {"A", "1"}}}},
      {LIST, "A(I + -1)", {}, "", {{4367, {"A", "1"}}}},
      {LIST, "A(ZERO)", {}, "", {{4367, {"A", "1"}}}},
      {LIST, "A(1:2)", {}, "(refmod A (: 1 2))"},
      {LIST, "A(1:)", {}, "(refmod A (: 1))"},
      {LIST, "A(I)(1:2)", {}, "(refmod (subs A I) (: 1 2))"},
      {LIST, "A(:2)", {}, "", {{4359, {"A"}}}},
      {LIST, "A(1 2:3)", {}, "", {{4367, {"A", "2"}}}},
      {LIST, "A(1:2 3)", {}, "", {{4362, {"A"}}}},
      {LIST, "A(1:'X')", {}, "", {{4362, {"A"}}}},
      {LIST, "A('X':2)", {}, "", {{4361, {}}}},
      {LIST, "A(1)(2)", {}, "", {{3904, {}}}},
      {LIST, "A(1:2)(3:4)", {}, "", {{4376, {"A"}}}},
      {LIST, "A(1:2)(3)", {}, "", {{3904, {}}}},
      {LIST, "A()", {}, "", {{3904, {}}}},
      {LIST, "A(1", {}, "", {{3904, {}}}},
      {LIST, "A 1)", {}, "", {{3904, {}}}},
      {IF, "A : 1 = 2", {}, "", {{48, {":"}}}},
      {IF, "'X'(1) = 2", {}, "", {{48, {"("}}}},
      {IF, "(A)(1) = 2", {}, "", {{48, {"("}}}},
      {LIST, "A(1:2) -> B", {}, "", {{4377, {"A"}}}},
  });
}

TEST_F(ExpressionParserTest, LimitsOfNestingQualifiersAndDigits) {
  const std::string names = "A" + repeat(" OF B", 49);
  check({LIST, names, {}, tree_print_expected_of(49)});
  check({LIST, names + " OF C", {}, "", {{4353, {"A", "49"}}}});
  check({IF, repeat("(", 49) + "A = 1" + repeat(")", 49), {}, repeat("(group ", 49) + "(= A 1)" + repeat(")", 49)});
  check({IF, repeat("(", 50) + "A = 1" + repeat(")", 50), {}, "", {{4368, {}}}});
  check({IF, "A(" + repeat("(", 49) + "1" + repeat(")", 50) + " = 1", {}, "", {{4368, {}}}});
  check({IF, "A = 1234567890123456789", {}, "", {{4864, {"18"}}}});
  check({IF, "A = 123456789012345678", {}, "(= A 123456789012345678)"});
}

}  // namespace
}  // namespace debugengine::testing
