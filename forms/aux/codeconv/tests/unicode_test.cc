// codeconv9: UCS-2, UTF-8 and the UCS-2 byte orders.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "forms/aux/codeconv/tests/converter_harness.h"

namespace codeconv::testing {
namespace {

struct UnicodeCase {
  const char* entry;
  bool little;  // variantByte / targetVariantByte 0x34
  const char* input;
  size_t room;
  const char* output;
  int32_t error;
  uint32_t stop_length;
};

TEST(UnicodeTest, ConvertsExactlyOrStops) {
  const UnicodeCase cases[] = {
      {"joqbunu8", false, "00 41 00 E9 30 42", 64, "41 C3 A9 E3 81 82", 0, 0},
      {"joqbunu8", true, "41 00 E9 00 42 30", 64, "41 C3 A9 E3 81 82", 0, 0},
      // Byte order marks are dropped wherever they stand.
      {"joqbunu8", false, "FE FF 00 41 FE FF", 64, "41", 0, 0},
      {"joqbunu8", true, "FF FE 41 00", 64, "41", 0, 0},
      // Surrogates are written one by one.
      {"joqbunu8", false, "D8 3D DE 00", 64, "ED A0 BD ED B8 80", 0, 0},
      {"joqbunu8", false, "FF FE 07 FF", 64, "EF BF BE DF BF", 0, 0},
      {"joqbunu8", false, "00 41 30", 64, "41", kErrorTruncated, 1},
      {"joqbunu8", false, "00 41 30 42", 3, "41", kErrorNoRoom, 3},
      {"joqbunu8", false, "00 E9", 1, "", kErrorNoRoom, 2},
      {"joqbunu8", false, "00 41", 0, "", kErrorNoRoom, 1},
      {"joqbu8un", false, "41 C3 A9 E3 81 82", 64, "00 41 00 E9 30 42", 0, 0},
      {"joqbu8un", true, "41 C3 A9 E3 81 82", 64, "41 00 E9 00 42 30", 0, 0},
      {"joqbu8un", false, "ED A0 BD ED B8 80", 64, "D8 3D DE 00", 0, 0},
      {"joqbu8un", false, "EF BB BF", 64, "FE FF", 0, 0},
      {"joqbu8un", false, "41 F0 9F 98 80", 64, "00 41", kErrorInvalid, 1},
      {"joqbu8un", false, "C0 80", 64, "", kErrorInvalid, 1},
      {"joqbu8un", false, "C1 BF", 64, "", kErrorInvalid, 1},
      {"joqbu8un", false, "E0 80 80", 64, "", kErrorInvalid, 1},
      {"joqbu8un", false, "E0 9F BF", 64, "", kErrorInvalid, 1},
      {"joqbu8un", false, "80", 64, "", kErrorInvalid, 1},
      {"joqbu8un", false, "C3 41", 64, "", kErrorInvalid, 1},
      {"joqbu8un", false, "E3 81 41", 64, "", kErrorInvalid, 1},
      {"joqbu8un", false, "FF", 64, "", kErrorInvalid, 1},
      // Cut-off sequences are reported before their bytes are examined.
      {"joqbu8un", false, "41 E3 81", 64, "00 41", kErrorTruncated, 2},
      {"joqbu8un", false, "E3 41", 64, "", kErrorTruncated, 2},
      {"joqbu8un", false, "C3", 64, "", kErrorTruncated, 1},
      {"joqbu8un", false, "41", 1, "", kErrorNoRoom, 2},
      {"joqbunul", false, "30 42 FE FF D8 3D", 64, "42 30 FF FE 3D D8", 0, 0},
      {"joqbulun", false, "42 30 41", 64, "30 42", kErrorTruncated, 1},
      {"joqbulun", false, "42 30", 1, "", kErrorNoRoom, 2},
  };
  for (const UnicodeCase& t : cases) {
    SCOPED_TRACE(std::string(t.entry) + " " + t.input);
    Converter c(t.entry, CodeSet::kUcs2, CodeSet::kUtf8);
    c.handle().variantByte = c.handle().targetVariantByte = t.little ? 0x34 : 0x00;
    c.handle().substitutionCount = 7;
    CallResult r = c.call(bytes(t.input), t.room);
    expect_call(r, t.output, t.error == 0 ? 0 : -1, t.error, t.stop_length);
    EXPECT_EQ(c.handle().substitutionCount, 0u);
  }
}

// Long UTF-8 text is decoded many bytes at a time: a bad sequence, the end
// of the input or of the output must stop the call exactly where the
// character-by-character rules do, wherever it falls among the bytes taken
// together.
struct LongText {
  std::string utf8;
  std::string big;     // the same text in big-endian UCS-2
  std::string little;  // and little-endian
  std::vector<size_t> starts;  // byte offset of every character, then the end
};

// Characters of every length, the edges of each length's range among them:
// U+0000, U+007F, U+0080, U+07FF, U+0800, a surrogate, U+FEFF, U+FFFF.
LongText long_text(size_t characters) {
  static const char* const kForms[][2] = {
      {"41", "00 41"},       {"E3 81 82", "30 42"}, {"C3 A9", "00 E9"},    {"E6 BC A2", "6F 22"},
      {"00", "00 00"},       {"7F", "00 7F"},       {"C2 80", "00 80"},    {"DF BF", "07 FF"},
      {"E0 A0 80", "08 00"}, {"ED A0 BD", "D8 3D"}, {"EF BB BF", "FE FF"}, {"EF BF BF", "FF FF"},
      {"E3 83 B3", "30 F3"}, {"0D", "00 0D"},       {"E4 B8 80", "4E 00"},
  };
  LongText t;
  for (size_t i = 0; i < characters; ++i) {
    // Not a plain cycle, so that lengths meet the window edges in many ways.
    const auto& form = kForms[(i * 7 + i / 13) % std::size(kForms)];
    t.starts.push_back(t.utf8.size());
    t.utf8 += bytes(form[0]);
    const std::string unit = bytes(form[1]);
    t.big += unit;
    t.little += {unit[1], unit[0]};
  }
  t.starts.push_back(t.utf8.size());
  return t;
}

TEST(UnicodeTest, LongUtf8TextStopsWhereEachCharacterWould) {
  const LongText text = long_text(400);
  for (bool little : {false, true}) {
    Converter c("joqbu8un", CodeSet::kUtf8, CodeSet::kUcs2);
    c.handle().targetVariantByte = little ? 0x34 : 0x00;
    const std::string& units = little ? text.little : text.big;
    CallResult whole = c.call(text.utf8, units.size());
    EXPECT_EQ(whole.result, 0);
    EXPECT_TRUE(whole.output == units);

    struct Bad {
      const char* form;
      int32_t error;
    };
    const Bad bad[] = {
        {"C0 80", kErrorInvalid},    {"C1 BF", kErrorInvalid},    {"E0 80 80", kErrorInvalid},
        {"E0 9F BF", kErrorInvalid}, {"F0 9F 98 80", kErrorInvalid}, {"80", kErrorInvalid},
        {"BF", kErrorInvalid},       {"C3 41", kErrorInvalid},    {"E3 41 81", kErrorInvalid},
        {"E3 81 41", kErrorInvalid}, {"E3 81 E3", kErrorInvalid}, {"FF", kErrorInvalid},
        {"F8", kErrorInvalid},
    };
    for (size_t n = 0; n < 150; ++n) {
      const size_t at = text.starts[n];
      for (const Bad& b : bad) {
        SCOPED_TRACE(std::string(b.form) + " after " + std::to_string(n));
        // Good text follows the bad sequence, in the same stretch of bytes.
        CallResult r = c.call(text.utf8.substr(0, at) + bytes(b.form) + text.utf8, 4 * text.utf8.size());
        EXPECT_EQ(r.result, -1);
        EXPECT_EQ(r.error, b.error);
        EXPECT_EQ(r.stop_length, 1u);
        EXPECT_EQ(r.consumed, at);
        EXPECT_TRUE(r.output == units.substr(0, 2 * n));
      }
      // The input ends inside a sequence.
      for (const char* cut : {"E3", "E3 81", "C3"}) {
        CallResult r = c.call(text.utf8.substr(0, at) + bytes(cut), 4 * text.utf8.size());
        EXPECT_EQ(r.error, kErrorTruncated);
        EXPECT_EQ(r.stop_length, bytes(cut).size());
        EXPECT_EQ(r.consumed, at);
      }
      // The output ends: n characters fit, one more byte makes no difference.
      for (size_t spare : {0, 1}) {
        CallResult r = c.call(text.utf8, 2 * n + spare);
        EXPECT_EQ(r.result, -1);
        EXPECT_EQ(r.error, kErrorNoRoom);
        EXPECT_EQ(r.stop_length, 2u);
        EXPECT_EQ(r.consumed, at);
        EXPECT_TRUE(r.output == units.substr(0, 2 * n));
      }
    }
  }
}

}  // namespace
}  // namespace codeconv::testing
