// Program qualifiers of IN, PROC and the SCOP operand, and thread operands:
// the kinds and names a text gives, and the message each refusal leaves.
#include <optional>
#include <string>
#include <vector>

#include "debugger/engine/operands/syntax/character_classes.h"
#include "debugger/engine/operands/syntax/program_qualifiers.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/tests/engine_fixture.h"
#include "debugger/engine/tests/operand_messages.h"
#include "debugger/engine/tests/record_texts.h"
#include "debugger/engine/entries/queries/mode_settings.h"

namespace debugengine::testing {
namespace {


// A plain copy of one prog_qual, so that cases can be compared after the parse's call has ended.
// The second name is optional because a missing one and an empty one are different results, while
// a missing first name is stored as an empty string.
struct parsed_qualifier {
  int kind;
  std::string first;
  std::optional<std::string> second;
  int flags = 0;
};

// The qualifiers a parse made, read inside its call.
std::vector<parsed_qualifier> qualifiers_of(const prog_qual* q) {
  std::vector<parsed_qualifier> found;
  // Follows the chain in its own order, so an entry's index in the result is its place in the
  // parsed list.
  for (; q != nullptr; q = q->next)
    found.push_back({q->kind, q->name != nullptr ? name_of(q->name) : "",
                     q->second_name != nullptr ? std::optional<std::string>(name_of(q->second_name)) : std::nullopt,
                     q->flags});
  return found;
}

// One row for check(): made lists the expected qualifiers in order, or is empty and refused holds
// the single message expected. An accepted row can leave refused at its default, because check()
// reads it only when made is empty.
struct Case {
  std::string text;
  std::vector<parsed_qualifier> made;  // empty: refused
  message refused{0, {}};
};

// Selects the parser in check(): proc goes to the list parser, while in and scope share
// opr_parse_in_clause and differ in the keyword argument. That argument shows in the results as
// other message numbers and as the presence of kQualInMark.
enum class form { in, scope, proc };

// Runs table rows through the real parsers inside an engine call, then compares outside it with
// the copies and messages the call left behind.
class ProgramQualifiersTest : public EngineTest {
 protected:
  // Parses the case's text as an IN, SCOP or PROC argument and compares
  // what is made or refused.
  void check(form how, const Case& c) {
    SCOPED_TRACE(c.text);
    ERR* err = nullptr;
    std::vector<parsed_qualifier> made;
    // Neither 0 nor 1, so a call that ends before the parser returns matches no expected result.
    int result = -1;
    call([&] {
      opr_token token{nullptr, nullptr, txt_make(0, static_cast<uint16_t>(c.text.size()), c.text.data())};
      prog_qual* first = nullptr;
      result = how == form::proc ? opr_parse_proc_list(&token, &first)
                                 : opr_parse_in_clause(&token, how == form::in ? kInKeyword : kScopeOperand, &first);
      made = qualifiers_of(first);
    }, &err);
    EXPECT_TRUE(internal_errors().empty());
    if (c.made.empty()) {
      EXPECT_EQ(result, 1);
      // A list of one message also fails when the refusal leaves no message or a second one.
      EXPECT_THAT(messages_of(err), ::testing::ElementsAre(c.refused));
      return;
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(err, nullptr);
    // Must stop the check on a different count, because the loop below indexes c.made with
    // positions taken from made.
    ASSERT_EQ(made.size(), c.made.size());
    for (size_t i = 0; i < made.size(); ++i) {
      EXPECT_EQ(made[i].kind, c.made[i].kind) << i;
      EXPECT_EQ(made[i].first, c.made[i].first) << i;
      EXPECT_EQ(made[i].second, c.made[i].second) << i;
      EXPECT_EQ(made[i].flags, c.made[i].flags) << i;
    }
  }
};

// Short names for the flags column. IN rows expect kIn on each qualifier made, and a colon between
// the two names adds kColon.
constexpr int kIn = kQualInMark;
constexpr int kColon = kQualColonForm;

// FACTORY and OBJECT after a colon are special only as bare, whole words: CLS:FACTORY is a
// factory, but CLS:FACTORYX and CLS:'FACTORY' are methods. Quotes also admit blanks, and a doubled
// quote stands for one, so 'IT''S' gives IT'S.
TEST_F(ProgramQualifiersTest, InQualifiersTakeTheKindOfTheirForm) {
  // In the refused rows, 71 carries the whole text when it has a form IN does not take, such as
  // A.* or a lone #. 65 carries the keyword, the text and the character where reading stopped, so
  // A.B.C reports the second period. A lead byte with a missing or wrong second byte is reported
  // alone. 4881 is for an empty literal, 4882 for one that is unclosed or has text right behind
  // it.
  const Case cases[] = {
      {"PROG1", {{kQualName, "PROG1", std::nullopt, kIn}}},
      {"OUTER.INNER", {{kQualNested, "OUTER", "INNER", kIn}}},
      {"CLS:FACTORY", {{kQualFactory, "CLS", "FACTORY", kIn | kColon}}},
      {"CLS:OBJECT", {{kQualObject, "CLS", "OBJECT", kIn | kColon}}},
      {"CLS:FACTORYX", {{kQualMethod, "CLS", "FACTORYX", kIn | kColon}}},
      {"CLS:'FACTORY'", {{kQualMethod, "CLS", "FACTORY", kIn | kColon}}},
      {"'my prog'", {{kQualName, "my prog", std::nullopt, kIn}}},
      {"'IT''S'.\"IN\"", {{kQualNested, "IT'S", "IN", kIn}}},
      {"N'\x82\xA0'", {{kQualName, "\x82\xA0", std::nullopt, kIn}}},
      {"NC'\x82\xA0'", {{kQualName, "\x82\xA0", std::nullopt, kIn}}},
      {"NAME", {{kQualName, "NAME", std::nullopt, kIn}}},
      {"A*B", {{kQualName, "A*B", std::nullopt, kIn}}},
      {"\x82\xA0X", {{kQualName, "\x82\xA0X", std::nullopt, kIn}}},
      {"*", {}, {71, {"*"}}},
      {"&", {}, {71, {"&"}}},
      {"A.*", {}, {71, {"A.*"}}},
      {"A.B.*", {}, {71, {"A.B.*"}}},
      {"CLS:*", {}, {71, {"CLS:*"}}},
      {"my prog", {}, {71, {"my prog"}}},
      {"A,B", {}, {71, {"A,B"}}},
      {"#", {}, {71, {"#"}}},
      {"''", {}, {4881, {}}},
      {"'A'B", {}, {4882, {"'A'B", "B"}}},
      {"'AB", {}, {4882, {"'AB", "'"}}},
      {"N'A'", {}, {65, {"IN", "N'A'", "A"}}},
      {"A'B'", {}, {65, {"IN", "A'B'", "'"}}},
      {".", {}, {65, {"IN", ".", "."}}},
      {"A.", {}, {65, {"IN", "A.", "."}}},
      {"A.B.C", {}, {65, {"IN", "A.B.C", "."}}},
      {"A:B.C", {}, {65, {"IN", "A:B.C", "."}}},
      {"A:B:C", {}, {65, {"IN", "A:B:C", ":"}}},
      {"A.B:C", {}, {65, {"IN", "A.B:C", ":"}}},
      {"*.A", {}, {65, {"IN", "*.A", "*"}}},
      {"A:#", {}, {65, {"IN", "A:#", "#"}}},
      {"A.&", {}, {65, {"IN", "A.&", "&"}}},
      {"A\x82", {}, {65, {"IN", "A\x82", "\x82"}}},
      {"A\x82\x7F", {}, {65, {"IN", "A\x82\x7F", "\x82"}}},
  };
  for (const Case& c : cases) check(form::in, c);
}

// The same texts as for IN give 3812 where IN gives 71, and 3808 without a keyword where IN gives
// 65. An unclosed literal is 3808 here but 4882 for IN, while text behind a closing quote is 4882
// for both. The qualifier made has no flags.
TEST_F(ProgramQualifiersTest, ScopeOperandsHaveTheirOwnMessages) {
  const Case cases[] = {
      {"P1", {{kQualName, "P1", std::nullopt, 0}}},
      {"*", {}, {3812, {"*"}}},
      {"&", {}, {3812, {"&"}}},
      {"A B", {}, {3812, {"A B"}}},
      {"A.*", {}, {3812, {"A.*"}}},
      {"A:B:C", {}, {3808, {"A:B:C", ":"}}},
      {"'AB", {}, {3808, {"'AB", "'"}}},
      {"'A'B", {}, {4882, {"'A'B", "B"}}},
  };
  for (const Case& c : cases) check(form::scope, c);
}

// PROC accepts the star forms that IN refuses: A.B.* keeps both names under kQualNameStar, and
// CLS:* becomes kQualClassStar. A bare * or & must be the whole list, so "* P1" and "P1 &" are
// refused. Refusals that show text show the whole list and not just the failing element, so "P1
// 'A'B" appears in full beside the B.
TEST_F(ProgramQualifiersTest, ProcListsSplitAtBlanksAndCommasOutsideQuotes) {
  const Case cases[] = {
      {"P1 P2, P3",
       {{kQualName, "P1", std::nullopt, 0}, {kQualName, "P2", std::nullopt, 0}, {kQualName, "P3", std::nullopt, 0}}},
      {"*", {{kQualAll, "", std::nullopt, 0}}},
      {"&", {{kQualCurrent, "", std::nullopt, 0}}},
      {"CLS:*", {{kQualClassStar, "CLS", std::nullopt, kColon}}},
      {"A.* 'a b',C", {{kQualNameStar, "A", std::nullopt, 0}, {kQualName, "a b", std::nullopt, 0},
                        {kQualName, "C", std::nullopt, 0}}},
      {"A.B.*", {{kQualNameStar, "A", "B", 0}}},
      {"* P1", {}, {85, {"* P1"}}},
      {"P1 &", {}, {85, {"P1 &"}}},
      {"P1 #", {}, {85, {"P1 #"}}},
      {", ,", {}, {85, {", ,"}}},
      {"P1 A'B'", {}, {80, {"PROC", "P1 A'B'", "'"}}},
      {"P1 ''", {}, {4881, {}}},
      {"P1 'A'B", {}, {4882, {"P1 'A'B", "B"}}},
      {"P1 'A B", {}, {4882, {"P1 'A B", "'"}}},
  };
  for (const Case& c : cases) check(form::proc, c);
}

// In EUC the byte 0x8F starts a three-byte character, so 8F A1 A1 is one valid name, while 0xA4
// followed by 0x41 is refused with the lead byte alone. The literals are split before a letter A
// because a hexadecimal escape would otherwise take that letter as another digit.
TEST_F(ProgramQualifiersTest, DoubleByteNamesFollowTheSessionsCodeSet) {
  struct Session {
    uint16_t code_set;
    Case c;
  } cases[] = {
      {kEuc, {"N'\xA4\xA2\xA4\xA4'", {{kQualName, "\xA4\xA2\xA4\xA4", std::nullopt, kIn}}}},
      {kEuc, {"\xA4\xA2.\x8F\xA1\xA1", {{kQualNested, "\xA4\xA2", "\x8F\xA1\xA1", kIn}}}},
      {kEuc, {"A\xA4\x41", {}, {65, {"IN", "A\xA4\x41", "\xA4"}}}},
      {kEuc, {"N'\xA4\xA2" "A'", {}, {65, {"IN", "N'\xA4\xA2" "A'", "A"}}}},
      {kEuc, {"\xA4", {}, {65, {"IN", "\xA4", "\xA4"}}}},
      // UTF-8 names have no double-byte rules: any byte is a name's.
      {kNamesUtf8, {"\xE3\x81\x82", {{kQualName, "\xE3\x81\x82", std::nullopt, kIn}}}},
      {kNamesUtf8, {"N'A'", {{kQualName, "A", std::nullopt, kIn}}}},
      {kShiftJis, {"N'\x82\xA0", {}, {4882, {"N'\x82\xA0", "'"}}}},
  };
  for (const Session& s : cases) {
    // Set before each row, so that no row depends on the code set left by the one before it.
    ses_modes().code_set = s.code_set;
    check(form::in, s.c);
  }
}

// The mode in kinds[0] decides the case of an unquoted name: 1 turns prog into PROG, while 0 and 3
// leave it as typed.
TEST_F(ProgramQualifiersTest, NamesAreFoldedUnlessProgramNamesAreKept) {
  struct Fold {
    uint16_t case_mode;
    const char* name;
  } folds[] = {{0, "prog"}, {1, "PROG"}, {3, "prog"}};
  for (const Fold& f : folds) {
    ses_modes().kinds[0] = f.case_mode;
    check(form::in, {"prog", {{kQualName, f.name, std::nullopt, kIn}}});
  }
}

// The four entries differ in which of *, & and numbers they permit, and in being positional or
// not. A positional entry is refused with 272 or 273 and the text alone; the others use 288 or 289
// with THREAD in front.
TEST_F(ProgramQualifiersTest, ThreadOperandsTakeWhatTheirEntryAllows) {
  // The last three values are flags_1 to flags_3: positional, then star, then ampersand and
  // numbers. A flag in the wrong column would be read as a different permission.
  const syntax_entry thl{kOpThreadOperand, kEntryPositional, kEntryStar, kEntryAmpersand | kEntryNumbers};
  const syntax_entry cth{kOpThreadOperand, kEntryPositional, 0, kEntryNumbers};
  const syntax_entry dtr_thread{kOpThread, 0, kEntryArgument, kEntryNumbers | kEntryAmpersand};
  const syntax_entry runt_thread{kOpThread, 0, kEntryArgument | kEntryStar, kEntryAmpersand};
  struct Thread {
    const syntax_entry* entry;
    std::string text;
    int kind;  // -1: refused
    uint32_t number;
    message refused{0, {}};
  } cases[] = {
      {&thl, "*", kThreadsAll, 0},
      {&thl, "&", kThreadsSelected, 0},
      {&thl, "12", kThreadNumber, 12},
      {&thl, "0", -1, 0, {272, {"0"}}},
      {&thl, "4294967296", -1, 0, {272, {"4294967296"}}},
      {&cth, "*", -1, 0, {273, {"*"}}},
      {&cth, "&", -1, 0, {273, {"&"}}},
      {&cth, "x1", -1, 0, {273, {"x1"}}},
      {&dtr_thread, "0", -1, 0, {288, {"THREAD", "0"}}},
      {&dtr_thread, "&", kThreadsSelected, 0},
      {&dtr_thread, "*", -1, 0, {289, {"THREAD", "*"}}},
      {&runt_thread, "2", -1, 0, {289, {"THREAD", "2"}}},
      {&runt_thread, "*", kThreadsAll, 0},
  };
  for (const Thread& c : cases) {
    SCOPED_TRACE(c.text);
    ERR* err = nullptr;
    // These starting values survive a refusal, because the lambda returns before reading the list.
    // Refused rows therefore expect -1 and 0.
    int kind = -1;
    uint32_t number = 0;
    call([&] {
      thread_list* list = nullptr;
      if (opr_parse_thread(data_of(c.text), static_cast<uint32_t>(c.text.size()), c.entry, &list) != 0) return;
      kind = list->kind;
      if (list->first != nullptr) number = list->first->thread;
      // Only a numbered thread has an item; for * and & the kind says everything and first stays
      // null.
      EXPECT_EQ(list->first != nullptr, list->kind == kThreadNumber);
    }, &err);
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(number, c.number);
    if (c.kind < 0) {
      EXPECT_THAT(messages_of(err), ::testing::ElementsAre(c.refused));
    }
  }
}

}  // namespace
}  // namespace debugengine::testing
