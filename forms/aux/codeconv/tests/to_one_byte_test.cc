// codeconv5 and codeconv8: EUC and Shift-JIS to a one-byte code set.
#include <gtest/gtest.h>

#include "forms/aux/codeconv/tests/converter_harness.h"
#include "outside/iconvbridge/extension_builder.h"

namespace codeconv::testing {
namespace {

// Rows for the converters that read EUC or Shift-JIS and write JIS roman. A character without a
// one-byte form becomes one substitute and adds one to result, whatever its source length. stop is
// the number of source bytes of the character at fault, or as many as were present when it is cut:
// 8F A2 gives 2.
struct ToOneByteCase {
  const char* entry;
  const char* input;
  size_t room;
  const char* output;
  int32_t result, error;
  uint32_t stop;
};

// Builds a converter per row, so rows cannot influence each other, and sets ss3_allowed before the
// call.
void run_cases(const ToOneByteCase* begin, const ToOneByteCase* end, int32_t ss3_allowed) {
  for (const ToOneByteCase* k = begin; k != end; ++k) {
    SCOPED_TRACE(std::string(k->entry) + " " + k->input);
    // The entry name carries the source: uj is EUC, and the other names used here are Shift-JIS.
    const bool euc = std::string_view(k->entry).find("uj") != std::string_view::npos;
    Converter c(k->entry, euc ? CodeSet::kEuc : CodeSet::kShiftJis, CodeSet::kJisRoman);
    c.tables().code_set_info.ss3Allowed = ss3_allowed;
    expect_call(c.call(bytes(k->input), k->room), k->output, k->result, k->error, k->stop);
  }
}

TEST(ToOneByteTest, CharactersAndTheirStops) {
  const ToOneByteCase cases[] = {
      {"joqbuj1b", "A4 A2", 16, "3F", 1, 0, 0},
      {"joqbuj1b", "41 A4", 16, "41", -1, kErrorTruncated, 1},
      {"joqbuj1b", "8E B1 41", 16, "B1 41", 0, 0, 0},
      {"joqbuj1b", "8E 41", 16, "", -1, kErrorInvalid, 2},
      {"joqbuj1b", "8E", 16, "", -1, kErrorTruncated, 1},
      // The plain form takes any second byte; the extended one tests it.
      {"joqbuj1b", "A4 41", 16, "3F", 1, 0, 0},
      {"joqeuj1b", "A4 41", 16, "", -1, kErrorInvalid, 2},
      {"joqbuj1b", "8F A2 AF 41", 16, "3F 41", 1, 0, 0},
      {"joqbuj1b", "8F 41 42", 16, "3F", 1, 0, 0},
      {"joqeuj1b", "8F 41 A2", 16, "", -1, kErrorInvalid, 3},
      {"joqbuj1b", "8F A2", 16, "", -1, kErrorTruncated, 2},
      {"joqbsj1b", "82 A0", 16, "3F", 1, 0, 0},
      {"joqbsj1b", "82 7F", 16, "", -1, kErrorInvalid, 2},
      {"joqesj1b", "82 7F", 16, "", -1, kErrorInvalid, 2},
      {"joqbsj1b", "B1 F0 40", 16, "B1 3F", 1, 0, 0},
      {"joqbsj1b", "82", 16, "", -1, kErrorTruncated, 1},
      {"joqbsj1b", "80", 16, "", -1, kErrorInvalid, 1},
      // One free byte: a two-byte character converts, the next one stops.
      {"joqbsj1b", "82 A0 82 A1", 1, "3F", -1, kErrorNoRoom, 2},
      {"joqbuj1b", "A4 A2 8F A2 AF", 1, "3F", -1, kErrorNoRoom, 3},
  };
  run_cases(std::begin(cases), std::end(cases), 1);
  // With SS3 off, 8F is a bad byte by itself, so the stop length is 1 and not 3.
  const ToOneByteCase no_ss3[] = {
      {"joqbuj1b", "8F A2 AF", 16, "", -1, kErrorInvalid, 1},
      {"joqeuj1b", "41 8F A2 AF", 16, "41", -1, kErrorInvalid, 1},
  };
  run_cases(std::begin(no_ss3), std::end(no_ss3), 0);
}

TEST(ToOneByteTest, ExtendedLookupsAndPolicies) {
  iconvbridge::ExtensionTableBuilder builder;
  builder.add({4, {0xA4, 0xA2, 0}, 1, {0x61, 0, 0}});
  // Two result bytes cannot go into a one-byte target, so A4 A4 stops with its source length 2.
  builder.add({4, {0xA4, 0xA4, 0}, 4, {0x30, 0x21, 0}});
  builder.add({4, {0x82, 0xA0, 0}, 1, {0x62, 0, 0}});
  // Code 7 produces nothing and is not counted: in 82 A0 82 A2 82 A1 the result 1 comes from the
  // last pair.
  builder.add({4, {0x82, 0xA2, 0}, 7, {0, 0, 0}});
  builder.add({5, {0, 0xA2, 0xAF}, 2, {0x63, 0, 0}});
  builder.add({3, {0xB1, 0xB1, 0}, 3, {0x64, 0, 0}});  // indexed and matched by the byte after SS2
  const ExtensionTable& table = builder.build();
  struct Case {
    const char* entry;
    const char* input;
    int32_t policy;
    const char* output;
    int32_t result, error;
    uint32_t stop;
  };
  // Policy 4 writes 3F and ignores substituteChar, while 1 and 5 write the '*'. 2 drops the
  // character but counts it, and 3 stops with the source length.
  const Case cases[] = {
      {"joqeuj1b", "A4 A2 A4 A3", 4, "61 3F", 1, 0, 0},
      {"joqeuj1b", "41 A4 A4", 4, "41", -1, kErrorBadResult, 2},
      {"joqeuj1b", "8F A2 AF 8E B1", 4, "63 64", 0, 0, 0},
      {"joqesj1b", "82 A0 82 A2 82 A1", 1, "62 2A", 1, 0, 0},
      {"joqesj1b", "82 A1", 2, "", 1, 0, 0},
      {"joqesj1b", "82 A1", 3, "", -1, kErrorRefused, 2},
      {"joqeuj1b", "8F A2 A1", 3, "", -1, kErrorRefused, 3},
      {"joqeuj1b", "8F A2 A1", 5, "2A", 1, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.entry) + " " + k.input);
    const bool euc = std::string_view(k.entry).find("uj") != std::string_view::npos;
    Converter c(k.entry, euc ? CodeSet::kEuc : CodeSet::kShiftJis, CodeSet::kJisRoman);
    c.options().extensionTable = &table;
    // The table is consulted with the value 2 here; without a lookup A4 A2 would give 3F and not
    // 61.
    c.options().extensionUse = 2;
    c.options().substitutionPolicy = k.policy;
    c.options().substituteChar = '*';
    expect_call(c.call(bytes(k.input)), k.output, k.result, k.error, k.stop);
  }
}

}  // namespace
}  // namespace codeconv::testing
