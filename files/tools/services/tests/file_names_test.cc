// File names: typed names (FU0PRCFN), COBOL file-name fields in each
// program code set (FieldToFileName), separators and name ends.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "files/tools/filetools.h"
#include "files/tools/services/services.h"
#include "files/tools/tests/code_set_fixture.h"
#include "testing/scoped_env.h"

namespace {

using filetools_testing::ScopedProgramCodeSet;
using filetools_testing::unhex_bytes;

// FU0PRCFN edits the buffer in place and returns the new length. Outer blanks go first, then one
// enclosing pair of quotes: a name typed with doubled quotes keeps the inner pair, so ""a""
// becomes "a" with length 3, while a lone opening quote stays.
TEST(TypedNames, TrimBlanksAndOnePairOfQuotes) {
  struct Case {
    std::string text;
    // The count rules, not a terminator: "abcdef" with 3 is cut to "abc".
    int32_t length;
    int32_t result;
    std::string after;
  } cases[] = {
      {"  \"ab\" ", 7, 2, "ab"},
      {"  a b  ", 7, 3, "a b"},
      {"\"\"a\"\"", 5, 3, "\"a\""},
      {"\"a", 2, 2, "\"a"},
      {"   ", 3, 0, ""},
      {"\"\"", 2, 0, ""},
      {"abcdef", 3, 3, "abc"},
  };
  for (const Case& c : cases) {
    // The copy below brings no terminator, so the zero fill has to supply it.
    char buffer[32] = {};
    std::memcpy(buffer, c.text.data(), c.text.size());
    EXPECT_EQ(FU0PRCFN(buffer, c.length), c.result) << c.text;
    EXPECT_STREQ(buffer, c.after.c_str()) << c.text;
  }
  // A length of 0 returns before anything is written, whereas a field of blanks only is emptied.
  char untouched[] = " x ";
  EXPECT_EQ(FU0PRCFN(untouched, 0), 0);
  EXPECT_STREQ(untouched, " x ");
}

// The name is checked for refused fields too: these come back unchanged, blanks included, so
// "da*ta " yields result 0 and all 6 bytes.
struct FieldCase {
  int32_t program;  // QTRBGRCS's answer
  std::string field;
  int32_t result;
  std::string name;
};

// Outer blanks are dropped and quotes removed wherever they stand, while blanks between them are
// kept: a"b c"d gives ab cd. Wildcards, an unclosed quote, a blank field and a character with no
// form in the system code page are refused.
TEST(FieldNames, AnsiUnicodeAndEbcdicPrograms) {
  const FieldCase cases[] = {
      {0, "  data.dat   ", 1, "data.dat"},
      {0, "\"my file.dat\"  ", 1, "my file.dat"},
      {0, "a\"b c\"d", 1, "ab cd"},
      {0, "      ", 0, "      "},
      {0, "da*ta ", 0, "da*ta "},
      {0, "da?ta ", 0, "da?ta "},
      {0, "\"data ", 0, "\"data "},
      // A Unicode program's UTF-8 name in the system code page (932).
      {1, unhex_bytes("e38387e383bce382bf2e646174") + "  ", 1, unhex_bytes("8366815b835e2e646174")},
      // "é" has no form in code page 932: refused.
      {1, "caf\xc3\xa9", 0, "caf\xc3\xa9"},
      // An EBCDIC-type program's field: blanks 0x40, "AB.DAT" in EBCDIC.
      {4, unhex_bytes("40c1c24bc4c1e34040"), 1, "AB.DAT"},
      {4, unhex_bytes("40404040"), 0, unhex_bytes("40404040")},
      {4, unhex_bytes("c15cc2"), 0, unhex_bytes("c15cc2")},
      {4, unhex_bytes("7fc1407fc2"), 1, "A B"},
      // An ASCII space is no blank for an EBCDIC-type program, nor a
      // double quote 0x22 a quote.
  };
  for (const FieldCase& c : cases) {
    ScopedProgramCodeSet program(c.program);
    char output[64];
    // The X fill makes the last check meaningful: a zero at output[length] can only have been
    // written by the call.
    std::memset(output, 'X', sizeof output);
    int32_t length = -1;
    EXPECT_EQ(filetools::FieldToFileName(c.field.data(), static_cast<int32_t>(c.field.size()), output, sizeof output,
                                         &length),
              c.result)
        << c.program << " " << c.field;
    EXPECT_EQ(std::string(output, static_cast<size_t>(length)), c.name) << c.field;
    EXPECT_EQ(output[length], '\0');
  }
}

// These arguments are turned down before any copying, so unlike the refusals above neither the
// output nor the length changes. The preset "keep" and 7 would show a stray write.
TEST(FieldNames, RefusedBeforeTheRulesLeaveTheOutputAlone) {
  ScopedProgramCodeSet program(0);
  char output[8] = "keep";
  int32_t length = 7;
  std::string long_field(1041, 'a');
  EXPECT_EQ(filetools::FieldToFileName("abc", 3, output, 2, &length), 0);  // capacity below length
  EXPECT_EQ(filetools::FieldToFileName("abc", 0, output, 8, &length), 0);
  EXPECT_EQ(filetools::FieldToFileName(nullptr, 3, output, 8, &length), 0);
  EXPECT_EQ(filetools::FieldToFileName(long_field.data(), 1041, output, 8, &length), 0);
  EXPECT_STREQ(output, "keep");
  EXPECT_EQ(length, 7);
}

// Positions are offsets from 0 and ordinals start at 1. In this text the commas stand at 1, 4, 7
// and 9; the one at 4 is quoted and not counted, so the second is at 7. Too high an ordinal,
// ordinal 0 and an empty text give -1.
TEST(Separators, NthCommaOutsideQuotes) {
  ScopedProgramCodeSet ansi(0);
  const std::string text = "a,\"b,c\",d,e";
  EXPECT_EQ(filetools::FindSeparatorComma(text.data(), static_cast<int32_t>(text.size()), 1), 1);
  EXPECT_EQ(filetools::FindSeparatorComma(text.data(), static_cast<int32_t>(text.size()), 2), 7);
  EXPECT_EQ(filetools::FindSeparatorComma(text.data(), static_cast<int32_t>(text.size()), 3), 9);
  EXPECT_EQ(filetools::FindSeparatorComma(text.data(), static_cast<int32_t>(text.size()), 4), -1);
  EXPECT_EQ(filetools::FindSeparatorComma(text.data(), 0, 1), -1);
  EXPECT_EQ(filetools::FindSeparatorComma(text.data(), static_cast<int32_t>(text.size()), 0), -1);
  // Takes over from the ANSI setting, which is still in scope here.
  ScopedProgramCodeSet ebcdic(4);
  const std::string ebcdic_text = unhex_bytes("c16b7fc26bc37f6bc4");  // A,"B,C",D
  // The comma is 0x6B and the quote 0x7F in this code set; the comma at offset 4 is quoted, which
  // leaves 7 as the second.
  EXPECT_EQ(filetools::FindSeparatorComma(ebcdic_text.data(), static_cast<int32_t>(ebcdic_text.size()), 2), 7);
}

TEST(Separators, TerminatedNameLength) {
  {
    // A null value stands for a variable that is not set. The block ends this state before the
    // loop sets values of its own.
    testing_support::ScopedEnv unset("@ZEV_TERMINATE_FILE_NAME", nullptr);
    EXPECT_EQ(filetools::TerminatedNameLength("my file"), 2);
    // Quotes count towards the length: 7 characters and 2 quotes make 9.
    EXPECT_EQ(filetools::TerminatedNameLength("\"my file\" x"), 9);
    EXPECT_EQ(filetools::TerminatedNameLength("name"), 4);
    std::string endless(1100, 'a');
    // With no blank within 1100 characters the answer is 0, not a shortened length.
    EXPECT_EQ(filetools::TerminatedNameLength(endless.c_str()), 0);
  }
  // The value is matched without regard to case; the name then runs to the terminator, blanks
  // included.
  for (const char* value : {"NULL", "null", "Null"}) {
    testing_support::ScopedEnv set("@ZEV_TERMINATE_FILE_NAME", value);
    EXPECT_EQ(filetools::TerminatedNameLength("my file "), 8) << value;
  }
  // A value other than NULL leaves the blank as the name's end.
  testing_support::ScopedEnv other("@ZEV_TERMINATE_FILE_NAME", "SPACE");
  EXPECT_EQ(filetools::TerminatedNameLength("my file"), 2);
}

// Selector 0 passes on only 1 and 4 and turns the other answers into 0. Selector 16 folds more of
// them: 5 becomes 1, 6 becomes 4, and 8 and 9 become 2. Negative answers count as 0.
TEST(ProgramCodeSet, AnswersMapped) {
  struct Case {
    int32_t answer, selector, mapped;
  } cases[] = {{1, 0, 1}, {4, 0, 4}, {2, 0, 0}, {5, 0, 0}, {-1, 0, 0}, {1, 16, 1}, {5, 16, 1}, {4, 16, 4},
               {6, 16, 4}, {8, 16, 2}, {9, 16, 2}, {2, 16, 0}, {-2, 16, 0}};
  for (const Case& c : cases) {
    ScopedProgramCodeSet program(c.answer);
    EXPECT_EQ(filetools::QueryProgramCodeSet(c.selector), c.mapped) << c.answer << " " << c.selector;
  }
  {
    // Has to end with its block, because the queries below expect no answer to be in force.
    ScopedProgramCodeSet big_endian(9);
    EXPECT_TRUE(filetools::NationalBigEndian());
  }
  // This program has no runtime core loaded: every question answers 0.
  EXPECT_EQ(filetools::QueryProgramCodeSet(0), 0);
  EXPECT_EQ(filetools::QueryProgramCodeSet(16), 0);
}

}  // namespace
