// codeconv1: the JIS forms and EUC.
#include <gtest/gtest.h>

#include "forms/aux/codeconv/tests/converter_harness.h"

namespace codeconv::testing {
namespace {

// One EUC input with its expected outcome. Byte strings are spelled as hex text, and `result` is
// the count of substitutes, or -1 with `error` set.
struct EucCase {
  const char* euc;
  int ss3_allowed;
  const char* jis7;  // output
  int32_t result;
  int32_t error;
  // Length of the sequence at fault, not its offset: "8F A2 41" gives 3 though it starts the
  // input. Zero on success.
  uint32_t stop_length;
};

TEST(JisEucTest, EucSourcesToSevenBitJis) {
  const EucCase cases[] = {
      {"A4 A2 41", 1, "1B 24 42 24 22 1B 28 42 41", 0, 0, 0},
      // SS3 characters have no JIS form: substituted when allowed.
      {"8F A2 AF", 0, "", -1, kErrorInvalid, 1},
      {"8F A2 AF", 1, "3F", 1, 0, 0},
      // From the kana state the substitute leaves it with SI.
      {"8E B1 8F A2 AF", 1, "0E 31 0F 3F", 1, 0, 0},
      {"A4 A2 8F A2 AF", 1, "1B 24 42 24 22 1B 28 42 3F", 1, 0, 0},
      {"8F A2", 1, "", -1, kErrorTruncated, 2},
      {"8F A2 41", 1, "", -1, kErrorInvalid, 3},
      {"41 8E", 1, "41", -1, kErrorTruncated, 1},
      {"41 A4", 1, "41", -1, kErrorTruncated, 1},
      {"A4 41", 1, "", -1, kErrorInvalid, 2},
      {"A4 FF", 1, "", -1, kErrorInvalid, 2},
      {"8E 41", 1, "", -1, kErrorInvalid, 2},
      {"FF", 1, "", -1, kErrorInvalid, 1},
  };
  for (const EucCase& t : cases) {
    SCOPED_TRACE(t.euc);
    Converter c("joqbujj7", CodeSet::kEuc, CodeSet::kJis7);
    // Must precede the call. Each case has its own converter, so neither this setting nor a shift
    // state reaches the next case.
    c.tables().code_set_info.ss3Allowed = t.ss3_allowed;
    CallResult r = c.call(bytes(t.euc));
    expect_call(r, t.jis7, t.result, t.error, t.stop_length);
  }
}

TEST(JisEucTest, SubstitutionAfterTwoByteCharacterResetsTheWidth) {
  Converter c("joqbujj8", CodeSet::kEuc, CodeSet::kJis8);
  EXPECT_EQ(hex(c.call(bytes("A4 A2 8F A2 AF")).output), "1B 24 42 24 22 1B 28 4A 3F");
  // The last character written is the one-byte 3F, so state and width must describe it and not the
  // two-byte A4 A2 before it.
  EXPECT_EQ(c.handle().shiftState, kStateSingle);
  EXPECT_EQ(c.handle().charWidth, 1);
}

TEST(JisEucTest, JisSourcesToEuc) {
  Converter j8("joqbj8uj", CodeSet::kJis8, CodeSet::kEuc);
  EXPECT_EQ(hex(j8.call(bytes("B1 41")).output), "8E B1 41");

  // Single bytes without mapping are replaced; kana are written as mapped.
  Converter j7("joqbj7uj", CodeSet::kJis7, CodeSet::kEuc);
  // Only 0x41 loses its mapping: 41 becomes 2A and counts as the one substitute, 42 passes, and 0E
  // shifts to kana, so 31 comes out as 8E B1.
  j7.tables().roman_byte_map[0x41] = kNoMapping;
  j7.handle().substituteByte = '*';
  CallResult r = j7.call(bytes("41 42 0E 31"));
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(hex(r.output), "2A 42 8E B1");

  // SS2 and its kana byte need room together.
  Converter room("joqbj8uj", CodeSet::kJis8, CodeSet::kEuc);
  // 41 fills one of the two bytes, and the one left cannot hold 8E B1, so no lone 8E is written.
  CallResult full = room.call(bytes("41 B1"), 2);
  EXPECT_EQ(full.error, kErrorNoRoom);
  EXPECT_EQ(full.stop_length, 1u);
  EXPECT_EQ(hex(full.output), "41");
}

TEST(JisEucTest, EveryJisCodeRoundTripsThroughEuc) {
  Converter to_euc("joqbj7uj", CodeSet::kJis7, CodeSet::kEuc);
  Converter to_jis("joqbujj7", CodeSet::kEuc, CodeSet::kJis7);
  // A single escape puts the whole run of codes in the two-byte state.
  std::string jis = bytes("1B 24 42");
  for (int j1 = 0x21; j1 <= 0x7E; ++j1) {
    for (int j2 = 0x21; j2 <= 0x7E; ++j2) {
      jis.push_back(static_cast<char>(j1));
      jis.push_back(static_cast<char>(j2));
    }
  }
  CallResult euc = to_euc.convert_all(jis);
  ASSERT_EQ(euc.result, 0);
  // Also keeps the index into `jis` below within range.
  ASSERT_EQ(euc.output.size(), 94u * 94u * 2u);
  for (size_t i = 0; i < euc.output.size(); i += 2) {
    // The 3 skips the escape sequence; EUC is the JIS byte with its high bit set, 21 becoming A1.
    ASSERT_EQ(static_cast<uint8_t>(euc.output[i]), static_cast<uint8_t>(jis[3 + i]) | 0x80);
  }
  CallResult back = to_jis.convert_all(euc.output);
  EXPECT_EQ(back.result, 0);
  // Holds only if the writer emits the escape once and adds no closing one.
  EXPECT_TRUE(back.output == jis);
}

}  // namespace
}  // namespace codeconv::testing
