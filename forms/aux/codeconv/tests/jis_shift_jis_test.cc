// codeconv2: the JIS forms and Shift-JIS.
#include <gtest/gtest.h>

#include "forms/aux/codeconv/tests/converter_harness.h"

namespace codeconv::testing {
namespace {

// Rows pair Shift-JIS input with the 7-bit JIS it must give. result is the number of replaced
// characters, or -1 when the call stops, and stop_length then covers the character at fault. Lead
// bytes jump from 9F to E0 while the JIS rows go on without a gap: 9F FC is 5E 7E and E0 40 is 5F
// 21.
struct SjisCase {
  const char* sjis;
  const char* jis7;
  int32_t result;
  int32_t error;
  uint32_t stop_length;
};

TEST(JisShiftJisTest, ShiftJisToSevenBitJis) {
  // The substitute is a one-byte 3F, so after a pair the writer leaves the two-byte set before it;
  // the 41 that follows then needs no escape.
  const SjisCase cases[] = {
      {"88 9F", "1B 24 42 30 21", 0, 0, 0},
      {"EA A4", "1B 24 42 74 26", 0, 0, 0},
      {"81 40 9F FC E0 40", "1B 24 42 21 21 5E 7E 5F 21", 0, 0, 0},
      {"EF FC", "1B 24 42 7E 7E", 0, 0, 0},
      // The user-defined area has no JIS code.
      {"F0 40", "3F", 1, 0, 0},
      {"88 9F F9 FC 41", "1B 24 42 30 21 1B 28 42 3F 41", 1, 0, 0},
      {"B1 41", "0E 31 0F 41", 0, 0, 0},
      {"81 7F", "", -1, kErrorInvalid, 2},
      {"81 3F", "", -1, kErrorInvalid, 2},
      {"81 FD", "", -1, kErrorInvalid, 2},
      {"41 81", "41", -1, kErrorTruncated, 1},
      {"80", "", -1, kErrorInvalid, 1},
  };
  for (const SjisCase& t : cases) {
    SCOPED_TRACE(t.sjis);
    Converter c("joqbsjj7", CodeSet::kShiftJis, CodeSet::kJis7);
    CallResult r = c.call(bytes(t.sjis));
    expect_call(r, t.jis7, t.result, t.error, t.stop_length);
  }
}

TEST(JisShiftJisTest, KanaOfEachJisTarget) {
  Converter ji("joqbsjji", CodeSet::kShiftJis, CodeSet::kJisEsc);
  EXPECT_EQ(hex(ji.call(bytes("B1 41")).output), "1B 28 49 31 1B 28 42 41");
  // The 8-bit target writes kana as single bytes, with the test for 255.
  Converter j8("joqbsjj8", CodeSet::kShiftJis, CodeSet::kJis8);
  // Changed before the call, so that B2 has no target value and is replaced and counted.
  j8.tables().byte_map[0xB2] = kNoMapping;
  CallResult r = j8.call(bytes("B1 B2 88 9F B1"));
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(hex(r.output), "B1 3F 1B 24 42 30 21 1B 28 4A B1");
}

TEST(JisShiftJisTest, JisToShiftJis) {
  Converter j7("joqbj7sj", CodeSet::kJis7, CodeSet::kShiftJis);
  // One designation covers three pairs, and the kana after SO ends as the single byte B1.
  EXPECT_EQ(hex(j7.call(bytes("1B 24 42 30 21 7E 7E 21 21 1B 28 42 41 0E 31")).output),
            "88 9F EF FC 81 40 41 B1");
  // Kana get the test for an unmapped byte-map value, like single bytes.
  Converter j8("joqbj8sj", CodeSet::kJis8, CodeSet::kShiftJis);
  j8.tables().byte_map[0xB1] = kNoMapping;
  CallResult r = j8.call(bytes("B1 B2"));
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(hex(r.output), "3F B2");
}

}  // namespace
}  // namespace codeconv::testing
