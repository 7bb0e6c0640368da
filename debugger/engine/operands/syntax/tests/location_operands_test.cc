// Location operands as subcommand texts: each case is the subcommand, its
// location (and keywords), and a print of the location nodes made or the
// messages the parse left.
#include <string>
#include <vector>

#include "debugger/engine/operands/syntax/location_operands.h"
#include "debugger/engine/tests/parser_fixture.h"
#include "debugger/engine/tests/record_texts.h"

namespace debugengine::testing {
namespace {

// One statement-position chain: "/"-joined records, each its file number
// and "-", its number, ".verb", "+offset", or "*name" / "*name OF qualifier".
std::string print(const stmt_pos* p, uint16_t mode) {
  // A null position prints as nothing, which is how the missing end of an open range such as
  // "100:" shows.
  std::string out;
  for (; p != nullptr; p = p->route_next) {
    // An unqualified name is held as the section name; only "PARA OF SEC" fills both fields, with
    // PARA as the paragraph name.
    if ((p->request & kPosProcedure) != 0) {
      out += (p->request & kPosQualified) != 0 ? "*" + name_of(p->paragraph_name) + " OF " + name_of(p->section_name)
                                              : "*" + name_of(p->section_name);
    } else {
      if ((p->request & kPosFileNumber) != 0) out += std::to_string(static_cast<uint16_t>(p->file_no)) + "-";
      // The mode of the node tells which field holds the number: mode 0 the file line, mode 1 the
      // line, any other the statement id. A parse that filled a different field would print a
      // wrong number.
      out += std::to_string(mode == 0 ? p->file_line : mode == 1 ? p->line : p->stmt_id);
      if ((p->request & kPosVerb) != 0) out += "." + std::to_string(p->in_line);
      // Zero can stand for "no offset" because the parser refuses a typed +0.
      if (p->column != 0) out += "+" + std::to_string(p->column);
    }
    if (p->route_next != nullptr) out += "/";
  }
  return out;
}

// The node chain: per node its kind (R for a range), mode, and what it holds.
std::string print(const loc_node* node) {
  std::string out;
  for (; node != nullptr; node = node->next) {
    if (!out.empty()) out += " | ";
    // Only the low four bits are the mode; the scope bits of GLOBAL and LOCAL lie above them in
    // the same field and would otherwise change the number.
    const uint16_t mode = node->flags & 0x0F;
    out += "K" + std::to_string(node->kind & 0x0F) + ((node->kind & kLocRange) != 0 ? "R" : "");
    if ((node->kind & 0x0F) != kLocAll) out += " m" + std::to_string(mode);
    if (node->start != nullptr) out += " " + print(node->start, mode);
    // The colon is printed for every range, even if one side is missing. ":200" has no start and
    // so no blank after the mode, giving "K1R m0:200".
    if ((node->kind & kLocRange) != 0) out += ":" + print(node->end, mode);
    // This is the name as typed, kept beside the split one: "*PARA in SEC" prints with OF from its
    // two names but keeps "in" between the brackets.
    if (node->start_text != nullptr) out += " [" + name_of(node->start_text) + "]";
    if (node->stmt_kinds != nullptr)
      for (uint16_t i = 0; i < node->stmt_kinds->count; ++i) out += " " + std::to_string(list_codes(node->stmt_kinds)[i]);
    if (node->file_name != nullptr) out += " " + name_of(node->file_name);
  }
  return out;
}

class LocationOperandsTest : public ParserTest {
 protected:
  using Case = text_case;
  // The pointer type picks the print for node chains. A parse that left no locations prints as an
  // empty text.
  void check(const Case& c) { ParserTest::check(c, [](const parsed_cmd* cmd) { return print(cmd->locations); }); }
};

// The same word can be allowed for one subcommand and refused with 18 for another: "*" works on
// DEL but not on BRK, NEXT and OUT on RUNT only. ENT is a valid short form while E and ENTR are
// not. RUNT without an operand is taken as NEXT.
TEST_F(LocationOperandsTest, KeywordFormsNeedTheirPermission) {
  // STMT turns verbs into codes in typed order and keeps duplicates; blanks or a tab inside GO TO
  // do not matter, and empty list items are skipped unless nothing else is left. The keyword may
  // be in lower case but the verbs may not, so "call" is refused. For FILE, 257 names the one bad
  // character, and 260 refuses the name as a whole.
  const Case cases[] = {
      {DEL, "*", {}, "K9"},
      {BRK, "*", {}, "", {{18, {"*"}}}},
      {BRK, "ENT", {}, "K2 m0"},
      {BRK, "entry", {}, "K2 m0"},
      {CNT, "Ex", {}, "K3 m0"},
      {BRK, "EXIT", {}, "K3 m0"},
      {BRK, "E", {}, "", {{18, {"E"}}}},
      {BRK, "ENTR", {}, "", {{18, {"ENTR"}}}},
      {RUNT, "n", {}, "K5 m0"},
      {RUNT, "", {}, "K5 m0"},
      {RUNT, "o", {}, "K10 m0"},
      {RUNT, "#", {}, "K8 m0"},
      {BRK, "NEXT", {}, "", {{18, {"NEXT"}}}},
      {BRK, "#", {}, "", {{18, {"#"}}}},
      {BRK, "OUT", {}, "", {{18, {"OUT"}}}},
      {BRK, "FILE(A)", {}, "", {{18, {"FILE("}}}},
      {BRK, "STMT(CALL, MOVE)", {}, "K4 m0 305 339"},
      {BRK, "STMT(GO   TO, GO\tTO)", {}, "K4 m0 331 331"},
      {BRK, "STM(IF,,END-PERFORM)", {}, "K4 m0 332 459"},
      {BRK, "STMT()", {}, "", {{6, {"STMT"}}}},
      {BRK, "STMT( , )", {}, "", {{6, {"STMT"}}}},
      {BRK, "STMT(FOO)", {}, "", {{241, {"STMT", "FOO"}}}},
      {BRK, "stmt(call)", {}, "", {{241, {"STMT", "call"}}}},
      {RUNT, "FILE( IN-FILE )", {}, "K6 m0 IN-FILE"},
      {RUNT, "FILE(123)", {}, "", {{260, {"FILE", "123"}}}},
      {RUNT, "FILE(A B)", {}, "", {{260, {"FILE", "A B"}}}},
      {RUNT, "FILE(-A)", {}, "", {{260, {"FILE", "-A"}}}},
      {RUNT, "FILE(A$B)", {}, "", {{257, {"FILE", "A$B", "$"}}}},
      {RUNT, "FILE()", {}, "", {{260, {"FILE"}}}},
      {RUNT, "FILE(\x82\xA0\x82\xA1)", {}, "K6 m0 \x82\xA0\x82\xA1"},
      {RUNT, "FILE(\x82\xA0\x82)", {}, "", {{257, {"FILE", "\x82\xA0\x82", "\x82"}}}},
  };
  for (const Case& c : cases) check(c);
}

// Message 17 is for a position of the right form with a number out of range, 18 for a wrong form.
// Leading zeros are not counted: 000000000123 is 123, but 1234567890 is too long with or without
// them. The number after "." or "+" must be at least 1.
TEST_F(LocationOperandsTest, StatementPositionsListsAndRanges) {
  // A number at the end of a case selects the mode it runs in. "100-2" and "100/2" pass in mode 0
  // and are refused in mode 2, each with its own message. The part before "-" is a file number,
  // which cannot be 0 and cannot be combined with a "/" chain. A doubled comma is skipped, but one
  // just before the closing parenthesis is an error.
  const Case cases[] = {
      {BRK, "100", {}, "K1 m0 100"},
      {BRK, "(100, 200)", {}, "K1 m0 100 | K1 m0 200"},
      {BRK, "100,,200", {}, "K1 m0 100 | K1 m0 200"},
      {BRK, "100:200, 300", {}, "K1R m0 100:200 | K1 m0 300"},
      {BRK, "100:", {}, "K1R m0 100:"},
      {BRK, ":200", {}, "K1R m0:200"},
      {BRK, "()", {}, "", {{18, {"()"}}}},
      {BRK, "(100", {}, "", {{18, {"(100"}}}},
      {BRK, "(100, )", {}, "", {{18, {"(100, )"}}}},
      {BRK, "100:200:300", {}, "", {{20, {}}}},
      {BRK, "100 200", {}, "", {{18, {"100 200"}}}},
      {BRK, "1234567890", {}, "", {{17, {"1234567890"}}}},
      {BRK, "0001234567890", {}, "", {{17, {"0001234567890"}}}},
      {BRK, "000000000123", {}, "K1 m0 123"},
      {BRK, "100.5", {}, "K1 m0 100.5"},
      {BRK, "100.0", {}, "", {{17, {"100.0"}}}},
      {BRK, "100.100", {}, "", {{17, {"100.100"}}}},
      {BRK, "100.", {}, "", {{18, {"100."}}}},
      {BRK, "100+7", {}, "K1 m0 100+7"},
      {BRK, "100+0", {}, "", {{17, {"100+0"}}}},
      {BRK, "100+40000", {}, "", {{17, {"100+40000"}}}},
      {BRK, "100+x", {}, "", {{18, {"100+x"}}}},
      {BRK, "100.3/101+2", {}, "K1 m0 100.3/101+2"},
      {BRK, "2-100.3", {}, "K1 m0 2-100.3"},
      {BRK, "2-100/101", {}, "", {{18, {"2-100/101"}}}},
      {BRK, "100-2", {}, "K1 m0 100-2"},
      {BRK, "100/2", {}, "K1 m0 100/2"},
      {BRK, "1-2-3", {}, "", {{18, {"1-2-3"}}}},
      {BRK, "1/2-3", {}, "", {{18, {"1/2-3"}}}},
      {BRK, "0-3", {}, "", {{18, {"0-3"}}}},
      {BRK, "100-2", {}, "", {{4103, {"100-2"}}}, 2},
      {BRK, "100/2", {}, "", {{4099, {"100/2"}}}, 2},
      {BRK, "100", {}, "K1 m1 100", {}, 1},
      {BRK, "100", {}, "K1 m10 100", {}, 2},
      {BRK, "100X", {}, "", {{18, {"100X"}}}},
  };
  for (const Case& c : cases) check(c);
}

// Only OF or IN may join two names, and a third word is refused. A name is either all single-byte
// or all double-byte, and cannot end in a hyphen or begin with a double-byte one. The hyphen in
// *P-1 belongs to the name and does not mark a file number. A refusal quotes just the faulty list
// item, so "*PARA-,100" reports "*PARA-".
TEST_F(LocationOperandsTest, ProcedureNamesAreCheckedWordByWord) {
  const Case cases[] = {
      {BRK, "*PARA OF SEC", {}, "K1 m0 *PARA OF SEC [PARA OF SEC]"},
      {BRK, "*PARA in SEC:*END", {}, "K1R m0 *PARA OF SEC:*END [PARA in SEC]"},
      {BRK, "*P-1, 200", {}, "K1 m0 *P-1 [P-1] | K1 m0 200"},
      {BRK, "*PARA SEC", {}, "", {{18, {"*PARA SEC"}}}},
      {BRK, "*PARA OF", {}, "", {{18, {"*PARA OF"}}}},
      {BRK, "*PARA OF SEC X", {}, "", {{18, {"*PARA OF SEC X"}}}},
      {BRK, "*", {}, "", {{18, {"*"}}}},
      {BRK, "*PARA-,100", {}, "", {{18, {"*PARA-"}}}},
      {BRK, "*P$Q", {}, "", {{16, {"*P$Q", "$"}}}},
      {BRK, "*\x82\xA0\x82\xA1", {}, "K1 m0 *\x82\xA0\x82\xA1 [\x82\xA0\x82\xA1]"},
      {BRK, "*\x82\xA0" "A", {}, "", {{18, {"*\x82\xA0" "A"}}}},
      {BRK, "*A\x82\xA0", {}, "", {{18, {"*A\x82\xA0"}}}},
      {BRK, "*\x81\x5C\x82\xA0", {}, "", {{18, {"*\x81\x5C\x82\xA0"}}}},
      {BRK, "*\x82\xA0\x82", {}, "", {{16, {"*\x82\xA0\x82", "\x82"}}}},
  };
  for (const Case& c : cases) check(c);
}

// SKIP and RUNT take one position, so a comma is refused with 16. The items are still parsed
// first, which is why "100, 200X" leaves the message about 200X before the one about the comma.
TEST_F(LocationOperandsTest, LocationsThatTheirKeywordsOrSubcommandExclude) {
  // Message 10 names the location and then the keyword as typed, so "g" stays "g"; an omitted
  // location is reported as NEXT. Statement positions accept IN but not PROC, and ENTRY accepts
  // PROC but not IN.
  const Case cases[] = {
      {SKIP, "100", {}, "K1 m0 100"},
      {SKIP, "100, 200", {}, "", {{16, {"100, 200", ","}}}},
      {SKIP, "ENTRY", {}, "", {{18, {"ENTRY"}}}},
      {SKIP, "100:200", {}, "", {{18, {"100:200"}}}},
      {SKIP, "100, 200X", {}, "", {{18, {"200X"}}, {16, {"100, 200X", ","}}}},
      {BRK, "100", {"PROC(P1)"}, "", {{10, {"100", "PROC"}}}},
      {BRK, "ENTRY", {"IN(P1)"}, "", {{10, {"ENTRY", "IN"}}}},
      {BRK, "ENTRY", {"PROC(P1)"}, "K2 m0"},
      {RUNT, "100", {"THREAD(*)"}, "", {{10, {"100", "THREAD"}}}},
      {RUNT, "100, 200", {}, "", {{16, {"100, 200", ","}}}},
      {RUNT, "100", {"in(P)"}, "K1 m0 100"},
      {RUNT, "ENTRY", {"g"}, "", {{10, {"ENTRY", "g"}}}},
      {RUNT, "ENTRY", {"PROC(P)"}, "K2 m0"},
      {RUNT, "STMT(IF)", {"IN(P)"}, "", {{10, {"STMT", "IN"}}}},
      {RUNT, "NEXT", {"IN(P)"}, "", {{10, {"NEXT", "IN"}}}},
      {RUNT, "", {"THREAD(*)"}, "", {{10, {"NEXT", "THREAD"}}}},
      {RUNT, "NEXT", {"GLOBAL"}, "K5 m0"},
      {RUNT, "#", {"LOCAL"}, "", {{10, {"#", "LOCAL"}}}},
      {RUNT, "OUT", {"IN(P)"}, "", {{10, {"OUT", "IN"}}}},
      {RUNT, "FILE(ABC)", {"PROC(P)"}, "", {{10, {"FILE", "PROC"}}}},
      {RUNT, "FILE(ABC)", {"IN(P)"}, "K6 m0 ABC"},
  };
  for (const Case& c : cases) check(c);
}

}  // namespace
}  // namespace debugengine::testing
