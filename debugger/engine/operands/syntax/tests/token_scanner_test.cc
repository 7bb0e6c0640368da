// The expression scanner on whole texts: each case is the text, the
// subcommand it is scanned for, and the tokens it gives (kind, code and
// text; a literal's value record in brackets) or the message of its first
// refusal.
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "debugger/engine/operands/syntax/character_classes.h"
#include "debugger/engine/operands/syntax/token_scanner.h"
#include "debugger/engine/operands/syntax/value_records.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/pool_inspection.h"
#include "debugger/engine/tests/engine_fixture.h"
#include "debugger/engine/tests/operand_messages.h"
#include "debugger/engine/entries/queries/mode_settings.h"
#include "debugger/engine/operands/syntax/operand_state.h"

namespace debugengine::testing {
namespace {

// Renders a value record as text the tables can compare: a letter for the kind, details such as
// the scale, then the data bytes in hexadecimal. The number -1.5 gives [Zs1:3155], zoned with
// scale 1 and the bytes 31 55. The kind is read first because it decides which structure the
// record has.
std::string print_value(const void* value) {
  uint32_t kind;
  std::memcpy(&kind, value, sizeof kind);
  const auto* bytes = static_cast<const uint8_t*>(value);
  std::string out;
  char hex[8];
  // The data lies directly behind the fixed part of a record, so the size of that structure is the
  // offset to start from.
  auto data = [&](size_t fixed, uint32_t length) {
    for (uint32_t i = 0; i < length; ++i) {
      std::snprintf(hex, sizeof hex, "%02X", bytes[fixed + i]);
      out += hex;
    }
  };
  if (kind == kValueText || kind == kValueBytes) {
    const uint32_t length = kind == kValueText ? static_cast<const value_text*>(value)->length
                                               : static_cast<const value_bytes*>(value)->length;
    out = kind == kValueText ? "A:" : "X:";
    data(kind == kValueText ? sizeof(value_text) : sizeof(value_bytes), length);
  } else if (kind == kValueNational) {
    const auto* n = static_cast<const value_national*>(value);
    // X marks a literal written as NX, and 1 marks content that is not wholly made of the
    // session's multi-byte characters, so NC with one such character and an A prints as N1.
    out = std::string("N") + (n->form != 0 ? "X" : "") + (n->content != 0 ? "1" : "") + ":";
    data(sizeof(value_national), n->length);
  } else {
    const auto* d = static_cast<const value_digits*>(value);
    // A float also shows its count of mantissa digits, because its data is the source text: 1.5E3
    // gives F2s1 followed by the five characters as typed.
    out = kind == kValueZoned ? "Z" : kind == kValueBoolean ? "B" : "F" + std::to_string(d->mantissa_digits);
    out += "s" + std::to_string(d->scale) + ":";
    data(sizeof(value_digits), d->length);
  }
  return "[" + out + "]";
}

// Scans a whole text in one engine call and joins the outcome into a single string, so a table row
// needs just a text and its expected result.
class TokenScannerTest : public EngineTest {
 protected:
  // The tokens of `text`, or the messages of the refusal.
  std::string tokens(const std::string& text, uint16_t subcommand = 17) {
    std::string out;
    ERR* err = nullptr;
    call([&] {
      // Zeroed because the scanner frees the value of the oldest buffer after each token it scans,
      // and a stray pointer there would be freed as a record.
      scan_token buffers[3] = {};
      scanner_state state{txt_make(0, static_cast<uint16_t>(text.size()), text.data()), 0,
                          {&buffers[0], &buffers[1], &buffers[2]}, 0, subcommand};
      // opr_next_token takes no scanner argument; it finds the state through the session.
      ses_operand().scanner = &state;
      // Every token takes at least one byte: the end comes within as many
      // tokens as the text has bytes.
      bool ended = false;
      // The bound allows one pass more than there are bytes, for the end token. A one-byte text
      // needs two reads.
      for (size_t i = 0; i <= text.size() && !ended; ++i) {
        scan_token token{};
        const int status = opr_next_token(&token);
        if (status != 0) {
          // Replaces the tokens gathered so far, so a refused text shows just its messages.
          out = "refused";
          ended = true;
          break;
        }
        if ((ended = token_is_end(token))) break;
        if (!out.empty()) out += " ";
        // The token's text points into the source without a terminator, so its length has to be
        // passed.
        out += std::to_string(token.kind) + "/" + std::to_string(token.code) + " " +
               std::string(token.text, token.length);
        if (token.value != nullptr) out += print_value(token.value);
      }
      // Marks a scan that used up its passes without an end or a refusal, which means some token
      // took no bytes.
      if (!ended) out += " unended";
      // The state lives in this lambda, so the session must not keep its address after the call.
      ses_operand().scanner = nullptr;
    }, &err);
    for (const message& m : messages_of(err)) {
      out += " " + std::to_string(m.number);
      for (const std::string& insert : m.inserts) out += " [" + insert + "]";
    }
    return out;
  }
};

// Connective words count in all upper or all lower case, so "less than" is an operator but Less is
// a name. Figurative constants count in upper case alone, so zero is a name. A phrase such as LESS
// THAN or LENGTH OF is one token whose text spans both words.
TEST_F(TokenScannerTest, WordsReservedWordsAndOperators) {
  // Hyphens belong to names, so A-B is one token and A - B is three. In A->B the hyphen is given
  // back to the arrow. The form 12-34 is refused because a name needs a letter, while 1ST-ITEM has
  // one.
  struct Case {
    std::string text;
    std::string tokens;
  } cases[] = {
      {"A < B", "4/1 A 1/7 < 4/1 B"},
      {"A less than B", "4/1 A 1/7 less than 4/1 B"},
      {"A LESS THAN B", "4/1 A 1/7 LESS THAN 4/1 B"},
      {"A Less B", "4/1 A 4/1 Less 4/1 B"},
      {"ZERO zero", "2/193 ZERO 4/1 zero"},
      {"A EQUAL TO B", "4/1 A 1/11 EQUAL TO 4/1 B"},
      {"A EQUAL THAN B", "refused 3824"},
      {"A LESS TO B", "refused 3824"},
      {"A GREATER", "refused 3824"},
      {"TO", "refused 3824"},
      {"A IS NOT = B", "4/1 A 8/204 IS 8/205 NOT 1/19 = 4/1 B"},
      {"A-B", "4/1 A-B"},
      {"A - B", "4/1 A 1/31 - 4/1 B"},
      {"A-", "refused 35 [A-]"},
      {"A->B", "4/1 A 1/17 -> 4/1 B"},
      {"1ST-ITEM", "4/1 1ST-ITEM"},
      {"12-34", "refused 35 [12-34]"},
      {"A\t", "refused 32 [A] [\t]"},
      {"\tA", "refused 48 [\t]"},
      {"A(1, 2) OF B IN C", "4/1 A 1/44 ( 2/2 1[Zs0:31] 2/2 2[Zs0:32] 1/46 ) 1/66 OF 4/1 B 1/67 IN 4/1 C"},
      {"A::B AS C", "4/1 A 1/72 :: 4/1 B 1/73 AS 4/1 C"},
      {"A ** B", "4/1 A 1/64 ** 4/1 B"},
      {"EDIT-MODE OF A", "4/32 EDIT-MODE 1/66 OF 4/1 A"},
      {"FUNCTION LENGTH(A)", "1/74 FUNCTION LENGTH 1/44 ( 4/1 A 1/46 )"},
      {"FUNCTION  ADDR (A)", "1/70 FUNCTION  ADDR 1/44 ( 4/1 A 1/46 )"},
      {"FUNCTION SUM(A)", "refused 4371 [SUM(A)]"},
      {"FUNCTION", "refused 4370"},
      {"LENGTH OF A", "1/40 LENGTH OF 4/1 A"},
      {"LENGTH OF", "refused 4379 [LENGTH OF]"},
      {"LENGTH A", "refused 3824"},
      {"FUNCTION LENGTH(A::B AS 'C') = LENGTH OF D -> E",
       "1/74 FUNCTION LENGTH 1/44 ( 4/1 A 1/72 :: 4/1 B 1/73 AS 2/1 'C'[A:43] 1/46 ) 1/19 = 1/40 LENGTH OF 4/1 D "
       "1/17 -> 4/1 E"},
      {"ALL 'X'", "8/192 ALL 2/1 'X'[A:58]"},
      {"A.B", "refused 32 [A] [.]"},
      {"+X", "refused 32 [+] [X]"},
      {"-X", "refused 35 [-X]"},
      {"A = #", "refused 48 [#]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(tokens(c.text), c.tokens);
  }
  // The data operands report a character that begins nothing with the text.
  EXPECT_EQ(tokens("\tA", 15), "refused 32 [\tA] [\t]");
}

// A sign is stored in the upper half of the last digit: -1.5 ends in 55, +.5 is 45, and an
// unsigned 1.5 would end in 35. An exponent needs a decimal point before it, so 15E3 is a name.
// Literal prefixes are upper case, so x'0F' is read as the name x and refused at the quote.
TEST_F(TokenScannerTest, NumbersAndLiteralsWithTheirValueRecords) {
  struct Case {
    std::string text;
    std::string tokens;
  } cases[] = {
      {"12", "2/2 12[Zs0:3132]"},
      {"-1.5", "2/2 -1.5[Zs1:3155]"},
      {"+.5", "2/2 +.5[Zs1:45]"},
      {",5", "2/2 ,5[Zs1:35]"},
      {"1.5E3", "2/4 1.5E3[F2s1:312E354533]"},
      {"-1.5e-12", "2/4 -1.5e-12[F2s1:2D312E35652D3132]"},
      {"15E3", "4/1 15E3"},
      {"1.2E123", "refused 63 [1.2E123] [3]"},
      {"1.2E", "refused 63 [1.2E] [E]"},
      {"1.2E)", "refused 5056 [1.2E]"},
      {"1234567890123456789", "refused 4864 [18]"},
      {"123456789012345678", "2/2 123456789012345678[Zs0:313233343536373839303132333435363738]"},
      {"1234567890.123456E1", "refused 4928 [16]"},
      {"1.", "refused 63 [1] [.]"},
      {"1.5.", "refused 5056 [1.5]"},
      {"12X", "4/1 12X"},
      {"'IT''S'", "2/1 'IT''S'[A:49542753]"},
      {"\"\"", "refused 4881"},
      {"'OPEN", "refused 3824"},
      {"'A'B", "refused 63 ['A'] [B]"},
      {"X'0F'", "2/48 X'0F'[X:0F]"},
      {"X'0'", "refused 4898"},
      {"X'0G'", "refused 5056 [X'0G']"},
      {"X''", "refused 4897"},
      {"X'0F", "refused 3824"},
      {"x'0F'", "refused 32 [x] [']"},
      {"B'0110'", "2/208 B'0110'[Bs0:30313130]"},
      {"B''", "refused 5057"},
      {"B'012'", "refused 5056 [B'012']"},
      {"N'\x82\xA0'", "2/17 N'\x82\xA0'[N:82A0]"},
      {"NC'\x82\xA0" "A'", "2/17 NC'\x82\xA0" "A'[N1:82A041]"},
      {"N''", "refused 4945"},
      {"NX'82A0'", "2/17 NX'82A0'[NX:82A0]"},
      {"NX'82A'", "refused 4962"},
      {"NX''", "refused 4961"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(tokens(c.text), c.tokens);
  }
  // A literal in LIST followed by more text.
  EXPECT_EQ(tokens("'A'B", 15), "refused 4882 ['A'] [B]");
}

// The EUC character 8F A1 C1 is stored as the two bytes A1 41. With NX, 8FA1C1A4 therefore packs
// to three bytes and is refused as odd, though four were typed. In UTF-8, EF BD B1 is U+FF71, a
// half-width form, so its record is marked N1.
TEST_F(TokenScannerTest, NationalWordsAndLiteralsFollowTheCodeSet) {
  struct Case {
    uint16_t code_set;
    std::string text;
    std::string tokens;
  } cases[] = {
      {kShiftJis, "\x82\xA0\x82\xA2 = 1", "4/2 \x82\xA0\x82\xA2 1/19 = 2/2 1[Zs0:31]"},
      {kShiftJis, "\x82\xA0\x82", "refused 48 [\x82]"},
      {kShiftJis, "\x82\xA0\x82\x7F", "refused 48 [\x82]"},
      {kShiftJis, "N'\x82\xA0\x82'", "refused 48 [\x82]"},
      {kEuc, "\xA4\xA2 = N'\xA4\xA2\x8F\xA1\xC1'", "4/2 \xA4\xA2 1/19 = 2/17 N'\xA4\xA2\x8F\xA1\xC1'[N:A4A2A141]"},
      {kEuc, "NX'8FA1C1A4A2'", "2/17 NX'8FA1C1A4A2'[NX:A141A4A2]"},
      {kEuc, "NX'8FA1C1A4'", "refused 4962"},
      {kNamesUtf8, "N'\xE3\x81\x82'", "2/17 N'\xE3\x81\x82'[N:E38182]"},
      {kNamesUtf8, "N'\xEF\xBD\xB1'", "2/17 N'\xEF\xBD\xB1'[N1:EFBDB1]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Set for each row before scanning, since the same bytes are cut into characters differently
    // under each code set.
    ses_modes().code_set = c.code_set;
    EXPECT_EQ(tokens(c.text), c.tokens);
  }
}

TEST_F(TokenScannerTest, PushedBackTokensComeBackWithTheirOwnValues) {
  // The scanner outlives both calls: the second one reads its push-back count.
  const std::string text = "'A' B";
  scan_token buffers[3] = {};
  scanner_state state{};
  call([&] {
    state = {txt_make(0, static_cast<uint16_t>(text.size()), text.data()), 0,
             {&buffers[0], &buffers[1], &buffers[2]}, 0, 17};
    ses_operand().scanner = &state;
    scan_token first{}, second{}, again{};
    ASSERT_EQ(opr_next_token(&first), 0);
    ASSERT_EQ(opr_next_token(&second), 0);
    // Asks for the last two tokens again. The next read gives 'A' from buffers[1], the one after
    // it gives B from buffers[0].
    state.pushed = 2;
    ASSERT_EQ(opr_next_token(&again), 0);
    EXPECT_EQ(again.code, 1);
    EXPECT_EQ(again.kind, kTokenLiteral);
    // A token read back has a value record of its own, so freeing it touches neither the first
    // reader's record nor the one in the history.
    EXPECT_NE(again.value, first.value);
    EXPECT_NE(again.value, buffers[1].value);
    ASSERT_EQ(opr_next_token(&again), 0);
    EXPECT_EQ(std::string(again.text, again.length), "B");
    // Reading pushed-back tokens leaves the position in the text alone, so the scan resumes behind
    // B and finds the end.
    ASSERT_EQ(opr_next_token(&again), 0);
    EXPECT_TRUE(token_is_end(again));
    // One more than the scanner accepts. The next read must abort, which call() reports as -1.
    state.pushed = 3;
    ses_operand().scanner = &state;
  });
  EXPECT_EQ(call([&] {
    scan_token token{};
    opr_next_token(&token);
  }), -1);
  ses_operand().scanner = nullptr;
}

// Texts bent every way: random bytes, lead bytes at the end, open quotes,
// tabs, names of thousands of bytes. Each scan ends at the end of its text
// or with a message, in every code set.
TEST_F(TokenScannerTest, MutatedTextsEndOrAreRefusedWithAMessage) {
  // Between them these reach the literal prefixes, the two-word operators, the FUNCTION and LENGTH
  // forms and a very long name.
  const std::vector<std::string> texts = {
      "A(1, 2) OF B IS NOT LESS THAN -1.5E3", "X'0F' = N'\x82\xA0'", "FUNCTION LENGTH(A::B AS 'C')",
      "LENGTH OF D -> E", "B'01' OR 12.5", "EDIT-MODE OF F = HIGH-VALUES", std::string(5000, 'N'),
  };
  // The fixed seed gives the same texts on each run, so a failing text can be reproduced.
  std::mt19937 random(128);
  for (int round = 0; round < 2000; ++round) {
    std::string text = texts[random() % texts.size()];
    for (int change = 0; change < 3; ++change) {
      // The position may equal the size, which inserts at the end; the erase case steps back one
      // byte for that value.
      const size_t at = random() % (text.size() + 1);
      switch (random() % 6) {
        // Appends a byte from 0x81 to 0x9F, so a lead byte often ends up last with nothing behind
        // it.
        case 0: text.push_back(static_cast<char>(0x81 + random() % 0x1F)); break;
        case 1: text.insert(at, 1, "'\"()"[random() % 4]); break;
        case 2: text.insert(at, 1, '\t'); break;
        case 3: text.insert(at, 1, static_cast<char>(random() % 256)); break;
        case 4: if (!text.empty()) text.erase(at == text.size() ? at - 1 : at, 1); break;
        default: break;
      }
    }
    ses_modes().code_set = static_cast<uint16_t>(random() % 3);
    ses_modes().substitute_check = static_cast<uint16_t>(random() % 2);
    // Codes 1 to 22 include 7, 12 and 15, whose refusals use other messages.
    const std::string got = tokens(text, static_cast<uint16_t>(1 + random() % 22));
    ASSERT_EQ(got.find("unended"), std::string::npos) << text;
    // The word refused and a blank take eight bytes, so a longer rest proves that a message number
    // follows.
    ASSERT_TRUE(got.find("refused") == std::string::npos || got.size() > got.find("refused") + 8) << text;
  }
  EXPECT_TRUE(internal_errors().empty());
  // The scans must also leave no chunk behind in pool 0, whether they ended or were refused.
  EXPECT_TRUE(pool_chunks(0).empty());
}

}  // namespace
}  // namespace debugengine::testing
