// codeconv4's YMK writer and codeconv7's YMK readers.
#include <gtest/gtest.h>

#include "forms/aux/codeconv/tests/converter_harness.h"
#include "outside/iconvbridge/extension_builder.h"

namespace codeconv::testing {
namespace {

// YMK as the conversion library describes it: 0x28 / 0x38 enter the
// two-byte state, 0x29 leaves it, 0x30 starts a control sequence.
class YmkTest : public ::testing::Test {
 protected:
  static void set(uint8_t (&table)[256][2], uint8_t index, uint8_t first, uint8_t second) {
    table[index][0] = first;
    table[index][1] = second;
  }

  Converter writer() {
    Converter c("joqe1bqy", "ISO-8859-1", "YMK");
    c.options().dbcsPairTable = pairs_;
    c.options().dbcsResultTable = results_;
    return c;
  }
  Converter reader(const char* entry) {
    Converter c(entry, "YMK", "ISO-8859-1");
    c.options().dbcsPairTable = pairs_;
    c.options().dbcsResultTable = results_;
    return c;
  }
  static void use(Converter& c, const ExtensionTable& table) {
    c.options().extensionTable = &table;
    c.options().extensionUse = 1;
  }

  uint8_t pairs_[256][2] = {};
  uint8_t results_[256][2] = {};
};

TEST_F(YmkTest, WriterOutsideModeFour) {
  iconvbridge::ExtensionTableBuilder builder;
  builder.add({1, {0x41, 0, 0}, 4, {0x45, 0xA1, 0}});
  builder.add({1, {0x43, 0, 0}, 5, {1, 2, 3}});
  const ExtensionTable& table = builder.build();
  Converter c = writer();
  use(c, table);
  EXPECT_EQ(c.handle().dbcsShiftByte, 0x28);
  // 'B' is 0xC2 in the kana form of YMK.
  expect_call(c.call(bytes("41 42")), "28 45 A1 29 C2", 0, 0, 0);
  EXPECT_EQ(c.handle().charWidth, 1);
  expect_call(c.call(bytes("41")), "28 45 A1", 0, 0, 0);
  EXPECT_EQ(c.handle().charWidth, 2);  // no closing shift-in
  // The shift-in fits, the character does not: it stays written.
  expect_call(c.call(bytes("42"), 1), "29", -1, kErrorNoRoom, 1);
  expect_call(c.call(bytes("43")), "", -1, kErrorBadResult, 1);
  // An unmapped byte under the policies.
  c.tables().byte_map[0x44] = kNoMapping;
  c.options().substituteChar = 0x5C;
  // The substitute byte of a YMK target is its own "?", 0x6F.
  const std::pair<int32_t, const char*> policies[] = {{1, "5C"}, {5, "5C"}, {4, "6F"}, {2, ""}};
  for (auto [policy, output] : policies) {
    c.options().substitutionPolicy = policy;
    expect_call(c.call(bytes("44")), output, 1, 0, 0);
  }
  c.options().substitutionPolicy = 3;
  expect_call(c.call(bytes("44")), "", -1, kErrorRefused, 1);
}

TEST_F(YmkTest, WriterInModeFour) {
  iconvbridge::ExtensionTableBuilder builder;
  builder.add({1, {0x42, 0, 0}, 4, {0x50, 0xA2, 0}});
  builder.add({1, {0x43, 0, 0}, 1, {0x61, 0, 0}});
  builder.add({1, {0x44, 0, 0}, 2, {0x64, 0, 0}});
  const ExtensionTable& table = builder.build();
  set(pairs_, 0x41, 0x58, 0xB1);
  set(results_, 0x64, 0x59, 0xB2);
  set(results_, 0x6F, 0x5A, 0xB3);
  Converter c = writer();
  use(c, table);
  c.options().dbcsMode = 4;
  expect_call(c.call(bytes("41 42 43")), "28 30 C0 58 B1 30 C1 50 A2 29 61", 0, 0, 0);
  EXPECT_EQ(c.handle().dbcsShiftState, 0);
  // A kind-2 result through the result table; a byte of class 7 goes
  // through the byte map, never through the pair table.
  expect_call(c.call(bytes("44")), "28 30 C0 59 B2", 0, 0, 0);
  c.tables().classes[0x41] = kClassSingleAlt;
  expect_call(c.call(bytes("41")), "29 C1", 0, 0, 0);
  // Without a pair code: policy 4 writes the result-table code of the
  // substitute byte.
  expect_call(c.call(bytes("45")), "28 30 C0 5A B3", 1, 0, 0);
  EXPECT_EQ(c.handle().charWidth, 2);
  EXPECT_EQ(c.handle().dbcsShiftState, 1);
  // Policy 1 with a substitute that has no code falls back to the byte.
  c.options().substitutionPolicy = 1;
  c.options().substituteChar = '*';
  expect_call(c.call(bytes("45")), "5A B3", 1, 0, 0);
  // Without a result table the substitute goes out as one byte.
  c.options().dbcsResultTable = nullptr;
  expect_call(c.call(bytes("45")), "29 6F", 1, 0, 0);
  // The shift byte fits but the sub-state sequence does not.
  c.options().dbcsResultTable = results_;
  c.tables().classes[0x41] = kClassSingle;
  expect_call(c.call(bytes("41"), 2), "28", -1, kErrorNoRoom, 1);
  expect_call(c.call(bytes("41")), "30 C0 58 B1", 0, 0, 0);
}

TEST_F(YmkTest, ReadersInTheTwoByteState) {
  struct Case {
    const char* entry;
    const char* input;
    const char* output;
    int32_t result, error;
    uint32_t stop;
  };
  const Case cases[] = {
      {"joqbqy1b", "28 40 40 29 C1", "3F 41", 1, 0, 0},
      {"joqbqy1b", "28 A1 A1", "", -1, kErrorInvalid, 2},
      {"joqeqy1b", "28 41 41", "", -1, kErrorInvalid, 2},
      {"joqbqy1b", "28 45", "", -1, kErrorTruncated, 1},
      // A long control sequence is one substitute; six of its seven bytes stop.
      {"joqbqy1b", "28 30 FE 00 03 01 02 03 29 C1", "3F 41", 1, 0, 0},
      {"joqbqy1b", "28 30 FE 00 03 01 02", "", -1, kErrorTruncated, 6},
      {"joqbqy1b", "28 30", "", -1, kErrorTruncated, 1},
      {"joqbqy1b", "28 30 C0", "3F", 1, 0, 0},
      // Class 6 in the single-byte state is a character without mapping.
      {"joqbqy1b", "30 C1", "3F 41", 1, 0, 0},
      {"joqeqy1b", "29 38 50 A2 29", "3F", 1, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.entry) + " " + k.input);
    Converter c = reader(k.entry);
    expect_call(c.call(bytes(k.input)), k.output, k.result, k.error, k.stop);
  }
  // A call that ends in the two-byte state leaves charWidth 2; the next one
  // reads pairs from its first byte on.
  Converter c = reader("joqbqy1b");
  expect_call(c.call(bytes("C1 28")), "41", 0, 0, 0);
  EXPECT_EQ(c.handle().charWidth, 2);
  expect_call(c.call(bytes("45 A1 29")), "3F", 1, 0, 0);
  EXPECT_EQ(c.handle().charWidth, 1);
}

TEST_F(YmkTest, ExtendedReaderFollowsTheControlMode) {
  set(pairs_, 0x10, 0x58, 0xB2);
  set(pairs_, 0x41, 0x58, 0xB1);
  set(pairs_, 0x42, 0x58, 0xB1);
  iconvbridge::ExtensionTableBuilder builder;
  builder.add({4, {0x59, 0xA1, 0}, 1, {0x7A, 0, 0}});
  builder.add({4, {0x59, 0xA2, 0}, 4, {0x7A, 0x7A, 0}});
  const ExtensionTable& table = builder.build();
  struct Case {
    int32_t mode, policy;
    const char* input;
    const char* output;
    int32_t result, error;
    uint32_t stop;
  };
  const Case cases[] = {
      {4, 4, "28 30 C0 58 B1", "41", 0, 0, 0},
      {4, 4, "28 30 C0 30 C1 58 B1", "3F", 1, 0, 0},
      {4, 4, "28 30 C0 59 A1 59 A2", "7A", -1, kErrorBadResult, 2},
      {2, 4, "28 30 C0 30 FE 00 01 00 58 B1", "3F", 3, 0, 0},
      {3, 4, "28 30 C0", "", -1, kErrorRefused, 2},
      {3, 4, "28 30 FE 00 01 00", "", -1, kErrorRefused, 5},
      {0, 3, "28 30 FE 00 01 00", "", -1, kErrorRefused, 5},
      {0, 1, "28 30 C5 58 B1", "2A 2A", 2, 0, 0},
      {0, 2, "28 30 C5", "", 1, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.input);
    Converter c = reader("joqeqy1b");
    use(c, table);
    c.options().dbcsMode = k.mode;
    c.options().substitutionPolicy = k.policy;
    c.options().substituteChar = '*';
    expect_call(c.call(bytes(k.input)), k.output, k.result, k.error, k.stop);
  }
  // The sub-state carries over and ends with the shift-in.
  Converter c = reader("joqeqy1b");
  c.options().dbcsMode = 4;
  c.call(bytes("28 30 C0"));
  EXPECT_EQ(c.handle().dbcsShiftState, 1);
  expect_call(c.call(bytes("58 B1 29")), "41", 0, 0, 0);
  EXPECT_EQ(c.handle().dbcsShiftState, 0);
}

}  // namespace
}  // namespace codeconv::testing
