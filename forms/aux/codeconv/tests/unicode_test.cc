// codeconv9: UCS-2, UTF-8 and the UCS-2 byte orders.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace codeconv::testing
