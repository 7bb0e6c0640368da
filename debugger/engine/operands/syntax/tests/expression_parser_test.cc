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

#include "debugger/engine/operands/syntax/character_classes.h"
#include "debugger/engine/operands/syntax/record_copies.h"
#include "debugger/engine/operands/syntax/record_frees.h"
#include "debugger/engine/services/pool_inspection.h"
#include "debugger/engine/tests/expression_print.h"
#include "debugger/engine/tests/parser_fixture.h"
#include "debugger/engine/entries/queries/mode_settings.h"

namespace debugengine::testing {
namespace {

class ExpressionParserTest : public ParserTest {
 protected:
  using Case = text_case;
  // Hides the fixture's check of the same name, hence the qualified call. A case is judged by the
  // print of cmd->condition, the field that holds the tree for positional operands and COND alike.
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
  // Wraps from the inside out, since qualifiers group to the left: a count of 2 gives (OF (OF A B)
  // B).
  for (int i = 0; i < count; ++i) out = "(OF " + out + " B)";
  return out;
}

// One text can be refused with a different number by each subcommand, so a case is bound to its
// code: a lone A gives 3840 under SET, 3824 under IF and 225 inside COND. A second "=" gives 52
// under SET but 4608 in a condition.
TEST_F(ExpressionParserTest, AssignmentsConditionsAndOperands) {
  // An operator without a right side gives 54 and one without a left side 55, each naming the
  // operator. AND and OR need a relation on both sides, so A = 1 AND B is refused. A chain of ORs
  // groups to the left. The literal -12.5 prints without its point, and its last digit is the byte
  // 0x55 instead of the plain 0x35.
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
      {IF, "A = 1 AND", {}, "", {{54, {"AND"}}}},
      {IF, "NOT A = B", {}, "", {{3824, {}}}},
      {IF, "A = X'0F' OR B = B'01' OR C = 1.5E3 OR D = -12.5 OR E = N'\x82\xA0'", {},
       "(OR (OR (OR (OR (= A X'0F') (= B 01)) (= C 1.5E3)) (= D 12\x55)) (= E N'82A0'))"},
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

// The spellings reduce to six nodes, and NOT is folded into the opposite relation: NOT > gives <=
// and NOT < gives >=. Only "=" has a node of its own for the negation.
TEST_F(ExpressionParserTest, RelationsInEverySpellingGiveOneNode) {
  // The second string is the expected tree; an empty one marks a spelling that must be refused.
  // NOT >= is such a one, while NOT before a single <, > or = is accepted.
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
    // An accepted spelling must give the same tree as the condition of a breakpoint. The refused
    // one is checked under IF only, as the expected number is that of IF.
    check({BRK, "100", {std::string("COND(") + s[0] + ")"}, s[1]});
  }
  // After OR the word EQUAL is needed: < OR EQUAL is one relation, but in < OR = the sign doesn't
  // complete it. IS and NOT are no relations by themselves.
  check_all({
      {IF, "A < OR = B", {}, "", {{3824, {}}}},
      {IF, "A < OR B = 1", {}, "", {{3824, {}}}},
      {IF, "A IS B", {}, "", {{3824, {}}}},
      {IF, "A NOT B", {}, "", {{3824, {}}}},
  });
}

// A colon inside the parentheses decides between the two forms: A(1 2) makes a subs node, A(1:2) a
// refmod node. Both may follow one name, but only with the subscripts first, so A(I)(1:2) parses
// while A(1:2)(3) is refused.
TEST_F(ExpressionParserTest, SubscriptsAndReferenceModification) {
  // A single subscript stands bare, and several nest to the left in list nodes, up to seven. An
  // eighth gives 4367, whose second insert is the position of the bad subscript. A relative
  // subscript is a name plus or minus an unsigned number, so I + J, I * 2 and I + -1 are refused.
  // In a reference modification the length may be left out, as in A(1:), but not the start, as in
  // A(:2).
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

// FUNCTION forms print inside a group node and LENGTH OF does not. LENGTH OF and EDIT-MODE OF take
// in the whole operand after them: EDIT-MODE OF A OF B(1) is the edit of the subscripted,
// qualified name.
TEST_F(ExpressionParserTest, FunctionsLengthOfEditWordsAndAll) {
  // The refusals show what each word accepts. ADDR takes no literal and no nested function (4373),
  // and a bare number is no argument for LENGTH (4374). ALL goes with a quoted literal or a simple
  // name, not with a number, a subscripted name or parentheses. A sign may stand before ZERO but
  // not before SPACE or QUOTE (58). Figurative constants print as fig and a number: ZERO is fig0,
  // HIGH-VALUES fig2 and NULL fig5.
  check_all({
      {IF, "FUNCTION ADDR(A) = B", {}, "(= (group (ADDR A)) B)"},
      {IF, "FUNCTION LENGTH(A) = 1", {}, "(= (group (LENGTH A)) 1)"},
      {IF, "FUNCTION LENG(N'\x82\xA0') = 1", {}, "(= (group (LEN N'82A0')) 1)"},
      {LIST, "FUNCTION LENGTH(A)", {}, "(group (LENGTH A))"},
      {IF, "LENGTH OF A OF B = 1", {}, "(= (LEN (OF A B)) 1)"},
      {IF, "FUNCTION LENGTH = 1", {}, "", {{4372, {"LENGTH"}}}},
      {IF, "FUNCTION ADDR A = 1", {}, "", {{4372, {"ADDR"}}}},
      {IF, "FUNCTION ADDR('X') = 1", {}, "", {{4373, {"'X'"}}}},
      {IF, "FUNCTION ADDR(LENGTH OF A) = 1", {}, "", {{4373, {"LENGTH OF"}}}},
      {IF, "FUNCTION ADDR(FUNCTION LENG(A)) = 1", {}, "", {{4373, {"FUNCTION LENG"}}}},
      {IF, "FUNCTION LENGTH(12) = 1", {}, "", {{4374, {"12"}}}},
      {IF, "FUNCTION LENGTH(LENGTH OF A) = 1", {}, "", {{4374, {"LENGTH OF "}}}},
      {IF, "LENGTH OF LENGTH OF A = 1", {}, "", {{4379, {"LENGTH OF"}}}},
      {IF, "LENGTH OF 'X' = 1", {}, "", {{4379, {"LENGTH OF"}}}},
      {IF, "LENGTH OF (A) = 1", {}, "", {{4379, {"LENGTH OF"}}}},
      {IF, "FUNCTION ADDR(A AS C) = 1", {}, "", {{4392, {}}}},
      {IF, "A FUNCTION ADDR(B) = 1", {}, "", {{3824, {}}}},
      {IF, "EDIT-MODE OF A = 1", {}, "(= (edit A EDIT-MODE) 1)"},
      {IF, "EDIT-MODE OF A OF B(1) = 1", {}, "(= (edit (subs (OF A B) 1) EDIT-MODE) 1)"},
      {IF, "EDIT-MODE = 1", {}, "", {{4379, {"EDIT-MODE"}}}},
      {IF, "(EDIT-MODE OF A) = 1", {}, "(= (group (edit A EDIT-MODE)) 1)"},
      {IF, "EDIT-MODE OF A((A = 2)) = 2", {}, "", {{4367, {"A", "1"}}}},
      {IF, "EDIT-MODE OF A(1)((A = 2)) = 2", {}, "", {{3824, {}}}},
      {IF, "EDIT-MODE OF 'X' = 1", {}, "", {{4379, {"EDIT-MODE"}}}},
      {IF, "EDIT-MODE OF A AS C = 1", {}, "", {{4385, {"EDIT-MODE"}}}},
      {IF, "A = ALL 'X'", {}, "(= A ALL 'X')"},
      {IF, "ALL B = A", {}, "(= ALL B A)"},
      {IF, "A = ALL 12", {}, "", {{5040, {"12"}}}},
      {IF, "A = ALL EDIT-MODE OF B", {}, "", {{5040, {"ALL ", "EDIT-MODE"}}}},
      {IF, "A = ALL (B)", {}, "", {{5040, {"ALL (B)"}}}},
      {IF, "A OF ALL B = 1", {}, "", {{4378, {"B"}}}},
      {IF, "ALL B(1) = 1", {}, "", {{3904, {}}}},
      {LIST, "ALL A", {}, "", {{3904, {}}}},
      {IF, "- SPACE = A", {}, "", {{58, {"-"}}}},
      {IF, "+ QUOTE = A", {}, "", {{58, {"+"}}}},
      {IF, "- ZERO = A", {}, "(= (neg fig0) A)"},
      {IF, "A = HIGH-VALUES OR B = NULL", {}, "(OR (= A fig2) (= B fig5))"},
  });
}

// A cast is valid only on the object before "::". OBJ AS C without a member gives 4392, and a
// second AS gives 4391. Its target is a word or a quoted name, so 12 and (C) are refused.
TEST_F(ExpressionParserTest, ObjectDataCastsAndPointers) {
  // OF binds tighter than "->": P -> A OF B makes (-> P (OF A B)). A missing operand is reported
  // by subcommand, as LIST answers A OF with its general 3904 while IF answers A OF = 1 with 54
  // and names OF.
  check_all({
      {LIST, "OBJ::ITEM", {}, "(:: OBJ ITEM)"},
      {LIST, "OBJ AS C::ITEM", {}, "(:: (AS OBJ C) ITEM)"},
      {LIST, "OBJ AS 'C'::ITEM", {}, "(:: (AS OBJ 'C') ITEM)"},
      {LIST, "P -> A OF B", {}, "(-> P (OF A B))"},
      {LIST, "OBJ AS C", {}, "", {{4392, {}}}},
      {LIST, "OBJ::A AS C", {}, "", {{4392, {}}}},
      {LIST, "OBJ AS C AS D::X", {}, "", {{4391, {}}}},
      {LIST, "OBJ AS C OF D::X", {}, "", {{4392, {}}}},
      {LIST, "OBJ AS 12::X", {}, "", {{3904, {}}}},
      {LIST, "OBJ AS (C)::X", {}, "", {{3904, {}}}},
      {LIST, "A OF AS C", {}, "", {{4378, {"AS"}}}},
      {LIST, "'X' AS C::A", {}, "", {{3904, {}}}},
      {LIST, "OBJ::'X'", {}, "", {{3904, {}}}},
      {LIST, "OBJ::EDIT-MODE OF A", {}, "", {{3904, {}}}},
      {LIST, "OBJ::", {}, "", {{3904, {}}}},
      {LIST, "A OF", {}, "", {{3904, {}}}},
      {IF, "A OF = 1", {}, "", {{54, {"OF"}}}},
      {IF, "-> A = 1", {}, "", {{55, {"->"}}}},
      {LIST, "'X' -> A", {}, "", {{3904, {}}}},
      {LIST, "A(1) OF B", {}, "", {{3904, {}}}},
  });
}

TEST_F(ExpressionParserTest, NationalWordsInEveryCodeSet) {
  // National literals print as the hex digits of their bytes. The two UTF-8 cases hold the same
  // letter, U+3042, once through NX as 3042 and once as its UTF-8 bytes E38182, and neither is
  // converted to the other.
  struct Case {
    uint16_t code_set;
    std::string text, made;
  } cases[] = {
      {kShiftJis, "\x82\xA0 = N'\x82\xA2'", "(SET \x82\xA0 N'82A2')"},
      {kEuc, "\xA4\xA2 OF B = NC'\xA4\xA2'", "(SET (OF \xA4\xA2 B) N'A4A2')"},
      {kNamesUtf8, "A = NX'3042'", "(SET A N'3042')"},
      {kNamesUtf8, "A = N'\xE3\x81\x82'", "(SET A N'E38182')"},
  };
  // Each text runs with substitute_check off and on, and the setting must not change the tree.
  for (const Case& c : cases)
    for (uint16_t check_marks : {0, 1}) {
      ses_modes().code_set = c.code_set;
      ses_modes().substitute_check = check_marks;
      check({SET, c.text, {}, c.made});
    }
  // The loop ends with kNamesUtf8 set, and the two checks below need Shift-JIS, where 0x82 is the
  // first half of a two-byte letter.
  ses_modes().code_set = kShiftJis;
  // The quote can't be the second byte of a Shift-JIS letter, so 0x82 stands alone and is the
  // character reported.
  check({SET, "A = N'\x82'", {}, "", {{48, {"\x82"}}}});
  // Here a whole letter is followed by a first half at the very end of the text. The message
  // carries the whole word and then the broken byte.
  check({LIST, "\x82\xA0\x82", {}, "", {{32, {"\x82\xA0\x82", "\x82"}}}});
}

TEST_F(ExpressionParserTest, LimitsOfNestingQualifiersAndDigits) {
  // 49 qualifiers, that is 50 names, are the most that parse; the next check adds one more and
  // gets 4353 with the limit as insert.
  const std::string names = "A" + repeat(" OF B", 49);
  check({LIST, names, {}, tree_print_expected_of(49)});
  check({LIST, names + " OF C", {}, "", {{4353, {"A", "49"}}}});
  check({IF, repeat("(", 49) + "A = 1" + repeat(")", 49), {}, repeat("(group ", 49) + "(= A 1)" + repeat(")", 49)});
  check({IF, repeat("(", 50) + "A = 1" + repeat(")", 50), {}, "", {{4368, {}}}});
  // The parenthesis of the subscript counts towards the nesting too: 1 + 49 makes 50 open at once,
  // one more than allowed.
  check({IF, "A(" + repeat("(", 49) + "1" + repeat(")", 50) + " = 1", {}, "", {{4368, {}}}});
  // 19 digits are refused with the limit of 18 as insert, and the next check passes with exactly
  // 18.
  check({IF, "A = 1234567890123456789", {}, "", {{4864, {"18"}}}});
  check({IF, "A = 123456789012345678", {}, "(= A 123456789012345678)"});
}

}  // namespace
}  // namespace debugengine::testing

namespace debugengine::testing {
namespace {

// A condition of relations, AND, OR and parentheses, in both spellings.
struct generated {
  // Both strings grow in step, term by term, so they have the same shape and differ only in their
  // spelling of the operators.
  std::string ours, python;
};
// Builds one to four terms joined by a random AND or OR. The mix without parentheses is the point,
// since there the parser must apply the precedence itself. Each random draw that shapes the text
// has a statement of its own, so a seed gives the same conditions on every run.
generated condition(std::mt19937& random, int depth) {
  generated out;
  const int terms = 1 + static_cast<int>(random() % 4);
  for (int t = 0; t < terms; ++t) {
    if (t != 0) {
      const bool and_op = random() % 2 == 0;
      out.ours += and_op ? " AND " : " OR ";
      out.python += and_op ? " and " : " or ";
    }
    // A third of the terms become parenthesised conditions. The depth test ends the recursion: at
    // most three levels nest, far below the parser's limit of 49.
    if (depth < 3 && random() % 3 == 0) {
      const generated inner = condition(random, depth + 1);
      out.ours += "(" + inner.ours + ")";
      out.python += "(" + inner.python + ")";
      continue;
    }
    const std::string name(1, static_cast<char>('A' + random() % 5));
    const std::string value = std::to_string(random() % 10);
    const bool equal = random() % 2 == 0;
    // Each term is a complete relation of a name and a digit, so Python never meets a chained
    // comparison, which it would read differently.
    out.ours += name + (equal ? " = " : " NOT = ") + value;
    out.python += name + (equal ? " == " : " != ") + value;
  }
  return out;
}

TEST_F(ExpressionParserTest, GroupingAgreesWithPythonsParser) {
  // A fixed seed makes a failure repeatable; the standard defines the sequence of mt19937.
  std::mt19937 random(128);
  std::vector<generated> conditions;
  for (int i = 0; i < 300; ++i) conditions.push_back(condition(random, 0));
  const std::filesystem::path input = std::filesystem::temp_directory_path() / "expression_grouping_input.txt";
  {
    // The stream lives in a block of its own so that it is flushed and closed before python3 reads
    // the file.
    std::ofstream out(input);
    for (const generated& c : conditions) out << c.python << "\n";
  }
  const std::string script = (std::filesystem::path(__FILE__).parent_path() / "expression_grouping.py").string();
  // Error output is joined to the answer, so a missing interpreter or a script error shows up in
  // the assertion text below.
  FILE* pipe = popen(("python3 '" + script + "' < '" + input.string() + "' 2>&1").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string answer;
  char buffer[4096];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) answer.append(buffer, n);
  // pclose waits for the child to end, so the input file is removed only when nobody reads it any
  // more.
  pclose(pipe);
  std::filesystem::remove(input);
  std::istringstream lines(answer);
  for (const generated& c : conditions) {
    std::string expected;
    // The answer must hold one line for each condition in the order written, as the two are
    // matched by position alone. Too few lines end the test and show the whole output.
    ASSERT_TRUE(std::getline(lines, expected)) << "python3 did not answer: " << answer;
    SCOPED_TRACE(c.ours);
    std::string made;
    test_block block("IF", c.ours);
    const outcome out = parse(IF, block.block(), [&](const parsed_cmd* cmd) { made = tree_print(cmd->condition, false); });
    ASSERT_EQ(out.result, 0) << (out.messages.empty() ? 0 : out.messages[0].number);
    EXPECT_EQ(made, expected);
  }
}

}  // namespace
}  // namespace debugengine::testing

namespace debugengine::testing {
namespace {

// Expressions bent every way: each parse ends with 0, or with 1 and a
// message; what parses copies and frees whole.
TEST_F(ExpressionParserTest, MutatedExpressionsAreParsedOrRefusedWithAMessage) {
  // Two of the starting texts sit right at a limit, with 49 open parentheses and 49 qualifiers, so
  // a single inserted "(" can push the nesting over it. The name of 3000 letters tries the
  // handling of very long words.
  const std::vector<std::string> texts = {
      "A OF B(I + 1, 2)(3:4) = ALL 'X'", "(A = 1 OR B NOT = 2) AND C IS NOT < D", "FUNCTION LENGTH(N'\x82\xA0') = 2",
      "EDIT-MODE OF A(1) = LENGTH OF B", "OBJ AS C::ITEM -> P = X'0F'", "A LESS THAN OR EQUAL TO - ZERO",
      repeat("(", 49) + "A = 1" + repeat(")", 49), "A" + repeat(" OF B", 49), std::string(3000, 'N') + " = 1",
  };
  const uint16_t codes[] = {IF, SET, DCHK, LIST, DTR, LINK, BRK};
  std::mt19937 random(128);
  for (int round = 0; round < 2000; ++round) {
    std::string text = texts[random() % texts.size()];
    for (int edits = 1 + static_cast<int>(random() % 3); edits > 0; --edits) {
      // Drawn anew for each edit because the length changes. The range includes the end of the
      // text, so an insertion may also append.
      const size_t at = random() % (text.size() + 1);
      switch (random() % 8) {
        case 0: text.push_back('\x82'); break;  // a lead byte at the end
        case 1: text.insert(at, "'"); break;    // an open quote
        case 2: text.insert(at, "("); break;    // one level more
        case 3: text.insert(at, ")"); break;
        case 4: text.insert(at, "\t"); break;
        case 5: if (at < text.size()) text.erase(at, 1); break;
        case 6: text.insert(at, 1, static_cast<char>(random() % 256)); break;
        default: text.insert(at, " AND "); break;
      }
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    // Trailing blanks are already stripped, so this drops the rounds in which no operand is left.
    if (text.find_first_not_of(' ') == std::string::npos) continue;
    const uint16_t code = codes[random() % std::size(codes)];
    // BRK gets the text inside COND, with 100 as its positional operand, and the others get it as
    // the positional operand itself. The name CMD serves them all, as the code given to parse
    // selects the syntax.
    test_block block(code == BRK ? "BRK" : "CMD", code == BRK ? "100" : text,
                     code == BRK ? std::vector<std::string>{"COND(" + text + ")"} : std::vector<std::string>{});
    const outcome out = parse(code, block.block(), [](const parsed_cmd* cmd) {
      parsed_cmd* copy = nullptr;
      // The copy is made in pool 1, apart from the parse itself, so an empty pool 1 after the free
      // proves that each record of the copy was released.
      ASSERT_EQ(opr_copy_parse(cmd, 1, &copy), 0);
      opr_free_parse(copy);
      EXPECT_TRUE(pool_chunks(1).empty());
    });
    expect_parsed_or_refused(out, text);
    // A fatal failure inside the lambda or the helper ends only that function. This check stops
    // the rounds at the first bad text instead of repeating the failure.
    if (HasFatalFailure()) return;
  }
  EXPECT_TRUE(internal_errors().empty());
  // Checked once after all rounds: a chunk left in pool 0 by any parse, accepted or refused, would
  // still be there.
  EXPECT_TRUE(pool_chunks(0).empty());
}

}  // namespace
}  // namespace debugengine::testing
