// The lexical routines of the operand parsers: numbers, case folding,
// quoted literals, the query text check, the character classes of each
// code set (checked against Python's codecs) and the code-page conversion
// (checked against glibc iconv).
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "debugger/engine/operands/syntax/character_classes.h"
#include "debugger/engine/operands/syntax/codepage_texts.h"
#include "debugger/engine/operands/syntax/lexical_texts.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/tests/engine_fixture.h"
#include "debugger/engine/tests/iconv_reference.h"
#include "debugger/engine/tests/record_texts.h"
#include "debugger/engine/entries/queries/mode_settings.h"

namespace debugengine::testing {
namespace {

using LexicalTest = EngineTest;
using bytes = std::string;

uint32_t size_of(const bytes& b) { return static_cast<uint32_t>(b.size()); }

// The classes Python's codec gives, by class name.
std::map<std::string, std::set<int>> python_classes(const char* codec) {
  // The script is looked up beside this source file, so the path known at compile time must still
  // exist when the test runs. The single quotes in the command keep a path with blanks in one
  // piece.
  const std::string script = (std::filesystem::path(__FILE__).parent_path() / "code_set_classes.py").string();
  FILE* pipe = popen(("python3 '" + script + "' " + codec + " 2>&1").c_str(), "r");
  std::map<std::string, std::set<int>> classes;
  // Without a pipe the map stays empty, which the caller notices when it asserts that the "waits"
  // class has members.
  if (pipe == nullptr) return classes;
  // The output is gathered whole before it is split, because a 512-byte chunk can end in the
  // middle of a line or a number.
  std::string out;
  char buffer[512];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  pclose(pipe);
  std::istringstream lines(out);
  // Each line is a class name followed by byte values in hexadecimal: "trail 40 41" would put 64
  // and 65 into the class "trail".
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string name, hex;
    words >> name;
    std::set<int>& found = classes[name];
    while (words >> hex) found.insert(std::stoi(hex, nullptr, 16));
  }
  return classes;
}

// Result 1 means empty or not all digits, 2 means too large for 32 bits. Leading zeros do not
// count towards the size, so a long run of them before 4294967295 still passes. 9999999999 has as
// many digits as the largest value, so counting digits alone would not catch it.
TEST_F(LexicalTest, UnsignedNumbersCountOnlySignificantDigits) {
  struct Case {
    bytes digits;
    int result;
    uint32_t value;
  } cases[] = {
      {"0", 0, 0},
      {"0000000000004294967295", 0, 4294967295u},
      {"4294967295", 0, 4294967295u},
      {"4294967296", 2, 0},
      {"9999999999", 2, 0},
      {"10000000000", 2, 0},
      {"", 1, 0},
      {"12a", 1, 0},
      {" 1", 1, 0},
      {"-1", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.digits);
    // The start value 77 shows whether the routine wrote anything: on failure the caller's
    // variable has to keep it.
    uint32_t value = 77;
    call([&] { EXPECT_EQ(svc_parse_uint(data_of(c.digits), size_of(c.digits), &value), c.result); });
    EXPECT_EQ(value, c.result == 0 ? c.value : 77u);
  }
}

// The "upper" column is shared by the two routines that fold inside quotes too; "unquoted" is for
// the one that skips quoted parts. A quoted part ends only at the mark that opened it, so in
// a'b"c'd the double quote is plain text and the d is folded. An unclosed quote protects
// everything up to the end. Folding the second byte 0x61 to 0x41 would turn a double-byte
// character into another one.
TEST_F(LexicalTest, FoldingLeavesDoubleByteCharactersAndQuotedPartsAlone) {
  struct Case {
    bytes text, upper, unquoted;
  } cases[] = {
      {"abc 'def' ghi", "ABC 'DEF' GHI", "ABC 'def' GHI"},
      {"a'b\"c'd", "A'B\"C'D", "A'b\"c'D"},
      {"a\"b'c\"d", "A\"B'C\"D", "A\"b'c\"D"},
      {"'open", "'OPEN", "'open"},
      // 0x82 0x61: a double-byte character whose second byte is "a".
      {"\x82" "a" "b", "\x82" "aB", "\x82" "aB"},
      // A lead byte that ends the text is one byte.
      {"x\x82", "X\x82", "X\x82"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    call([&] {
      counted_text* text = txt_make(0, static_cast<uint16_t>(c.text.size()), c.text.data());
      counted_text* copy = nullptr;
      ASSERT_EQ(svc_upper_name(text, &copy), 0);
      EXPECT_EQ(text_of(copy), c.upper);
      // The same source text is used again, so this also proves that the first routine folded a
      // copy. Had it folded in place, 'def' would already be upper case here.
      ASSERT_EQ(opr_upper_unquoted(text, &copy), 0);
      EXPECT_EQ(text_of(copy), c.unquoted);
      // The flag value 5 is there only to be found again in the folded copy, which must carry it
      // over.
      name_record* name = svc_make_name(text->length, 5, c.text.data(), 0);
      name_record* folded = nullptr;
      ASSERT_EQ(nam_upper_copy(name, &folded), 0);
      EXPECT_EQ(folded->flag, 5);
      EXPECT_EQ(bytes(name_bytes(folded), folded->length), c.upper);
    });
  }
}

// The count of used bytes includes both quotes and any doubled ones but nothing after the closing
// quote: 'IT''S' uses 7 bytes for a value of 4, and the x after "A""B" is left out of the 6. In
// 'A'' the last two quotes form a doubled one, so the literal is never closed and the result is 1.
TEST_F(LexicalTest, QuotedLiteralsAreUndoubledAndStopAtTheEndOfTheText) {
  struct Case {
    bytes text;
    int result;
    bytes value;
    uint32_t used;
  } cases[] = {
      {"'IT''S'", 0, "IT'S", 7},
      {"\"A\"\"B\"x", 0, "A\"B", 6},
      {"'A\"B' rest", 0, "A\"B", 5},
      {"''", 0, "", 2},
      {"'\x82\xA0'", 0, "\x82\xA0", 4},
      {"'AB", 1, "", 0},
      {"'A''", 1, "", 0},
      {"'", 1, "", 0},
      // A lead byte before the closing quote is one (invalid) byte.
      {"'\x82'", 0, "\x82", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    call([&] {
      counted_text* value = nullptr;
      uint32_t used = 0;
      ASSERT_EQ(opr_quoted_literal(data_of(c.text), size_of(c.text), &value, &used), c.result);
      // A refused literal has no value to compare. The return leaves only the lambda, so the loop
      // goes on with the next case.
      if (c.result != 0) return;
      EXPECT_EQ(text_of(value), c.value);
      EXPECT_EQ(used, c.used);
    });
  }
}

// Result 4 covers an open parenthesis as well as one closed too early: A)1( has equal numbers of
// both and still fails. Parentheses inside quotes are not counted, nor is one kind of quote inside
// the other. A lead byte takes the next byte with it whatever that is, so the parenthesis after
// 0x82 is not seen as one.
TEST_F(LexicalTest, QueryTextsAreCheckedForBlanksParenthesesAndQuotes) {
  struct Case {
    const char* text;
    int result;
  } cases[] = {
      {nullptr, 1}, {"", 2}, {" \t ", 3}, {"A(1", 4}, {"A)1(", 4}, {"A'B", 5}, {"A\"B", 6},
      {"A'('", 0}, {"A(B)", 0}, {"A\"'\"", 0}, {"'A' (\"B\")", 0}, {"\x82(", 0}, {"A(\x82", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text == nullptr ? "null" : c.text);
    call([&] { EXPECT_EQ(opr_check_query_text(c.text), c.result); });
  }
}

// Digits are word characters but not letters, while the hyphen and underscore are both. 0xB1 is a
// half-width katakana letter by itself in code set 0; in code set 1 katakana is introduced by
// 0x8E, so that byte is the word character there.
TEST_F(LexicalTest, WordCharactersFollowTheCodeSet) {
  struct Case {
    uint8_t byte;
    uint16_t code_set;
    bool word, letter;
  } cases[] = {
      {'A', 0, true, true},   {'z', 1, true, true},    {'7', 0, true, false},  {'-', 2, true, true},
      {'_', 0, true, true},   {' ', 0, false, false},  {'(', 0, false, false}, {0xD1, 2, true, true},
      {0xB1, 0, true, true},  {0xB1, 1, false, false}, {0xB1, 2, false, false}, {0x8E, 1, true, true},
      {0x8E, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << int(c.byte) << " in code set " << c.code_set);
    // The character routines take the code set from the session, so it has to be stored before the
    // call.
    ses_modes().code_set = c.code_set;
    call([&] {
      EXPECT_EQ(chr_is_word_char(c.byte), c.word);
      EXPECT_EQ(chr_is_word_letter(c.byte), c.letter);
    });
  }
  ses_modes().code_set = 0;
  call([] {
    EXPECT_TRUE(chr_is_separator(' ') && chr_is_separator('=') && chr_is_separator(';'));
    // A tab does not separate words here, although the query text check counts it as a blank.
    EXPECT_FALSE(chr_is_separator('\t'));
    EXPECT_TRUE(chr_is_hex_digit('f') && !chr_is_hex_digit('g'));
  });
}

TEST_F(LexicalTest, LeadTrailAndKatakanaBytesAgreeWithPythonsCodecs) {
  auto sjis = python_classes("cp932");
  auto euc = python_classes("euc_jp");
  // euc_jp leaves rows 9-15 and 85-94 unassigned; euc_jis_2004 fills them.
  auto euc_full = python_classes("euc_jis_2004");
  ASSERT_FALSE(sjis["waits"].empty()) << "python3 did not answer";
  for (uint16_t set : {0, 1}) {
    ses_modes().code_set = set;
    std::set<int> lead, trail, kana;
    call([&] {
      for (int byte = 0; byte < 256; ++byte) {
        const uint8_t b = static_cast<uint8_t>(byte);
        if (chr_is_lead_byte(b)) lead.insert(byte);
        // The first byte is a fixed lead byte of the code set, so the answer depends on the second
        // byte alone.
        const uint8_t pair[2] = {static_cast<uint8_t>(set == 0 ? 0x81 : 0xA1), b};
        if (chr_is_valid_trail(pair)) trail.insert(byte);
        // 0xD1 is a letter of the class table in every code set.
        if (byte >= 0x80 && chr_is_word_char(b) && (set == 0 || byte != 0xD1)) kana.insert(byte);
      }
    });
    if (set == 0) {
      EXPECT_EQ(lead, sjis["waits"]);
      EXPECT_EQ(trail, sjis["trail"]);
      EXPECT_EQ(kana, sjis["kana"]);
    } else {
      // The engine answers yes for the leads of two-byte and of three-byte characters alike, while
      // the script lists them as separate classes, so they are merged before comparing.
      std::set<int> two_and_three = euc_full["lead"];
      two_and_three.insert(euc_full["three"].begin(), euc_full["three"].end());
      EXPECT_EQ(lead, two_and_three);
      // The lead bytes of the plain codec must all be among those the engine accepts.
      // std::includes needs sorted ranges, which std::set provides.
      EXPECT_TRUE(std::includes(lead.begin(), lead.end(), euc["lead"].begin(), euc["lead"].end()));
      EXPECT_EQ(trail, euc_full["trail"]);
      EXPECT_EQ(kana, euc["kana"]);
    }
  }
  // Any second byte after the EUC three-byte lead; no trail after a byte
  // that leads nothing.
  ses_modes().code_set = 1;
  call([] {
    const uint8_t three[2] = {0x8F, 0x20};
    const uint8_t none[2] = {0x41, 0xA1};
    EXPECT_TRUE(chr_is_valid_trail(three));
    EXPECT_FALSE(chr_is_valid_trail(none));
  });
}

// The three hyphens of code set 0 are the same characters as the three of code set 1 in the other
// encoding: 0x815C is 0xA1BD, for example. The last case shows that the space of one code set
// means nothing in the other.
TEST_F(LexicalTest, DoubleByteSpacesAndHyphensOfEachCodeSet) {
  struct Case {
    uint16_t code_set;
    bytes character;
    bool hyphen, space;
  } cases[] = {
      {0, "\x81\x5C", true, false}, {0, "\x81\x5D", true, false}, {0, "\x81\x7C", true, false},
      {0, "\x81\x5E", false, false}, {0, "\x81\x40", false, true}, {1, "\xA1\xBD", true, false},
      {1, "\xA1\xBE", true, false},  {1, "\xA1\xDD", true, false}, {1, "\xA1\xA1", false, true},
      {1, "\x81\x40", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.character);
    ses_modes().code_set = c.code_set;
    call([&] {
      EXPECT_EQ(chr_is_national_hyphen(data_of(c.character)), c.hyphen);
      EXPECT_EQ(chr_is_national_space(data_of(c.character)), c.space);
    });
  }
  // Code set 2 has no double-byte characters, so asking about them is an internal error, 12202,
  // and the call returns -1. Code set 3 is unknown even to the word test, which gives 12201. The
  // errors are expected in the order of the calls.
  ses_modes().code_set = 2;
  EXPECT_EQ(call([] { chr_is_national_space(data_of("\x81\x40")); }), -1);
  EXPECT_EQ(call([] { chr_is_lead_byte(0x81); }), -1);
  ses_modes().code_set = 3;
  EXPECT_EQ(call([] { chr_is_word_char('A'); }), -1);
  EXPECT_THAT(internal_errors(), ::testing::ElementsAre(12202, 12202, 12201));
}

// On success the offset is the length of the text; on failure it is where the broken character
// starts, not where its second byte is missing. "A" 0x82 0x7F therefore gives 1. In code set 2 a
// lone 0x82 is an ordinary byte and passes.
TEST_F(LexicalTest, ALeadByteAtTheEndOfATextIsOneInvalidByte) {
  struct Case {
    uint16_t code_set;
    bytes text;
    int result;
    uint32_t offset;
  } cases[] = {
      {0, "AB\x82\xA0", 0, 4}, {0, "AB\x82", 1, 2},     {0, "A\x82\x7F", 1, 1},   {0, "\xB1\xB2", 0, 2},
      {1, "\xA1\xA1", 0, 2},   {1, "\xA1", 1, 0},       {1, "A\xA1\x41", 1, 1},   {1, "\x8F\xA1\xA1", 0, 3},
      {1, "\x8F\xA1", 1, 0},   {1, "\x8E\xB1\xA1\xA1", 0, 4}, {2, "\x82", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ses_modes().code_set = c.code_set;
    // The offset is written in both outcomes; 99 matches no case and would show up if it were not.
    uint32_t offset = 99;
    call([&] { EXPECT_EQ(chr_check_text(data_of(c.text), size_of(c.text), &offset), c.result); });
    EXPECT_EQ(offset, c.offset);
  }
  ses_modes().code_set = 0;
  // chr_length: the ANSI code page (932 unless set otherwise), and a
  // substitute mark of 7 bytes while the session checks for them.
  const bytes mark = "\x81\xAC" "0041;";
  call([&] {
    EXPECT_EQ(chr_length(data_of("\x82"), 1), 1u);
    EXPECT_EQ(chr_length(data_of("\x82\xA0"), 2), 2u);
    EXPECT_EQ(chr_length(data_of("A"), 1), 1u);
    EXPECT_EQ(chr_length(data_of(mark), 7), 2u);
    ses_modes().substitute_check = 1;
    EXPECT_EQ(chr_length(data_of(mark), 7), 7u);
    // One byte short, the mark is not complete, so even with the check on only its first
    // double-byte character is measured.
    EXPECT_EQ(chr_length(data_of(mark), 6), 2u);
  });
}

// A three-byte character loses its 0x8F and the high bit of its last byte: 0x8F 0xA1 0xC1 becomes
// 0xA1 0x41, since 0xC1 without 0x80 is 0x41. The cleared bit keeps it apart from the two-byte
// character 0xA1 0xC1. Two-byte characters, an incomplete three-byte one and texts of code set 0
// are copied unchanged.
TEST_F(LexicalTest, EucThreeByteCharactersArePackedIntoTwoBytes) {
  struct Case {
    uint16_t code_set;
    bytes text, packed;
  } cases[] = {
      {1, "A\x8F\xA1\xC1" "B", "A\xA1\x41" "B"},
      {1, "\xA4\xA2\x8E\xB1", "\xA4\xA2\x8E\xB1"},
      {1, "\x8F\xA1", "\x8F\xA1"},
      {0, "\x8F\xA1\xC1", "\x8F\xA1\xC1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ses_modes().code_set = c.code_set;
    call([&] {
      uint8_t* packed = nullptr;
      uint32_t length = 0;
      ASSERT_EQ(chr_pack_double(data_of(c.text), size_of(c.text), &packed, &length), 0);
      EXPECT_EQ(bytes(reinterpret_cast<char*>(packed), length), c.packed);
    });
  }
}

// A text that cannot be converted is no error: the routine still returns 0, hands back a copy of
// the input and sets the length to 0. An empty text also gives length 0, so that length alone does
// not tell the two apart.
TEST_F(LexicalTest, CodePageConversionsAgreeWithIconvAndCopyWhatDoesNotConvert) {
  const bytes sjis = "\x93\xfa\x96\x7b\x8c\xea abc \xb1\xb2";  // 日本語, ASCII, half-width katakana
  const bytes utf8 = iconv_of("UTF-8", "CP932", sjis);
  struct Case {
    uint16_t direction;
    bytes text, converted;
    uint32_t length;
  } cases[] = {
      {kAnsiToUtf8, sjis, utf8, size_of(utf8)},
      {kUtf8ToAnsi, utf8, iconv_of("CP932", "UTF-8", utf8), size_of(sjis)},
      {kAnsiToUtf8, "", "", 0},
      // A lead byte alone, bytes that are not UTF-8, a character CP932 lacks.
      {kAnsiToUtf8, "A\x82", "A\x82", 0},
      {kUtf8ToAnsi, "A\xff", "A\xff", 0},
      {kUtf8ToAnsi, "\xe2\x82\xac", "\xe2\x82\xac", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    call([&] {
      char* copy = nullptr;
      uint32_t length = 99;
      ASSERT_EQ(svc_convert_codepage(c.direction, c.text.c_str(), &copy, &length), 0);
      EXPECT_EQ(bytes(copy), c.converted);
      EXPECT_EQ(length, c.length);
      // The length is optional; a null pointer for it must be accepted.
      ASSERT_EQ(svc_convert_codepage(c.direction, c.text.c_str(), &copy, nullptr), 0);
    });
  }
}

}  // namespace
}  // namespace debugengine::testing
