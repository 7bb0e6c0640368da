// A mutation run over the converters of codeconv4 to codeconv8: random
// source bytes, class tables with classes outside every reader's contract,
// byte maps, YMK control sequences of any length, shift states left by
// earlier calls, policies and control modes. Every call returns a count or
// -1 with one of the documented codes, and the cursors stay inside the
// caller's buffers (the sanitizers watch every write).
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include "forms/aux/codeconv/tests/converter_harness.h"
#include "outside/iconvbridge/extension_builder.h"

namespace codeconv::testing {
namespace {

// Each subject gets one converter that lives through 300 rounds of changed tables, options, state
// and input. The checks do not predict the output; they hold the limits a call must respect: no
// more output than room, the whole input consumed on success, a known code on failure.
struct Subject {
  const char* entry;
  CodeSet from, to;
};

TEST(MutationTest, EveryCallEndsWithACountOrADocumentedCode) {
  const Subject subjects[] = {
      {"joqb1b1b", CodeSet::kJisRoman, CodeSet::kAscii}, {"joqe1b1b", CodeSet::kJisRoman, CodeSet::kAscii},
      {"joqe1bsj", CodeSet::kJisRoman, CodeSet::kShiftJis}, {"joqe1bj8", CodeSet::kJisRoman, CodeSet::kJis8},
      {"joqe1bqy", CodeSet::kJisRoman, CodeSet::kYmk},   {"joqb1buj", CodeSet::kJisRoman, CodeSet::kEuc},
      {"joqe1buj", CodeSet::kJisRoman, CodeSet::kEuc},   {"joqbuj1b", CodeSet::kEuc, CodeSet::kJisRoman},
      {"joqeuj1b", CodeSet::kEuc, CodeSet::kJisRoman},   {"joqbusus", CodeSet::kAscii, CodeSet::kAscii},
      {"joqeusus", CodeSet::kAscii, CodeSet::kAscii},    {"joqbqy1b", CodeSet::kYmk, CodeSet::kJisRoman},
      {"joqeqy1b", CodeSet::kYmk, CodeSet::kJisRoman},   {"joqbsj1b", CodeSet::kShiftJis, CodeSet::kJisRoman},
      {"joqesj1b", CodeSet::kShiftJis, CodeSet::kJisRoman},
  };
  const std::set<int32_t> codes = {kErrorNoRoom, kErrorNotSupported, kErrorTruncated, kErrorInvalid,
                                   kErrorRefused, kErrorBadResult, kErrorNoTables};
  // The seed is fixed, so a failing round comes back on the next run. Adding or moving a draw
  // changes the values of the later ones.
  std::mt19937 random(82);
  auto byte = [&random] { return static_cast<uint8_t>(random()); };

  iconvbridge::ExtensionTableBuilder builder;
  for (int i = 0; i < 40; ++i) {
    // Kinds run from 1 to 5 and result codes from 0 to 8, so lookups also meet rules whose result
    // does not suit the target.
    const int kind = 1 + static_cast<int>(random() % 5);
    builder.add({kind, {byte(), byte(), byte()}, static_cast<uint8_t>(random() % 9),
                 {byte(), byte(), byte()}});
  }
  const ExtensionTable& table = builder.build();
  uint8_t pairs[256][2], results[256][2];
  for (auto* t : {&pairs, &results}) {
    // About a third of the entries start with zero; the rest are random.
    for (auto& code : *t) code[0] = random() % 3 == 0 ? 0 : byte(), code[1] = byte();
  }

  for (const Subject& s : subjects) {
    SCOPED_TRACE(s.entry);
    Converter c(s.entry, s.from, s.to);
    c.options().dbcsPairTable = pairs;
    c.options().dbcsResultTable = results;
    for (int round = 0; round < 300; ++round) {
      iconvbridge::PairTables& t = c.tables();
      // Eight draws per table change its slots in each round and are not undone, so the changes
      // build up over the rounds of a subject.
      for (int k = 0; k < 8; ++k) {
        t.classes[byte()] = static_cast<uint16_t>(random() % 10);
        t.kana_classes[byte()] = static_cast<uint16_t>(random() % 10);
        t.byte_map[byte()] = byte();
      }
      t.code_set_info.ss3Allowed = static_cast<int32_t>(random() % 2);
      t.code_set_info.sourceShifts = static_cast<uint8_t>(random() % 2);
      t.code_set_info.targetShifts = static_cast<uint8_t>(random() % 2);
      t.code_set_info.sourceSingleShift = byte();
      t.code_set_info.sourceDoubleShift = byte();
      ConversionOptions& o = c.options();
      o.extensionTable = random() % 4 == 0 ? nullptr : &table;
      o.extensionUse = static_cast<int32_t>(random() % 3);
      o.substitutionPolicy = static_cast<int32_t>(random() % 7);
      o.dbcsMode = static_cast<int32_t>(random() % 6);
      o.substituteChar = byte();
      o.doubleSubstitute[0] = byte();
      o.doubleSubstitute[1] = random() % 2 ? byte() : 0;
      c.handle().variantByte = random() % 2 ? 0x21 : 0;
      // About seven rounds in eight keep the state the previous call left. The others force one,
      // including values of shiftState and charWidth that need not belong together.
      if (random() % 8 == 0) {
        c.handle().shiftState = static_cast<int32_t>(random() % 6);
        c.handle().charWidth = static_cast<int32_t>(random() % 3);
        c.handle().dbcsShiftState = static_cast<int32_t>(random() % 2);
      }
      // Lengths run from 0 to 39, so empty input occurs as well.
      std::string input(random() % 40, '\0');
      for (char& ch : input) ch = static_cast<char>(random() % 3 == 0 ? 0x30 + random() % 3 : byte());
      // The explicit length 3 keeps the zero byte, where a plain C string would end.
      if (random() % 4 == 0) input += std::string("\x30\xfe\x00", 3) + static_cast<char>(byte());
      // From 0 to 47 bytes, so a call can run out of room at once or midway through.
      const size_t room = random() % 48;
      const CallResult r = c.call(input, room);
      // ASSERT ends the test here, since the later checks mean little once the output has passed
      // its bound.
      ASSERT_LE(r.output.size(), room);
      if (r.result >= 0) {
        EXPECT_EQ(r.consumed, input.size());
      } else {
        EXPECT_TRUE(codes.count(r.error)) << r.error;
      }
    }
  }
}

}  // namespace
}  // namespace codeconv::testing
