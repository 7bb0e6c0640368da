// The extended forms: extension tables, their lookups and results, and the
// substitution policies.
#include <gtest/gtest.h>

#include <vector>

#include "forms/aux/codeconv/tests/converter_harness.h"
#include "outside/iconvbridge/extension_builder.h"

namespace codeconv::testing {
namespace {

using iconvbridge::ExtensionRule;
using iconvbridge::ExtensionTableBuilder;

struct Pair {
  const char* plain;
  const char* extended;
  CodeSet from, to;
  const char* input;
};

TEST(ExtendedFormsTest, WithoutTableAndPolicyZeroTheyConvertLikeThePlainForms) {
  const Pair pairs[] = {
      {"joqbj7uj", "joqej7uj", CodeSet::kJis7, CodeSet::kEuc, "41 0E 31 1B 24 42 30 21 1B 28 42 42"},
      {"joqbujj7", "joqeujj7", CodeSet::kEuc, CodeSet::kJis7, "41 8E B1 A4 A2 8F A2 AF 41"},
      {"joqbujji", "joqeujji", CodeSet::kEuc, CodeSet::kJisEsc, "8E B1 A4 A2 8F A2 AF"},
      {"joqbsjj8", "joqesjj8", CodeSet::kShiftJis, CodeSet::kJis8, "B1 88 9F F0 40 41"},
      {"joqbj8sj", "joqej8sj", CodeSet::kJis8, CodeSet::kShiftJis, "B1 1B 24 42 30 21 1B 28 4A 41"},
      {"joqbji1b", "joqeji1b", CodeSet::kJisEsc, CodeSet::kAscii, "1B 28 49 31 1B 24 42 30 21 41"},
      {"joqb1bji", "joqe1bji", CodeSet::kJisRoman, CodeSet::kJisEsc, "B1 41 B2"},
  };
  for (const Pair& p : pairs) {
    SCOPED_TRACE(p.extended);
    Converter plain(p.plain, p.from, p.to);
    Converter extended(p.extended, p.from, p.to);
    CallResult a = plain.call(bytes(p.input));
    CallResult b = extended.call(bytes(p.input));
    EXPECT_EQ(hex(a.output), hex(b.output));
    EXPECT_EQ(a.result, b.result);
  }
}

TEST(ExtendedFormsTest, TableComesFromTheOptionsOrTheLink) {
  ExtensionTableBuilder in_options, in_link;
  in_options.add({1, {0x41, 0, 0}, 1, {0x61, 0, 0}});
  in_link.add({1, {0x41, 0, 0}, 1, {0x7A, 0, 0}});
  const ExtensionTable& options_table = in_options.build();
  const ExtensionTable& link_table = in_link.build();

  struct Choice {
    int32_t use, use_alt;
    uint8_t link_enabled;
    const char* output;
  };
  const Choice choices[] = {
      {1, 0, 1, "61"}, {2, 0, 0, "61"}, {0, 1, 0, "61"}, {0, 2, 1, "61"},
      {0, 0, 1, "7A"}, {3, 0, 1, "7A"}, {0, 0, 0, "41"}, {3, 3, 0, "41"},
  };
  for (const Choice& choice : choices) {
    SCOPED_TRACE(::testing::Message() << choice.use << " " << choice.use_alt << " " << int(choice.link_enabled));
    Converter c("joqeujj8", CodeSet::kEuc, CodeSet::kJis8);
    c.options().extensionTable = &options_table;
    c.options().extensionUse = choice.use;
    c.options().extensionUseAlt = choice.use_alt;
    c.link().table = &link_table;
    c.link().enabled = choice.link_enabled;
    EXPECT_EQ(hex(c.call("A").output), choice.output);
  }
}

struct ResultCase {
  const char* entry;
  CodeSet from, to;
  ExtensionRule rule;
  const char* input;
  const char* output;
  int32_t error;  // 0: converts
};

TEST(ExtendedFormsTest, TableResultsAreWrittenByTheTargetsRules) {
  const ResultCase cases[] = {
      // Kana results: SS2 and its byte in EUC, the kana state in 7-bit JIS,
      // a single byte in 8-bit JIS.
      {"joqej8uj", CodeSet::kJis8, CodeSet::kEuc, {1, {0x41}, 3, {0x8E, 0xB3}}, "41", "8E B3", 0},
      {"joqeujj7", CodeSet::kEuc, CodeSet::kJis7, {1, {0x41}, 3, {0x33}}, "41 42", "0E 33 0F 42", 0},
      {"joqeujji", CodeSet::kEuc, CodeSet::kJisEsc, {1, {0x41}, 3, {0x33}}, "41", "1B 28 49 33", 0},
      {"joqeujj8", CodeSet::kEuc, CodeSet::kJis8, {1, {0x41}, 3, {0xB3}}, "A4 A2 41", "1B 24 42 24 22 1B 28 4A B3", 0},
      // Two- and three-byte results.
      {"joqeujj7", CodeSet::kEuc, CodeSet::kJis7, {4, {0xA4, 0xA2}, 4, {0x7F, 0x21}}, "A4 A2", "1B 24 42 7F 21", 0},
      {"joqej7uj", CodeSet::kJis7, CodeSet::kEuc, {4, {0x30, 0x21}, 5, {0x8F, 0xA1, 0xA1}}, "1B 24 42 30 21", "8F A1 A1", 0},
      {"joqeujj7", CodeSet::kEuc, CodeSet::kJis7, {1, {0x41}, 5, {1, 2, 3}}, "42 41", "42", kErrorBadResult},
      {"joqesjj7", CodeSet::kShiftJis, CodeSet::kJis7, {4, {0x88, 0x9F}, 5, {1, 2, 3}}, "88 9F", "", kErrorBadResult},
      {"joqej7sj", CodeSet::kJis7, CodeSet::kShiftJis, {4, {0x30, 0x21}, 4, {0xF0, 0x40}}, "1B 24 42 30 21", "F0 40", 0},
      {"joqej81b", CodeSet::kJis8, CodeSet::kAscii, {4, {0x30, 0x21}, 4, {1, 2}}, "1B 24 42 30 21", "", kErrorBadResult},
      {"joqej81b", CodeSet::kJis8, CodeSet::kAscii, {1, {0xB1}, 1, {0x5F}}, "B1", "5F", 0},
      // Refuse, delete and unknown kinds.
      {"joqeujj8", CodeSet::kEuc, CodeSet::kJis8, {1, {0x41}, 6, {}}, "42 41", "42", kErrorRefused},
      {"joqeujj8", CodeSet::kEuc, CodeSet::kJis8, {1, {0x41}, 7, {}}, "42 41 43", "42 43", 0},
      {"joqeujj8", CodeSet::kEuc, CodeSet::kJis8, {1, {0x41}, 0, {}}, "41", "", kErrorBadResult},
      {"joqeujj8", CodeSet::kEuc, CodeSet::kJis8, {1, {0x41}, 8, {}}, "41", "", kErrorBadResult},
      // EUC kana keys are the byte after SS2, SS3 keys the two after SS3.
      {"joqeujj8", CodeSet::kEuc, CodeSet::kJis8, {3, {0xB1, 0xB1}, 1, {0x2A}}, "8E B1 8E B2", "2A B2", 0},
      {"joqeujj7", CodeSet::kEuc, CodeSet::kJis7, {5, {0, 0xA2, 0xAF}, 4, {0x22, 0x32}}, "8F A2 AF", "1B 24 42 22 32", 0},
  };
  for (const ResultCase& t : cases) {
    SCOPED_TRACE(std::string(t.entry) + " " + t.input);
    ExtensionTableBuilder builder;
    builder.add(t.rule);
    const ExtensionTable& table = builder.build();
    Converter c(t.entry, t.from, t.to);
    c.options().extensionTable = &table;
    c.options().extensionUse = 1;
    CallResult r = c.call(bytes(t.input));
    EXPECT_EQ(hex(r.output), t.output);
    // Table results are never counted.
    EXPECT_EQ(r.result, t.error == 0 ? 0 : -1);
    if (t.error != 0) {
      EXPECT_EQ(r.error, t.error);
      EXPECT_EQ(r.consumed + r.stop_length, bytes(t.input).size());
    }
  }
}

TEST(ExtendedFormsTest, TwoByteLookupSearchesTheGroupOfTheFirstByte) {
  ExtensionTableBuilder builder;
  // Several groups; the last first byte present ends its group at the end
  // of the kind.
  for (uint8_t lead : {0x30, 0x31, 0x74}) {
    for (uint8_t trail : {0x21, 0x30, 0x41, 0x50, 0x7E}) {
      builder.add({4, {lead, trail}, 1, {static_cast<uint8_t>(trail == 0x21 ? 'a' : 'b')}});
    }
  }
  builder.add({1, {0x41}, 1, {'s'}});  // another kind before the pairs
  const ExtensionTable& table = builder.build();
  Converter c("joqej7uj", CodeSet::kJis7, CodeSet::kEuc);
  c.options().extensionTable = &table;
  c.options().extensionUse = 1;
  // Found: first, middle and last of a group, also in the last group.
  // Missing: between keys, and a first byte without a group.
  CallResult r = c.call(bytes("1B 24 42 30 21 30 7E 31 41 74 21 74 7E 74 22 32 21 1B 28 42 41"));
  EXPECT_EQ(hex(r.output), "61 62 62 61 62 F4 A2 B2 A1 73");
  EXPECT_EQ(r.result, 0);
}

struct PolicyCase {
  int32_t policy;
  int8_t kind;
  const char* euc;
  const char* jis7;
  int32_t result;
};

TEST(ExtendedFormsTest, SubstitutionPolicies) {
  // 0x41 has no mapping; SS3 characters have no JIS form.
  const PolicyCase cases[] = {
      {1, 0, "41 8F A2 AF", "2A 2A", 2},
      {1, 3, "41", "0E 31", 1},                       // a kana substitute in the kana state
      {2, 0, "41 42 8F A2 AF", "42", 2},              // dropped and counted
      {3, 0, "42 41", "42", -1},
      {4, 3, "41", "3F", 1},                          // substituteKind is not for 7-bit JIS here
      {0, 0, "41", "3F", 1},
      {9, 0, "41", "3F", 1},
      {5, 0, "41 8F A2 AF 42", "2A 1B 24 42 22 2E 1B 28 42 42", 2},
  };
  for (const PolicyCase& t : cases) {
    SCOPED_TRACE(::testing::Message() << "policy " << t.policy << " " << t.euc);
    Converter c("joqeujj7", CodeSet::kEuc, CodeSet::kJis7);
    c.tables().byte_map[0x41] = kNoMapping;
    c.options().substitutionPolicy = t.policy;
    c.options().substituteChar = t.kind == 3 ? 0xB1 : '*';
    c.options().substituteKind = t.kind;
    c.options().doubleSubstitute[0] = 0x22;
    c.options().doubleSubstitute[1] = 0x2E;
    CallResult r = c.call(bytes(t.euc));
    EXPECT_EQ(hex(r.output), t.jis7);
    EXPECT_EQ(r.result, t.result);
    if (t.result < 0) {
      EXPECT_EQ(r.error, kErrorRefused);
      EXPECT_EQ(r.stop_length, 1u);
    }
  }
}

TEST(ExtendedFormsTest, KanaSubstitutesInEuc) {
  Converter c("joqej8uj", CodeSet::kJis8, CodeSet::kEuc);
  c.tables().byte_map[0x41] = kNoMapping;
  c.options().substituteKind = 3;
  c.handle().substituteByte = 0xA5;
  c.options().substitutionPolicy = 4;
  EXPECT_EQ(hex(c.call("A").output), "8E A5");
  c.options().substitutionPolicy = 1;
  c.options().substituteChar = 0xB1;
  EXPECT_EQ(hex(c.call("A").output), "8E B1");
}

TEST(ExtendedFormsTest, PolicyFiveWritesASingleSubstituteForOneByteTargets) {
  Converter c("joqej71b", CodeSet::kJis7, CodeSet::kAscii);
  c.options().substitutionPolicy = 5;
  c.options().substituteChar = '#';
  c.options().doubleSubstitute[0] = 0x22;
  c.options().doubleSubstitute[1] = 0x2E;
  CallResult r = c.call(bytes("1B 24 42 30 21 1B 28 42 41"));
  EXPECT_EQ(hex(r.output), "23 41");
  EXPECT_EQ(r.result, 1);
}

}  // namespace
}  // namespace codeconv::testing
