// codeconv4 and codeconv5: a one-byte code set into a one-byte set,
// Shift-JIS, 8-bit JIS and EUC.
#include <gtest/gtest.h>

#include "forms/aux/codeconv/tests/converter_harness.h"
#include "outside/iconvbridge/extension_builder.h"

namespace codeconv::testing {
namespace {

// JIS roman source: ASCII class 1, kana 0xA1-0xDF class 2, the rest class 0.
constexpr CodeSet kRoman = CodeSet::kJisRoman;

TEST(OneByteSourceTest, UnmappedBytesAndInvalidBytes) {
  struct Case {
    const char* entry;
    CodeSet to;
    const char* input;
    size_t room;
    const char* output;
    int32_t result, error;
    uint32_t stop;
  };
  const Case cases[] = {
      // Kana have no place in ASCII: 255 in the map, the substitute, counted.
      {"joqb1b1b", CodeSet::kAscii, "41 B1 42", 16, "41 3F 42", 1, 0, 0},
      {"joqe1b1b", CodeSet::kAscii, "41 B1 42", 16, "41 3F 42", 1, 0, 0},
      {"joqe1bsj", CodeSet::kShiftJis, "41 B1", 16, "41 B1", 0, 0, 0},
      // Class 0 stops every entry, the output so far kept.
      {"joqb1b1b", CodeSet::kAscii, "41 80 42", 16, "41", -1, kErrorInvalid, 1},
      {"joqe1bsj", CodeSet::kShiftJis, "41 FF", 16, "41", -1, kErrorInvalid, 1},
      {"joqb1buj", CodeSet::kEuc, "41 E0", 16, "41", -1, kErrorInvalid, 1},
      {"joqe1bj8", CodeSet::kJis8, "41 80", 16, "41", -1, kErrorInvalid, 1},
      // Kana to EUC go behind SS2; without two free bytes nothing is written.
      {"joqb1buj", CodeSet::kEuc, "41 B1", 16, "41 8E B1", 0, 0, 0},
      {"joqb1buj", CodeSet::kEuc, "41 B1", 2, "41", -1, kErrorNoRoom, 1},
      {"joqb1b1b", CodeSet::kAscii, "41 42", 1, "41", -1, kErrorNoRoom, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.entry) + " " + k.input);
    Converter c(k.entry, kRoman, k.to);
    expect_call(c.call(bytes(k.input), k.room), k.output, k.result, k.error, k.stop);
  }
}

// A kana byte whose map value is 255 would be 0xFF after SS2, which is no EUC
// byte: it is replaced and counted like any unmapped byte.
TEST(OneByteSourceTest, UnmappedKanaToEucIsReplaced) {
  for (const char* entry : {"joqb1buj", "joqe1buj"}) {
    SCOPED_TRACE(entry);
    Converter c(entry, kRoman, CodeSet::kEuc);
    c.tables().byte_map[0xB1] = kNoMapping;
    expect_call(c.call(bytes("B1 B2")), "3F 8E B2", 1, 0, 0);
  }
  // Policy 1 with a kana substitute: SS2 and the substitute.
  Converter c("joqe1buj", kRoman, CodeSet::kEuc);
  c.tables().byte_map[0x41] = kNoMapping;
  c.options().substitutionPolicy = 1;
  c.options().substituteKind = 3;
  c.options().substituteChar = 0xA5;
  expect_call(c.call(bytes("41")), "8E A5", 1, 0, 0);
  expect_call(c.call(bytes("41"), 1), "", -1, kErrorNoRoom, 1);
}

TEST(OneByteSourceTest, TableResultsByTarget) {
  iconvbridge::ExtensionTableBuilder builder;
  builder.add({1, {0x41, 0, 0}, 4, {0x88, 0x9F, 0}});
  builder.add({1, {0x43, 0, 0}, 5, {0xA1, 0xA2, 0xA3}});
  builder.add({1, {0x44, 0, 0}, 7, {0, 0, 0}});
  builder.add({1, {0x45, 0, 0}, 6, {0, 0, 0}});
  // Kana are looked up through index 1 too: the kana entry is filed there,
  // and a kind-3 entry elsewhere makes the kana lookup happen at all.
  builder.add({1, {0xB1, 0, 0}, 3, {0xB3, 0xB4, 0}});
  builder.add({3, {0xDF, 0, 0}, 1, {0x20, 0, 0}});
  const ExtensionTable& table = builder.build();
  struct Case {
    const char* entry;
    CodeSet to;
    const char* input;
    const char* output;
    int32_t result, error;
  };
  const Case cases[] = {
      {"joqe1bsj", CodeSet::kShiftJis, "41 42", "88 9F 42", 0, 0},
      {"joqe1b1b", CodeSet::kAscii, "42 41", "42", -1, kErrorBadResult},
      {"joqe1bsj", CodeSet::kShiftJis, "43", "", -1, kErrorBadResult},
      {"joqe1buj", CodeSet::kEuc, "43 44 42", "A1 A2 A3 42", 0, 0},
      {"joqe1b1b", CodeSet::kAscii, "45", "", -1, kErrorRefused},
      // A kana found with a kind-3 entry gives bytes 5 and 6 unchanged.
      {"joqe1buj", CodeSet::kEuc, "B1", "B3 B4", 0, 0},
      {"joqe1b1b", CodeSet::kAscii, "B1", "B3", 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.entry) + " " + k.input);
    Converter c(k.entry, kRoman, k.to);
    c.options().extensionTable = &table;
    c.options().extensionUse = 1;
    expect_call(c.call(bytes(k.input)), k.output, k.result, k.error, 1);
  }
}

TEST(OneByteSourceTest, EightBitJisKeepsItsStateAcrossCalls) {
  iconvbridge::ExtensionTableBuilder builder;
  builder.add({1, {0x41, 0, 0}, 4, {0x30, 0x21, 0}});
  const ExtensionTable& table = builder.build();
  Converter c("joqe1bj8", kRoman, CodeSet::kJis8);
  c.options().extensionTable = &table;
  c.options().extensionUse = 1;
  expect_call(c.call(bytes("41 42")), "1B 24 42 30 21 1B 28 4A 42", 0, 0, 0);
  expect_call(c.call(bytes("41")), "1B 24 42 30 21", 0, 0, 0);
  EXPECT_EQ(c.handle().shiftState, kStateDouble);
  // The escape fits, the character does not: the escape stays written.
  expect_call(c.call(bytes("42"), 3), "1B 28 4A", -1, kErrorNoRoom, 1);
  EXPECT_EQ(c.handle().shiftState, kStateSingle);
  expect_call(c.call(bytes("42"), 1), "42", 0, 0, 0);
  // kanjiDesignation 2 and "none".
  c.handle().kanjiDesignation = 2;
  expect_call(c.call(bytes("41")), "1B 26 40 1B 24 42 30 21", 0, 0, 0);
  c.handle().kanjiDesignation = 0;
  c.call(bytes("42"));
  expect_call(c.call(bytes("41")), "30 21", 0, 0, 0);
}

TEST(OneByteSourceTest, SubstitutionPolicies) {
  struct Case {
    const char* entry;
    CodeSet to;
    int32_t policy;
    const char* output;
    int32_t result, error;
  };
  const Case cases[] = {
      {"joqe1b1b", CodeSet::kAscii, 0, "41 3F", 1, 0},
      {"joqe1b1b", CodeSet::kAscii, 1, "41 2A", 1, 0},
      {"joqe1b1b", CodeSet::kAscii, 2, "41", 1, 0},
      {"joqe1b1b", CodeSet::kAscii, 3, "41", -1, kErrorRefused},
      {"joqe1b1b", CodeSet::kAscii, 5, "41 2A", 1, 0},
      {"joqe1bj8", CodeSet::kJis8, 1, "41 2A", 1, 0},
      {"joqe1buj", CodeSet::kEuc, 4, "41 3F", 1, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.entry) + " policy " + std::to_string(k.policy));
    Converter c(k.entry, kRoman, k.to);
    c.tables().byte_map[0x42] = kNoMapping;
    c.options().substitutionPolicy = k.policy;
    c.options().substituteChar = '*';
    expect_call(c.call(bytes("41 42")), k.output, k.result, k.error, 1);
  }
}

}  // namespace
}  // namespace codeconv::testing
