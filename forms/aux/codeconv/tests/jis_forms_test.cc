// Reading and writing the JIS forms: escape sequences, SO / SI and the state
// kept in the handle.
#include <gtest/gtest.h>

#include "forms/aux/codeconv/tests/converter_harness.h"

namespace codeconv::testing {
namespace {

// A row gives hex bytes for a reader of one JIS form and the EUC that must come out. Two-byte
// characters gain 0x80 per byte, so 30 21 becomes B0 A1, and a kana 31 becomes 8E B1. Later tests
// cut a stream between calls and then write JIS from EUC, where the state in the handle decides
// which escapes are still owed. stop_length is the size of the sequence that stopped the call, not
// its position: 41 1B 28 42 41 stops j8 with 3.
struct ReadCase {
  const char* entry;
  CodeSet source;
  const char* input;
  const char* euc;      // output
  int32_t error;        // 0: the whole input converts
  uint32_t stop_length;
};

TEST(JisFormsTest, ReadersAcceptTheirSequencesAndRejectTheRest) {
  // ESC & @ before a designation belongs to the same sequence, so 1B 26 40 1B 28 42 is rejected
  // with length 6 and the cut 1B 26 40 1B with length 4. In the two-byte set a lone 30 at the end
  // is an incomplete pair of length 1.
  const ReadCase cases[] = {
      {"joqbj7uj", CodeSet::kJis7, "1B 24 42 30 21 1B 28 42 41", "B0 A1 41", 0, 0},
      {"joqbjiuj", CodeSet::kJisEsc, "1B 24 40 30 21 1B 28 48 41", "B0 A1 41", 0, 0},
      {"joqbj8uj", CodeSet::kJis8, "1B 24 42 30 21 1B 28 4A 41 B1", "B0 A1 41 8E B1", 0, 0},
      {"joqbj8uj", CodeSet::kJis8, "1B 26 40 1B 24 42 30 21 1B 28 48", "B0 A1", 0, 0},
      // ESC ( B ends the two-byte set of j7 and ji, but is not j8's.
      {"joqbj8uj", CodeSet::kJis8, "41 1B 28 42 41", "41", kErrorInvalid, 3},
      {"joqbj8uj", CodeSet::kJis8, "1B 28 49", "", kErrorInvalid, 3},
      {"joqbj7uj", CodeSet::kJis7, "1B 28 49", "", kErrorInvalid, 3},
      {"joqbj7uj", CodeSet::kJis7, "1B 28 5A", "", kErrorInvalid, 3},
      {"joqbj7uj", CodeSet::kJis7, "1B 58 42", "", kErrorInvalid, 3},
      {"joqbj7uj", CodeSet::kJis7, "1B 24 41", "", kErrorInvalid, 3},
      {"joqbj7uj", CodeSet::kJis7, "1B 26 40 1B 28 42", "", kErrorInvalid, 6},
      {"joqbj7uj", CodeSet::kJis7, "1B 26 40 1B", "", kErrorTruncated, 4},
      {"joqbj7uj", CodeSet::kJis7, "41 1B 24", "41", kErrorTruncated, 2},
      // Line ends are invalid inside the two-byte set.
      {"joqbj7uj", CodeSet::kJis7, "1B 24 42 30 21 0D 0A", "B0 A1", kErrorInvalid, 2},
      {"joqbj7uj", CodeSet::kJis7, "1B 24 42 30", "", kErrorTruncated, 1},
      // A designation ends the kana state without SI.
      {"joqbj7uj", CodeSet::kJis7, "0E 31 1B 24 42 30 21 1B 28 4A 41", "8E B1 B0 A1 41", 0, 0},
      {"joqbj7uj", CodeSet::kJis7, "0E 31 0F 41", "8E B1 41", 0, 0},
      {"joqbjiuj", CodeSet::kJisEsc, "1B 28 49 31 1B 28 42 41", "8E B1 41", 0, 0},
      {"joqbj7uj", CodeSet::kJis7, "41 80", "41", kErrorInvalid, 1},
  };
  for (const ReadCase& t : cases) {
    SCOPED_TRACE(std::string(t.entry) + " " + t.input);
    // A new converter for each row, because the shift state in the handle would otherwise leak
    // from one row into the next.
    Converter c(t.entry, t.source, CodeSet::kEuc);
    CallResult r = c.call(bytes(t.input));
    expect_call(r, t.euc, t.error == 0 ? 0 : -1, t.error, t.stop_length);
  }
}

TEST(JisFormsTest, ReaderStateCarriesOverToTheNextCall) {
  Converter c("joqbj7uj", CodeSet::kJis7, CodeSet::kEuc);
  // The 41 is consumed and the incomplete escape is not, so the caller has to pass 1B 24 again at
  // the start of the next input.
  CallResult first = c.call(bytes("41 1B 24"));
  EXPECT_EQ(first.error, kErrorTruncated);
  EXPECT_EQ(first.stop_length, 2u);
  EXPECT_EQ(first.consumed, 1u);
  CallResult second = c.call(bytes("1B 24 42 30 21"));
  EXPECT_EQ(hex(second.output), "B0 A1");
  // Still in the two-byte set.
  EXPECT_EQ(c.handle().shiftState, kStateDouble);
  EXPECT_EQ(c.handle().charWidth, 2);
  // There is no escape in this input: 30 22 is read as a pair because of the state the second call
  // left.
  EXPECT_EQ(hex(c.call(bytes("30 22")).output), "B0 A2");
}

struct WriteCase {
  const char* entry;
  CodeSet target;
  // 1 announces the two-byte set with 1B 24 42, and 2 puts 1B 26 40 before that. With 0 the pair
  // goes out unannounced, yet the return to one-byte text still writes its escape.
  int32_t designation;
  char roman_final;
  const char* euc;
  const char* jis;
};

TEST(JisFormsTest, WritersEmitTheSequenceEachCharacterNeeds) {
  const WriteCase cases[] = {
      {"joqbujj7", CodeSet::kJis7, 1, 'J', "A4 A2 41", "1B 24 42 24 22 1B 28 4A 41"},
      {"joqbujj7", CodeSet::kJis7, 1, 'B', "A4 A2 41", "1B 24 42 24 22 1B 28 42 41"},
      // From the kana state straight to the two-byte set, no SI.
      {"joqbujj7", CodeSet::kJis7, 1, 'J', "8E B1 A4 A2", "0E 31 1B 24 42 24 22"},
      {"joqbujj7", CodeSet::kJis7, 1, 'J', "A4 A2 8E B1 41", "1B 24 42 24 22 1B 28 4A 0E 31 0F 41"},
      {"joqbujji", CodeSet::kJisEsc, 1, 'J', "8E B1 A4 A2 41", "1B 28 49 31 1B 24 42 24 22 1B 28 4A 41"},
      {"joqbujji", CodeSet::kJisEsc, 1, 'H', "8E B1 41", "1B 28 49 31 1B 28 48 41"},
      // The 8-bit writer keeps kana as bytes and always returns with ESC ( J.
      {"joqbujj8", CodeSet::kJis8, 1, 'B', "8E B1 A4 A2 41", "B1 1B 24 42 24 22 1B 28 4A 41"},
      {"joqbujj7", CodeSet::kJis7, 2, 'J', "A4 A2", "1B 26 40 1B 24 42 24 22"},
      {"joqbujj7", CodeSet::kJis7, 0, 'J', "A4 A2 41", "24 22 1B 28 4A 41"},
      {"joqbujj8", CodeSet::kJis8, 3, 'J', "A4 A2", "24 22"},
  };
  for (const WriteCase& t : cases) {
    SCOPED_TRACE(std::string(t.entry) + " " + t.euc);
    Converter c(t.entry, CodeSet::kEuc, t.target);
    c.handle().kanjiDesignation = t.designation;
    c.handle().romanFinal = static_cast<uint8_t>(t.roman_final);
    CallResult r = c.call(bytes(t.euc));
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(hex(r.output), t.jis);
  }
}

TEST(JisFormsTest, WriterAddsNothingAtTheEndAndContinuesInItsState) {
  Converter c("joqbujj7", CodeSet::kEuc, CodeSet::kJis7);
  EXPECT_EQ(hex(c.call(bytes("A4 A2")).output), "1B 24 42 24 22");
  EXPECT_EQ(hex(c.call(bytes("A4 A4")).output), "24 24");
  // Unlike the step from kana to the two-byte set, this one first returns to roman with ESC ( B
  // and then sends SO.
  EXPECT_EQ(hex(c.call(bytes("8E B1")).output), "1B 28 42 0E 31");
  EXPECT_EQ(c.handle().shiftState, kStateKana);
}

}  // namespace
}  // namespace codeconv::testing
