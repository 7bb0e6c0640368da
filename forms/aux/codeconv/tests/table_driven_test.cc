// codeconv6: a code set into itself through the extension table alone.
#include <gtest/gtest.h>

#include <optional>

#include "forms/aux/codeconv/tests/converter_harness.h"
#include "outside/iconvbridge/extension_builder.h"
#include "platform/os/codepages/charset_converter.h"

namespace codeconv::testing {
namespace {

using iconvbridge::ExtensionRule;
using iconvbridge::ExtensionTableBuilder;

// Runs the converter whose output is decided by the extension table; a character without a rule
// falls to the substitution policy. A test builds a table, gets a converter from make, sets shift
// bytes if it needs them, and then calls. The table must outlive the converter, since the options
// hold its address.
class TableDrivenTest : public ::testing::Test {
 protected:
  // With variant 0 the bytes 8E and 8F are looked up like other bytes; '!' makes them introduce
  // kana and three-byte characters.
  Converter make(const ExtensionTable& table, uint8_t variant = 0) {
    Converter c("joqeusus", CodeSet::kAscii, CodeSet::kAscii);
    c.options().extensionTable = &table;
    c.options().extensionUse = 1;
    c.options().substituteChar = '*';
    c.handle().variantByte = variant;
    return c;
  }
  // The target shift bytes differ from the source ones, so a shift copied from input to output
  // would show. A zero for source or target turns the shifts of that side off.
  static void shifts(Converter& c, uint8_t source, uint8_t target) {
    CodeSetInfo& info = c.tables().code_set_info;
    info.sourceShifts = source;
    info.sourceSingleShift = 0x0F;
    info.sourceDoubleShift = 0x0E;
    info.targetShifts = target;
    info.targetSingleShift = 0x29;
    info.targetDoubleShift = 0x28;
  }
};

TEST_F(TableDrivenTest, PlainFormAndMissingTableRefuse) {
  Converter plain("joqbusus", CodeSet::kAscii, CodeSet::kAscii);
  // Values planted to see what a refused call touches: it sets stopLength to 0 but leaves
  // substitutionCount at 9.
  plain.handle().substitutionCount = 9;
  plain.handle().stopLength = 5;
  CallResult r = plain.call(bytes("41 42"));
  expect_call(r, "", -1, kErrorNotSupported, 0);
  EXPECT_EQ(r.consumed, 0u);
  EXPECT_EQ(plain.handle().substitutionCount, 9u);

  Converter none("joqeusus", CodeSet::kAscii, CodeSet::kAscii);
  none.handle().stopLength = 5;
  r = none.call(bytes("41 42"));
  EXPECT_EQ(r.result, -1);
  EXPECT_EQ(r.error, kErrorNoTables);
  EXPECT_EQ(r.consumed, 0u);
  EXPECT_EQ(r.stop_length, 5u);  // not stored by this stop
}

TEST_F(TableDrivenTest, ShiftBytesOnBothSides) {
  ExtensionTableBuilder builder;
  builder.add({1, {0x41, 0, 0}, 1, {0x61, 0, 0}});
  builder.add({4, {0x50, 0x51, 0}, 4, {0x70, 0x71, 0}});
  const ExtensionTable& table = builder.build();
  Converter c = make(table);
  shifts(c, 1, 1);
  // 0E and 0F switch the reader and are not copied; the writer puts 28 before 70 71 and 29 before
  // the next one-byte result.
  expect_call(c.call(bytes("41 0E 50 51 0F 41")), "61 28 70 71 29 61", 0, 0, 0);
  // Without target shifts the mode still changes.
  Converter quiet = make(table);
  shifts(quiet, 1, 0);
  expect_call(quiet.call(bytes("41 0E 50 51")), "61 70 71", 0, 0, 0);
  EXPECT_EQ(quiet.handle().shiftState, 2);
  EXPECT_EQ(quiet.handle().charWidth, 2);
  // The reader's mode carries over; a lone byte in two-byte mode is cut.
  expect_call(quiet.call(bytes("50")), "", -1, kErrorTruncated, 1);
  expect_call(quiet.call(bytes("0F")), "", 0, 0, 0);
  EXPECT_EQ(quiet.handle().charWidth, 1);
  // Unknown pair: the two-byte policies.
  struct Case {
    // The pair 52 53 has no rule. Policy 4 writes the one-byte substitute and so needs 29 first, 5
    // writes A1 A2 and stays in two-byte mode, 2 drops the pair but counts it, and 3 stops and
    // keeps the output so far.
    int32_t policy;
    const char* output;
    int32_t result, error;
    uint32_t stop;
  };
  const Case cases[] = {
      {4, "28 70 71 29 2A", 1, 0, 0}, {2, "28 70 71", 1, 0, 0},
      {3, "28 70 71", -1, kErrorInvalid, 2}, {5, "28 70 71 A1 A2", 1, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.policy);
    Converter p = make(table);
    shifts(p, 1, 1);
    p.options().substitutionPolicy = k.policy;
    p.options().doubleSubstitute[0] = 0xA1;
    p.options().doubleSubstitute[1] = 0xA2;
    expect_call(p.call(bytes("0E 50 51 52 53")), k.output, k.result, k.error, k.stop);
  }
}

TEST_F(TableDrivenTest, ResultKindsAndRoom) {
  ExtensionTableBuilder builder;
  builder.add({1, {0x41, 0, 0}, 3, {0x41, 0x42, 0x00}});
  builder.add({1, {0x42, 0, 0}, 6, {0, 0, 0}});
  builder.add({1, {0x43, 0, 0}, 7, {0, 0, 0}});
  builder.add({1, {0x44, 0, 0}, 9, {0, 0, 0}});
  builder.add({4, {0x50, 0x51, 0}, 5, {1, 2, 3}});
  const ExtensionTable& table = builder.build();
  struct Case {
    const char* input;
    size_t room;
    const char* output;
    int32_t result, error;
    uint32_t stop;
  };
  // When room runs out, the stop length is the number of output bytes needed, so 41 with one free
  // byte gives 2. For a refused or unusable result it is the source length. Code 7 writes nothing
  // and goes on, which lets 43 42 reach the refusal of 42.
  const Case cases[] = {
      {"41", 16, "41 42", 0, 0, 0},      {"41", 1, "", -1, kErrorNoRoom, 2},
      {"43 42", 16, "", -1, kErrorRefused, 1}, {"44", 16, "", -1, kErrorBadResult, 1},
      {"50 51", 16, "01 02 03", 0, 0, 0}, {"50 51", 2, "", -1, kErrorNoRoom, 3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.input);
    Converter c = make(table);
    expect_call(c.call(bytes(k.input), k.room), k.output, k.result, k.error, k.stop);
  }
}

TEST_F(TableDrivenTest, WithoutSourceShiftsTheModeFollowsTheCharacters) {
  ExtensionTableBuilder builder;
  builder.add({1, {0x41, 0, 0}, 1, {0x61, 0, 0}});
  builder.add({4, {0x50, 0x51, 0}, 4, {0x70, 0x71, 0}});
  const ExtensionTable& table = builder.build();
  Converter c = make(table);
  // 0x50 has no single-byte entry: retried as a pair. 0x5A has neither and
  // is replaced once; the reader ends in single-byte mode.
  expect_call(c.call(bytes("41 50 51 41 5A")), "61 70 71 61 2A", 1, 0, 0);
  EXPECT_EQ(c.handle().charWidth, 1);
  // The pair 5A 41 has no rule either, but one byte is replaced and 41 is then looked up alone.
  expect_call(c.call(bytes("5A 41")), "2A 61", 1, 0, 0);
  // The last byte has no partner for the retry, and the stop is reported as invalid, not as
  // truncated like a lone byte in shifted two-byte mode.
  c.options().substitutionPolicy = 3;
  expect_call(c.call(bytes("5A")), "", -1, kErrorInvalid, 1);
}

TEST_F(TableDrivenTest, EucLikeSourceWithShiftedKinds) {
  ExtensionTableBuilder builder;
  builder.add({1, {0x41, 0, 0}, 1, {0x61, 0, 0}});
  builder.add({3, {0xB1, 0xB1, 0}, 1, {0x62, 0, 0}});
  builder.add({4, {0xB0, 0xA1, 0}, 4, {0x70, 0x71, 0}});
  // The leading 0 in the key is not compared: the input 8F A1 A2 matches it.
  builder.add({5, {0, 0xA1, 0xA2}, 4, {0x72, 0x73, 0}});
  const ExtensionTable& table = builder.build();
  Converter c = make(table, '!');
  expect_call(c.call(bytes("8F A1 A2 8E B1 B0 A1 41")), "72 73 62 70 71 61", 0, 0, 0);
  // 8E as the last byte finds no kana: replaced once.
  expect_call(c.call(bytes("41 8E")), "61 2A", 1, 0, 0);
  // Without "!" neither SS2 nor SS3 is looked at.
  Converter plain = make(table);
  // Here 8E and B1 are two unknown single bytes, hence two substitutes.
  expect_call(plain.call(bytes("8E B1")), "2A 2A", 2, 0, 0);
}

// A table built from glibc's EUC-JP (every JIS X 0208 and JIS X 0212
// character, every kana, ASCII) maps EUC-JP text into itself.
TEST_F(TableDrivenTest, EucJpTableFromGlibcConvertsEucJpIntoItself) {
  platform::os::CharsetConverter to_utf32("UTF-32LE", "EUC-JP");
  auto valid = [&to_utf32](const std::string& ch) {
    // Clears what a rejected character may have left, so each probe is judged alone.
    to_utf32.reset();
    return to_utf32.convert_all(ch).has_value();
  };
  ExtensionTableBuilder builder;
  std::string text;
  size_t pairs = 0, triples = 0;
  for (int b = 0x20; b < 0x7F; ++b) {
    builder.add({1, {static_cast<uint8_t>(b), 0, 0}, 1, {static_cast<uint8_t>(b), 0, 0}});
    text.push_back(static_cast<char>(b));
  }
  for (int k = 0xA1; k <= 0xDF; ++k) {
    const uint8_t kana = static_cast<uint8_t>(k);
    // The key is the kana without 8E, so the result has to put 8E back.
    builder.add({3, {kana, kana, 0}, 4, {0x8E, kana, 0}});
    text += {'\x8e', static_cast<char>(k)};
  }
  for (int b1 = 0xA1; b1 <= 0xFE; ++b1) {
    for (int b2 = 0xA1; b2 <= 0xFE; ++b2) {
      const uint8_t k1 = static_cast<uint8_t>(b1), k2 = static_cast<uint8_t>(b2);
      const std::string pair{static_cast<char>(b1), static_cast<char>(b2)};
      if (valid(pair)) {
        builder.add({4, {k1, k2, 0}, 4, {k1, k2, 0}});
        text += pair;
        ++pairs;
      }
      if (valid("\x8f" + pair)) {
        builder.add({5, {0x8F, k1, k2}, 5, {0x8F, k1, k2}});
        text += "\x8f" + pair;
        ++triples;
      }
    }
  }
  // Without these lower bounds, a charset that rejected every probe would leave ASCII and kana,
  // and the round trip would still pass.
  EXPECT_GT(pairs, 6800u);
  EXPECT_GT(triples, 5800u);
  const ExtensionTable& table = builder.build();
  Converter c = make(table, '!');
  c.options().substitutionPolicy = 3;  // anything unknown would stop
  CallResult r = c.convert_all(text);
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.consumed, text.size());
  // EXPECT_EQ would print both strings on a mismatch, and the text is more than 31,000 bytes long.
  EXPECT_TRUE(r.output == text);
  // A byte glibc does not know in EUC-JP stops under policy 3.
  expect_call(c.call(bytes("41 8F A1 A1")), "41", -1, kErrorInvalid, 1);
}

}  // namespace
}  // namespace codeconv::testing
