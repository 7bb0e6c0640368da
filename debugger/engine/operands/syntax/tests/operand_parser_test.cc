// The operand parser on subcommand blocks as the front end sends them: the
// block's checks, the keyword tokens, the positional operand text and the
// positional operands of SCOP, DDTR, DDCK, THL, CTH and ALTT; and a run of
// mutated blocks and texts that are refused with a message, never crash.
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "debugger/engine/operands/syntax/record_copies.h"
#include "debugger/engine/operands/syntax/record_frees.h"
#include "debugger/engine/services/pool_inspection.h"
#include "debugger/engine/tests/parser_fixture.h"
#include "debugger/engine/tests/record_texts.h"
#include "debugger/engine/entries/queries/mode_settings.h"
#include "debugger/engine/points/stops/current_stop.h"
#include "debugger/engine/points/stops/run_state.h"

namespace debugengine::testing {
namespace {

using OperandParserTest = ParserTest;

// Each case starts from the same good block, DDTR with operand 5 and IN(P), and bends one thing in
// it. A bad block is the sender's error, so the parse must end normally with result 1 and a single
// message, and no internal error may be logged.
TEST_F(OperandParserTest, TheBlockIsCheckedBeforeItsTokensAreRead) {
  // Only THL and DDTR are listed here as available, which is what makes BRK and CTH unavailable in
  // the cases below.
  CCD few{2, {THL, DDTR}};
  struct Case {
    const char* what;
    std::function<void(test_block&)> change;
    uint16_t code;
    // The expected number also pins the order of the checks: form 2 gives 9 for DDTR, but 2 for
    // BRK, so availability is decided before the form is looked at. An empty keyword token gives
    // 4, the keyword message, since the block itself is sound.
    uint16_t number;
  } cases[] = {
      {"form 2", [](test_block& b) { b.block()->form = 2; }, DDTR, 9},
      {"form 2 of an unavailable subcommand", [](test_block& b) { b.block()->form = 2; }, BRK, 2},
      {"an unavailable subcommand", [](test_block&) {}, CTH, 2},
      {"a length with bit 15", [](test_block& b) { b.token(1).length |= 0x8000; }, DDTR, 2},
      {"a token past the text", [](test_block& b) { b.token(1).offset = 200; }, DDTR, 2},
      {"a token across the text's end", [](test_block& b) { b.token(0).length = 9; }, DDTR, 2},
      {"no tokens", [](test_block& b) { b.block()->count = 0; }, DDTR, 2},
      {"an empty text", [](test_block& b) { b.block()->text = ""; }, DDTR, 2},
      {"an empty keyword token", [](test_block& b) { b.token(1).length = 0; }, DDTR, 4},
  };
  ses_run().ccd = &few;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh block for each case keeps one change from leaking into the next.
    test_block block("DDTR", "5", {"IN(P)"});
    c.change(block);
    const outcome out = parse(c.code, block.block());
    EXPECT_EQ(out.call_result, 0);
    EXPECT_EQ(out.result, 1);
    // Fatal on purpose: the next line reads messages[0], which must exist.
    ASSERT_EQ(out.messages.size(), 1u);
    EXPECT_EQ(out.messages[0].number, c.number);
  }
  EXPECT_TRUE(internal_errors().empty());
}

TEST_F(OperandParserTest, KeywordTokensAreSplitInOrderAndBadOnesRefusedWithMessage4) {
  // The three tokens cover blanks inside the parentheses, a parenthesis inside a quoted literal,
  // and a lower-case keyword, which is kept as typed.
  const outcome good = parse(BRK, test_block("BRK", "100", {"IN( P1 )", "cond(A = 'x)')", "CYCLE(2)"}),
                             [](const parsed_cmd* cmd) {
                               EXPECT_EQ(cmd->code, BRK);
                               const opr_token* t = cmd->tokens;
                               ASSERT_NE(t, nullptr);
                               EXPECT_EQ(text_of(t->keyword), "IN");
                               EXPECT_EQ(text_of(t->value), "P1");
                               t = t->next;
                               EXPECT_EQ(text_of(t->keyword), "cond");
                               // The parenthesis inside the quotes belongs to the literal and does
                               // not end the value. Without that rule this token would be refused
                               // just as IN(a)) is below.
                               EXPECT_EQ(text_of(t->value), "A = 'x)'");
                               t = t->next;
                               EXPECT_EQ(text_of(t->keyword), "CYCLE");
                               EXPECT_EQ(text_of(t->value), "2");
                               EXPECT_EQ(t->next, nullptr);
                             });
  EXPECT_EQ(good.result, 0);
  // In turn: no keyword before the parenthesis, no closing one, only blanks inside, nothing
  // inside, one closing parenthesis too many, and text after the value has closed.
  for (const char* bad : {"(IN)", "IN(P", "IN(  )", "IN()", "IN(a))", "IN(a)b)"}) {
    SCOPED_TRACE(bad);
    // A good CYCLE(2) comes first, so one bad token refuses the whole subcommand. The message
    // carries only the bad token, with its inner blanks as sent.
    const outcome out = parse(BRK, test_block("BRK", "100", {"CYCLE(2)", bad}));
    EXPECT_EQ(out.result, 1);
    EXPECT_THAT(out.messages, ::testing::ElementsAre(message{4, {bad}}));
  }
  EXPECT_TRUE(internal_errors().empty());
}

TEST_F(OperandParserTest, ThePositionalTextLosesItsTrailingBlanksAndRuntWithoutOneIsNext) {
  // Blanks and tabs both count as trailing blanks, so the count is read from the bare digit.
  parse(DDTR, test_block("DDTR", "5 \t "), [](const parsed_cmd* cmd) {
    EXPECT_EQ(text_of(cmd->operand_text), "5");
    EXPECT_EQ(cmd->count, 5);
  });
  // RUNT sent without an operand is filled in as NEXT, while STAT below keeps a null operand text.
  // Code that reads operand_text therefore has to allow for null.
  parse(RUNT, test_block("RUNT"), [](const parsed_cmd* cmd) { EXPECT_EQ(text_of(cmd->operand_text), "NEXT"); });
  parse(STAT, test_block("STAT", "", {"BREAK"}), [](const parsed_cmd* cmd) { EXPECT_EQ(cmd->operand_text, nullptr); });
  // Blanks alone, and a positional operand where the subcommand takes none.
  EXPECT_THAT(parse(DDTR, test_block("DDTR", "  ")).messages, ::testing::ElementsAre(message{2, {}}));
  // WHER takes no positional operand, so a well-formed number is refused with the general message
  // 2.
  EXPECT_THAT(parse(WHER, test_block("WHER", "5")).messages, ::testing::ElementsAre(message{2, {}}));
  EXPECT_TRUE(internal_errors().empty());
}

// The star and 0 both leave the count at 0, and only the flag tells them apart. The largest count
// is 65535, what 16 bits hold. Leading zeros do not matter, so seventeen digits ending in 65535
// pass while 65536 is refused. DDTR and DDCK have separate message numbers, and only the malformed
// texts are inserted into the message.
TEST_F(OperandParserTest, CountOperandsOfDdtrAndDdck) {
  struct Case {
    uint16_t code;
    std::string text;
    int result;
    int given;
    uint16_t count;
    std::vector<message> messages;
  } cases[] = {
      {DDTR, "*", 0, 0, 0, {}},
      {DDTR, "0", 0, 1, 0, {}},
      {DDCK, "65535", 0, 1, 65535, {}},
      {DDTR, "00000000000065535", 0, 1, 65535, {}},
      {DDTR, "65536", 1, 0, 0, {{3889, {}}}},
      {DDTR, "99999999999", 1, 0, 0, {{3889, {}}}},
      {DDCK, "65536", 1, 0, 0, {{3729, {}}}},
      {DDCK, "1A", 1, 0, 0, {{3728, {"1A"}}}},
      {DDTR, "**", 1, 0, 0, {{3888, {"**"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starts at a value no case expects, so an accepted command whose callback never ran would
    // fail the comparison.
    int given = -1;
    uint16_t count = 0;
    // The text names the subcommand just D for both codes: the code passed to the parse selects
    // the operand rules, not the name in the text.
    const outcome out = parse(c.code, test_block("D", c.text), [&](const parsed_cmd* cmd) {
      given = (cmd->operand_flags & kOperandCountGiven) != 0;
      count = cmd->count;
    });
    EXPECT_EQ(out.result, c.result);
    EXPECT_EQ(out.messages, c.messages);
    if (c.result == 0) {
      EXPECT_EQ(given, c.given);
      EXPECT_EQ(count, c.count);
    }
  }
}

// The same operand text is judged by subcommand: the star means all threads for THL but is refused
// with 273 by CTH and ALTT, while the ampersand is accepted by THL and ALTT.
TEST_F(OperandParserTest, ThreadAndScopeOperandsParseThroughTheirTables) {
  struct Case {
    uint16_t code;
    std::string text;
    int kind;  // thread list kind; -1 refused
    std::vector<message> messages;
  } cases[] = {
      {THL, "*", kThreadsAll, {}},       {THL, "&", kThreadsSelected, {}}, {THL, "3", kThreadNumber, {}},
      {CTH, "*", -1, {{273, {"*"}}}},    {CTH, "0", -1, {{272, {"0"}}}},   {ALTT, "*", -1, {{273, {"*"}}}},
      {ALTT, "&", kThreadsSelected, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Stays -1 when the text is refused, which is how the table marks a refusal.
    int kind = -1;
    // ALTT needs one of its keywords.
    const std::vector<std::string> keywords = c.code == ALTT ? std::vector<std::string>{"R"} : std::vector<std::string>{};
    const outcome out = parse(c.code, test_block("T", c.text, keywords), [&](const parsed_cmd* cmd) {
      kind = cmd->thread_operand->kind;
    });
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(out.messages, c.messages);
  }
  ses_modes().kinds[0] = 1;
  // Two views of one operand are kept: the text as typed, in lower case, and the qualifier with
  // its names folded to upper case. The in mark stays clear here, unlike for SKIP and LINK, whose
  // qualifier comes from the stop.
  parse(SCOP, test_block("SCOP", "outer.inner"), [](const parsed_cmd* cmd) {
    EXPECT_EQ(text_of(cmd->operand_text), "outer.inner") << "the operand text stays as typed";
    ASSERT_NE(cmd->scope_operand, nullptr);
    EXPECT_EQ(cmd->scope_operand->kind, kQualNested);
    EXPECT_EQ(name_of(cmd->scope_operand->name), "OUTER");
    EXPECT_EQ(cmd->scope_operand->flags & kQualInMark, 0);
  });
  EXPECT_THAT(parse(SCOP, test_block("SCOP", "*")).messages, ::testing::ElementsAre(message{3812, {"*"}}));
}

// No qualifier is typed for SKIP or LINK. The parser builds one from the program at the current
// stop: an outermost program gives one name, a nested one gives its parent's name first and its
// own second.
TEST_F(OperandParserTest, SkipAndLinkAreQualifiedByTheProgramOfTheStop) {
  prg_node outer{};
  outer.prg_kind = kProgram;
  outer.name = svc_make_name(5, 0, "OUTER", 3);
  prg_node inner{};
  inner.prg_kind = kNestedProgram;
  inner.name = svc_make_name(5, 0, "INNER", 3);
  // The parent link is the source of the first name: stopped in INNER, the qualifier reads OUTER,
  // then INNER.
  inner.parent = &outer;
  struct Case {
    prg_node* program;
    uint16_t code;
    const char* first;
    const char* second;
  } cases[] = {{&outer, SKIP, "OUTER", nullptr}, {&inner, LINK, "OUTER", "INNER"}};
  for (const Case& c : cases) {
    ses_stop().program = c.program;
    const outcome out = parse(c.code, test_block("S", "100"), [&](const parsed_cmd* cmd) {
      ASSERT_NE(cmd->in_qual, nullptr);
      EXPECT_EQ(cmd->in_qual->program, c.program);
      EXPECT_EQ(cmd->in_qual->flags, kQualInMark);
      EXPECT_EQ(cmd->in_qual->kind, 0);
      EXPECT_EQ(name_of(cmd->in_qual->name), c.first);
      // For the outermost program only the first name is checked.
      if (c.second != nullptr) {
        EXPECT_EQ(name_of(cmd->in_qual->second_name), c.second);
      }
    });
    EXPECT_EQ(out.result, 0);
  }
  // Without a stop program there is nothing to qualify with. That is a broken engine state and not
  // a user error, so the call itself fails with -1 and logs 12004 instead of giving a message.
  ses_stop().program = nullptr;
  EXPECT_EQ(parse(SKIP, test_block("SKIP", "100")).call_result, -1);
  EXPECT_THAT(internal_errors(), ::testing::ElementsAre(12004));
}

TEST_F(OperandParserTest, AParsedCommandCopiedAndFreedLeavesNothing) {
  parse(BRK, test_block("BRK", "100", {"IN(P)", "CYCLE(3)"}), [](const parsed_cmd* cmd) {
    parsed_cmd* copy = nullptr;
    // The copy goes to pool 1, apart from the parsed command, which is still alive during the
    // callback. An empty pool 1 after the free therefore proves the copy was given back in full.
    ASSERT_EQ(opr_copy_parse(cmd, 1, &copy), 0);
    EXPECT_EQ(text_of(copy->tokens->next->value), "3");
    opr_free_parse(copy);
    EXPECT_TRUE(pool_chunks(1).empty());
  });
}

// Blocks and texts bent every way a front end could get them wrong: each
// parse ends with 0, or with 1 and a message; none ends the call.
TEST_F(OperandParserTest, MutatedBlocksAndTextsAreRefusedWithAMessage) {
  const std::vector<std::string> texts = {
      "BRK 100 IN(P1) COND(A = 1)", "DDTR 65535", "SCOP 'A''B'", "THL 12", "ALTT & SUSPEND",
      "SCOP N'\x82\xA0'",           "SCOP \x82",  "SCOP 'OPEN", "RUNT", "DDCK 1 IN((A)",
      "BRK (100:*P OF S, 2-3.4/5+6) STMT(IF)", "RUNT FILE(\x82\xA0) PROC(P) THREAD(*)", "STAT PROC(P) ALL CO",
      "RRUN BREAK(cancel) DATA(KEEP)", "BKTR + END", "DEL STMT(GO TO, CALL) EFFECT",
  };
  // The code is drawn independently of the text, so a text written for one subcommand is often
  // parsed as another.
  const uint16_t codes[] = {BRK, DDTR, SCOP, THL, ALTT, CTH, DDCK, RUNT, STAT, SKIP, DEL, RRUN, BKTR, CNT};
  // The fixed seed repeats the same 3000 rounds on each run, so a failing round can be reproduced.
  std::mt19937 random(127);
  for (int round = 0; round < 3000; ++round) {
    std::string text = texts[random() % texts.size()];
    switch (random() % 6) {
      case 0: text.push_back('\x82'); break;                          // a lead byte at the end
      case 1: text.insert(random() % (text.size() + 1), "'"); break;  // an open quote
      case 2: text.insert(random() % (text.size() + 1), "("); break;  // unbalanced parentheses
      case 3: text.insert(random() % (text.size() + 1), ")"); break;
      case 4: text.insert(random() % (text.size() + 1), "\x81"); break;
      default: break;
    }
    // Tokens at random places of the text, and some past it.
    std::vector<uint64_t> storage((subcmd_block_size(8) + 7) / 8);
    // Storage of 64-bit words, rounded up to whole words, gives the block its alignment and room
    // for eight tokens.
    auto* block = reinterpret_cast<subcmd_block*>(storage.data());
    block->text = text.c_str();
    block->form = random() % 8 == 0 ? static_cast<uint16_t>(random() % 5) : kBlockForm;
    // Between 0 and 8, so the count never exceeds the eight slots, which are all filled below.
    block->count = static_cast<uint16_t>(random() % 9);
    for (int k = 0; k < 8; ++k) {
      const uint32_t offset = random() % (text.size() + 3);
      // With 10 characters and offset 4 the divisor is 9, so the length is at most 8 and the token
      // ends at most 2 past the text. Capping the offset at the text size keeps the divisor at 3
      // or more.
      const uint32_t length = random() % (text.size() + 3 - std::min<size_t>(offset, text.size()));
      block->tokens[k] = {static_cast<uint16_t>(offset), static_cast<uint16_t>(length)};
      if (random() % 20 == 0) block->tokens[k].length |= kTokenUnread;
    }
    const uint16_t code = codes[random() % std::size(codes)];
    const outcome out = parse(code, block);
    expect_parsed_or_refused(out, text);
    // A fatal failure inside the helper only leaves the helper, so the loop has to stop itself.
    if (HasFatalFailure()) return;
  }
  EXPECT_TRUE(internal_errors().empty());
  // After all rounds pool 0 must be empty: refused parses have to give back their partly built
  // records too.
  EXPECT_TRUE(pool_chunks(0).empty());
}

}  // namespace
}  // namespace debugengine::testing
