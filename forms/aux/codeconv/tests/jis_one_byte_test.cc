// codeconv3: the JIS forms and a one-byte code set.
#include <gtest/gtest.h>

#include "forms/aux/codeconv/tests/converter_harness.h"
#include "outside/iconvbridge/extension_builder.h"

namespace codeconv::testing {
namespace {

// Converts between JIS and one-byte code sets in both directions. A two-byte character that has no
// one-byte form costs one substitute byte and raises the returned count by one, so 30 21 becomes a
// single 3F and the result is 1.
TEST(JisOneByteTest, TwoByteCharactersAreReplaced) {
  Converter plain("joqbj71b", CodeSet::kJis7, CodeSet::kAscii);
  CallResult r = plain.call(bytes("1B 24 42 30 21 1B 28 42 41"));
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(hex(r.output), "3F 41");

  // The plain form takes any pair; the extended form checks the range.
  Converter loose("joqbj71b", CodeSet::kJis7, CodeSet::kAscii);
  r = loose.call(bytes("1B 24 42 0D 0A 1B 28 42 41"));
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(hex(r.output), "3F 41");
  Converter strict("joqej71b", CodeSet::kJis7, CodeSet::kAscii);
  r = strict.call(bytes("1B 24 42 0D 0A 1B 28 42 41"));
  EXPECT_EQ(r.error, kErrorInvalid);
  EXPECT_EQ(r.stop_length, 2u);

  // Two bytes in, one out: no room stops with the length of the pair.
  Converter room("joqbj81b", CodeSet::kJis8, CodeSet::kAscii);
  // The designation needs no output and is consumed, which is why consumed is 3 even with no room.
  r = room.call(bytes("1B 24 42 30 21"), 0);
  EXPECT_EQ(r.error, kErrorNoRoom);
  EXPECT_EQ(r.stop_length, 2u);
  EXPECT_EQ(r.consumed, 3u);
}

TEST(JisOneByteTest, KanaWithoutPlaceInTheTargetAreReplaced) {
  Converter j8("joqbj81b", CodeSet::kJis8, CodeSet::kAscii);
  CallResult r = j8.call(bytes("B1 41"));
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(hex(r.output), "3F 41");
  Converter ji("joqbji1b", CodeSet::kJisEsc, CodeSet::kJisRoman);
  // The kana 31 gets its high bit back and fits JIS roman as B1, so nothing is counted.
  r = ji.call(bytes("1B 28 49 31 1B 28 4A 41"));
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(hex(r.output), "B1 41");
}

TEST(JisOneByteTest, OneByteSetToSevenBitJis) {
  Converter j7("joqb1bj7", CodeSet::kJisRoman, CodeSet::kJis7);
  EXPECT_EQ(hex(j7.call(bytes("B1 41")).output), "0E 31 0F 41");
  Converter ji("joqb1bji", CodeSet::kJisRoman, CodeSet::kJisEsc);
  ji.handle().romanFinal = 'J';
  EXPECT_EQ(hex(ji.call(bytes("B1 41")).output), "1B 28 49 31 1B 28 4A 41");
  // FF stops the call after the 41 has been taken; the stop length covers FF alone.
  CallResult bad = ji.call(bytes("41 FF"));
  EXPECT_EQ(bad.error, kErrorInvalid);
  EXPECT_EQ(bad.stop_length, 1u);
}

TEST(JisOneByteTest, ExtendedTableResultReachesTheTwoByteSet) {
  iconvbridge::ExtensionTableBuilder builder;
  // Result code 4 yields the two bytes 30 21 for a one-byte 41. The writer has to switch sets for
  // them and back for 42, which has no rule, and a table hit is not counted as a substitution.
  builder.add({1, {0x41, 0, 0}, 4, {0x30, 0x21, 0}});
  const ExtensionTable& table = builder.build();
  Converter c("joqe1bj7", CodeSet::kJisRoman, CodeSet::kJis7);
  c.options().extensionTable = &table;
  c.options().extensionUse = 1;
  CallResult r = c.call(bytes("41 42"));
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(hex(r.output), "1B 24 42 30 21 1B 28 42 42");
}

}  // namespace
}  // namespace codeconv::testing
