// Conversions between zoned, packed and external floating items.
#include <gtest/gtest.h>

#include "runtime/nucleus/datamanip/tests/nucleus_fixture.h"

using namespace nucleus_test;

namespace {

using Entry = int32_t (*)(const PROGRAM_CONTROL_AREA*, const DISPLAY_CONVERSION*);

struct Result {
  int32_t code;
  std::string item;
};

// Converts `source` (its shape in scale/digits/flags) into a target of
// `target_bytes` bytes, with a guard byte behind it.
Result convert(Entry entry, const Bytes& source, uint16_t source_scale, uint8_t source_digits,
               uint8_t source_flags, int target_bytes, int16_t target_scale, uint8_t target_digits,
               uint8_t target_flags, uint8_t code_set = kShiftJis) {
  Program program(code_set);
  Bytes target(target_bytes + 1, 0xEE);
  DISPLAY_CONVERSION block{source.data(), source_scale, source_digits, source_flags, 0,
                           target.data(), target_scale, target_digits, target_flags, 0};
  const int32_t code = entry(&program, &block);
  EXPECT_EQ(target.back(), 0xEE) << "written past the target";
  return {code, text(target.data(), target_bytes)};
}

// Floating targets: mantissa length n, fraction digits f, flags.
std::string to_floating(Entry entry, const Bytes& source, uint16_t scale, uint8_t digits, uint8_t source_flags,
                        uint8_t n, int16_t f, uint8_t flags, uint8_t code_set = kShiftJis) {
  const Result r = convert(entry, source, scale, digits, source_flags, n + 5, f, n, flags, code_set);
  EXPECT_EQ(r.code, 0);
  return r.item;
}

std::string zoned_to_floating(const std::string& zoned, uint16_t scale, uint8_t n, int16_t f, uint8_t flags) {
  return to_floating(QTR2EDEF, bytes(zoned), scale, static_cast<uint8_t>(zoned.size()), 0, n, f, flags);
}

std::string floating_to_floating(const std::string& source, uint8_t source_f, uint8_t source_flags, uint8_t n,
                                 int16_t f, uint8_t flags) {
  return to_floating(QTR2EFEF, bytes(source), source_f, static_cast<uint8_t>(source.size() - 5), source_flags, n,
                     f, flags);
}

}  // namespace

TEST(IntoExternalFloating, DocumentedExamples) {
  EXPECT_EQ(zoned_to_floating("12345", 2, 6, 4, EF_HAS_POINT), "+1.2345E+02");
  EXPECT_EQ(zoned_to_floating("00012", 4, 5, 3, 0xF0), " 1,200E-03");
  EXPECT_EQ(zoned_to_floating("12", 0, 4, 0, 0), "+1200E-02");
  EXPECT_EQ(zoned_to_floating("12", 0, 4, 0, EF_HAS_POINT), "+120.E-01");
  EXPECT_EQ(zoned_to_floating("99999", 0, 5, 3, EF_HAS_POINT), "+1.000E+05");
  EXPECT_EQ(to_floating(QTR2IDEF, {0x12, 0x34, 0x5B}, 2, 5, 0, 4, 2, EF_HAS_POINT), "-1.23E+02");
  EXPECT_EQ(floating_to_floating("+9.9999E+02", 4, EF_HAS_POINT, 4, 2, EF_HAS_POINT), "+1.00E+03");
  EXPECT_EQ(floating_to_floating("+0.0012E+02", 4, EF_HAS_POINT, 4, 2, EF_HAS_POINT), "+1.20E-01");
}

TEST(IntoExternalFloating, SignsZerosAndRounding) {
  // Negative zones 0x5, 0xD and 0xB; a positive value signed with a space.
  EXPECT_EQ(zoned_to_floating("12\x55", 0, 3, 0, 0), "-125E+00");
  EXPECT_EQ(zoned_to_floating("12\xD5", 0, 3, 0, EF_PLUS_AS_SPACE), "-125E+00");
  EXPECT_EQ(zoned_to_floating("125", 0, 3, 0, EF_PLUS_AS_SPACE | EF_EXP_PLUS_AS_SPACE), " 125E 00");
  // A zero keeps no sign: mantissa zeros around the point and exponent 00.
  EXPECT_EQ(zoned_to_floating("00\x50", 0, 5, 2, EF_HAS_POINT | EF_EXP_PLUS_AS_SPACE), "+00.00E 00");
  EXPECT_EQ(zoned_to_floating("1234", 0, 3, 0, 0), "+123E+01");  // 4 dropped
  EXPECT_EQ(zoned_to_floating("1235", 0, 3, 0, 0), "+124E+01");  // half up
  // Packed of even digits has a pad half-byte; an 18-digit zoned item whole.
  EXPECT_EQ(to_floating(QTR2IDEF, {0x01, 0x23, 0x4D}, 0, 4, 0, 4, 0, 0), "-1234E+00");
  EXPECT_EQ(zoned_to_floating("123456789012345678", 0, 18, 0, 0), "+123456789012345678E+00");
  // EBCDIC-type programs read and write EBCDIC characters.
  EXPECT_EQ(to_floating(QTR2EDEF, {0xF1, 0xD2}, 1, 2, 0, 4, 2, EF_HAS_POINT, kEbcdic),
            "\x60\xF1\x4B\xF2\xF0\xC5\x4E\xF0\xF0");
  EXPECT_EQ(to_floating(QTR2EFEF, {0x60, 0xF1, 0x4B, 0xF5, 0xC5, 0x60, 0xF0, 0xF2}, 1, 3, EF_HAS_POINT, 2, 0, 0,
                        kEbcdic24),
            "\x60\xF1\xF5\xC5\x60\xF0\xF3");
}

TEST(IntoExternalFloating, LongSourcesAndExponentsBeyondTwoDigits) {
  // A 31-digit packed source (16 bytes): the 18 digits from the first
  // significant one are kept, the rest lost.
  Bytes packed31 = packed("1234567890123456789012345678901", 16);
  EXPECT_EQ(to_floating(QTR2IDEF, packed31, 0, 31, 0, 20, 0, 0), "+12345678901234567800E+11");
  // A zoned source longer than 18 digits keeps its leading digits too.
  EXPECT_EQ(zoned_to_floating("12345678901234567890", 0, 3, 0, 0), "+123E+17");
  // An exponent above 99 shows the largest magnitude; below -99 a zero.
  EXPECT_EQ(floating_to_floating("+9.99E+99", 2, EF_HAS_POINT, 1, 0, 0), "+9E+99");
  EXPECT_EQ(zoned_to_floating("1", 200, 3, 0, 0), "+000E+00");
  EXPECT_EQ(floating_to_floating("+9.99E+99", 2, EF_HAS_POINT, 2, 0, 0), "+10E+99");
}

namespace {

Result floating_to(Entry entry, const std::string& source, int target_digits, int16_t scale) {
  const int bytes_needed = entry == QTR2EFED ? target_digits : target_digits / 2 + 1;
  return convert(entry, bytes(source), 4, 6, EF_HAS_POINT, bytes_needed, scale, static_cast<uint8_t>(target_digits),
                 0);
}

}  // namespace

TEST(FromExternalFloating, DocumentedExamples) {
  struct Case { const char* source; int digits; int16_t scale; int32_t code; const char* zoned; };
  const Case cases[] = {
      {"+1.2345E+02", 5, 2, 0, "1234E"},
      {"+1.2345E+02", 5, 1, 0, "0123D"},   // truncated, not rounded
      {"+1.2345E+02", 2, 0, 16, "2C"},     // high-order digits lost
      {"+1.2345E+20", 5, 0, 16, "9999I"},  // beyond 18 integer digits: nines
      {"-1.2345E+20", 5, 0, 16, "9999Y"},
      {"-1.2345E-02", 5, 2, 0, "0000Q"},
      {"-1.2345E-05", 5, 2, 0, "0000@"},   // nothing left: a positive zero
      {"-0.0000E+05", 3, 0, 0, "00@"},
      {"+1.2345E+02", 5, -1, 0, "0001B"},  // a negative scale: tens
      {"+1.2345E+17", 18, 0, 0, "12345000000000000@"},
      {"+1.2345E+19", 22, 0, 0, "001234500000000000000@"},  // longer than the work field, still exact
  };
  for (const Case& c : cases) {
    const Result r = floating_to(QTR2EFED, c.source, c.digits, c.scale);
    EXPECT_EQ(r.code, c.code) << c.source << " " << c.digits << " " << c.scale;
    EXPECT_EQ(r.item, c.zoned) << c.source << " " << c.digits << " " << c.scale;
  }
}

TEST(FromExternalFloating, PackedTargetsAndEbcdic) {
  Result r = floating_to(QTR2EFID, "+1.2345E+02", 4, 2);
  EXPECT_EQ(r.code, 16);
  EXPECT_EQ(r.item, "\x02\x34\x5C");
  r = floating_to(QTR2EFID, "-1.2345E+02", 5, 2);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.item, "\x12\x34\x5D");
  r = floating_to(QTR2EFID, "-1.2345E-09", 5, 2);
  EXPECT_EQ(r.item, std::string("\x00\x00\x0C", 3));
  r = floating_to(QTR2EFID, "-1.2345E+30", 20, 0);  // nines in all 20 digits
  EXPECT_EQ(r.code, 16);
  EXPECT_EQ(r.item, "\x09\x99\x99\x99\x99\x99\x99\x99\x99\x99\x9D");

  r = convert(QTR2EFED, {0x60, 0xF1, 0x4B, 0xF2, 0xC5, 0x4E, 0xF0, 0xF1}, 1, 3, EF_HAS_POINT, 3, 0, 3, 0, kEbcdic);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.item, "\xF0\xF1\xD2");
}
