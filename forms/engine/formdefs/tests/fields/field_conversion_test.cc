// Field conversion: integers, zoned fields, texts through the conversion
// services (checked against glibc iconv), padding, and the output bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "forms/engine/formdefs/fields/field_conversion.h"
#include "forms/engine/formdefs/format/form_format.h"
#include "forms/engine/formdefs/tests/fields/glibc_iconv.h"

namespace formdefs {
namespace {

using Bytes = std::vector<uint8_t>;

// The high digit of code_pair names the source code set and the low digit the target, so 0x43 goes
// from code 4 to code 3. The defaults let every type be converted (a full mask), turn zoned form 1
// into form 2, and use direction 2, under which a full output reports kReadOverflow.
ConvSettings settings_for(uint8_t code_pair, uint16_t mask = 0xFFFF, uint8_t options = 2) {
  ConvSettings s{};
  s.code_pair = code_pair;
  s.type_mask = mask;
  s.converter_options = options;
  s.direction = 2;
  s.source_number_form = 1;
  s.target_number_form = 2;
  return s;
}

// What one record conversion leaves: the returned code, the bytes up to the reported output
// length, and the error block.
struct Converted {
  int32_t code;
  Bytes bytes;
  FormDefError error;
};

// Takes the settings by value because fcconvrecord writes output_length into them; each call thus
// starts from the caller's untouched settings.
Converted convert(const Bytes& input, const std::vector<FieldRow>& rows, ConvSettings s,
                  uint32_t capacity = 4096) {
  // Sixteen bytes of 0xAA lie behind the capacity as a guard, so a write just past the end changes
  // a byte the loop below looks at.
  Converted c{0, Bytes(capacity + 16, 0xAA), {}};
  c.code = fcconvrecord(input.data(), c.bytes.data(), capacity, static_cast<uint32_t>(rows.size()), rows.data(),
                        &s, &c.error);
  // Nothing is written past the capacity.
  for (size_t at = capacity; at < c.bytes.size(); ++at) EXPECT_EQ(c.bytes[at], 0xAA) << at;
  // The cut comes after the guard check, since it drops the guard bytes. It uses output_length on
  // failures too, so a refused record must also leave a sensible length there.
  c.bytes.resize(s.output_length);
  return c;
}

TEST(FieldConversionTest, IntegersSwapOnlyWhenTheMaskHasTheirType) {
  const Bytes input = {0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0xEE, 0x00, 0x00, 0x01, 0x02};
  // A row gives element width, offset, repeat count and type. Here three int16 stand at 0, one
  // plain byte at 6 and an int32 at 7, an odd offset, so 00 00 01 02 must become 02 01 00 00
  // without relying on alignment.
  const std::vector<FieldRow> rows = {{2, 0, 3, kInt16}, {1, 6, 1, kAlnum}, {4, 7, 1, kInt32}};
  EXPECT_EQ(convert(input, rows, settings_for(0x44, kInt16 | kInt32)).bytes,
            (Bytes{0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0xEE, 0x02, 0x01, 0x00, 0x00}));
  // With no type bit in the mask the same rows are still walked, but their bytes are copied as
  // they are.
  Converted copied = convert(input, rows, settings_for(0x44, 0));
  EXPECT_EQ(copied.code, 0);
  EXPECT_EQ(copied.bytes, input);
}

// The last byte of a zoned field carries sign and digit. Form 1 uses zones C and D, form 2 uses
// 0x40 and 0x50, and form 3 uses '{', 'A' to 'I' for plus and '}', 'J' to 'R' for minus. Minus 1
// is thus 0xD1, 'Q' or 'J', while plus 1 to 9 are the same bytes in forms 2 and 3.
TEST(FieldConversionTest, ZonedFieldsFollowTheFormTable) {
  struct Case {
    uint8_t from, to;
    Bytes in, out;
    int32_t code;
    uint8_t zoned_result;
  };
  // The first byte can decide the whole field: 0x00 gives all zeros and result 0, and a blank
  // gives all blanks in the target code and result 1, whatever follows. Other fields give result
  // 2. A signed byte before the last one (F1 C2 F3) is refused, as is a last byte with no digit
  // (0xDA), but equal forms copy even F1 12.
  const Case cases[] = {
      {1, 2, {0xF1, 0xF2, 0xC3}, {0x31, 0x32, 0x43}, 0, 2},
      {1, 3, {0xF1, 0xF2, 0xC3}, {0x31, 0x32, 0x43}, 0, 2},
      {1, 2, {0xF1, 0xD9}, {0x31, 0x59}, 0, 2},
      {1, 3, {0xF1, 0xC0}, {0x31, '{'}, 0, 2},
      {1, 3, {0xF1, 0xD0}, {0x31, '}'}, 0, 2},
      {1, 3, {0xF1, 0xD1}, {0x31, 'J'}, 0, 2},
      {1, 3, {0xF1, 0xD9}, {0x31, 'R'}, 0, 2},
      {2, 1, {0x39, 0x45}, {0xF9, 0xC5}, 0, 2},
      {2, 1, {0x39, 0x55}, {0xF9, 0xD5}, 0, 2},
      {2, 3, {0x39, 0x40}, {0x39, '{'}, 0, 2},
      {2, 3, {0x39, 0x44}, {0x39, 0x44}, 0, 2},
      {2, 3, {0x39, 'P'}, {0x39, '}'}, 0, 2},
      {2, 3, {0x39, 'Q'}, {0x39, 'J'}, 0, 2},
      {3, 1, {0x30, '{'}, {0xF0, 0xC0}, 0, 2},
      {3, 1, {0x30, '}'}, {0xF0, 0xD0}, 0, 2},
      {3, 1, {0x30, 0x49}, {0xF0, 0xC9}, 0, 2},
      {3, 1, {0x30, 'J'}, {0xF0, 0xD1}, 0, 2},
      {3, 2, {0x30, '}'}, {0x30, 'P'}, 0, 2},
      {3, 2, {0x30, 'J'}, {0x30, 'Q'}, 0, 2},
      {3, 2, {0x30, 0x45}, {0x30, 0x45}, 0, 2},
      {1, 1, {0xF1, 0x12}, {0xF1, 0x12}, 0, 2},
      {1, 2, {0x00, 0xF1}, {0x00, 0x00}, 0, 0},
      {1, 2, {0x40, 0xC1, 0x99}, {0x20, 0x20, 0x20}, 0, 1},
      {1, 3, {0x40, 0x00}, {0x20, 0x20}, 0, 1},
      {2, 1, {0x20, 0x31}, {0x40, 0x40}, 0, 1},
      {1, 2, {0xF1, 0xC2, 0xF3}, {}, kUnconvertible, 2},
      {1, 2, {0xF1, 0x31}, {}, kUnconvertible, 2},
      {1, 3, {0xF1, 0xDA}, {}, kUnconvertible, 2},
      {2, 1, {0x31, 0x61}, {}, kUnconvertible, 2},
      {3, 1, {0x31, 0x7E}, {}, kUnconvertible, 2},
      {0, 2, {0xF1}, {}, kUnconvertible, 0},
      {1, 4, {0xF1}, {}, kUnconvertible, 0},
  };
  for (const Case& c : cases) {
    ConvSettings s = settings_for(0x44);
    s.source_number_form = c.from;
    s.target_number_form = c.to;
    Bytes out(c.in.size());
    FormDefError error{};
    EXPECT_EQ(fcconvzoned(c.in.data(), out.data(), static_cast<uint32_t>(c.in.size()), &s, &error), c.code)
        << int(c.from) << ">" << int(c.to) << " " << int(c.in.back());
    // A refused field is judged by its code alone, so the expected bytes of those cases stay
    // empty.
    if (c.code < 0) {
      EXPECT_EQ(error.last_result, c.code);
      continue;
    }
    EXPECT_EQ(out, c.out) << int(c.from) << ">" << int(c.to) << " " << int(c.in.back());
    EXPECT_EQ(s.zoned_result, c.zoned_result);
  }
}

// Two elements of width 2 each have their own sign byte: C2 gives 42 and D4 gives 54. Taken as one
// field of four bytes, the C2 in the middle would be refused.
TEST(FieldConversionTest, ZonedRowsKeepTheirWidthInARecord) {
  const Bytes input = {0xF1, 0xC2, 0xF3, 0xD4};
  const Converted c = convert(input, {{2, 0, 2, kZoned}}, settings_for(0x44));
  EXPECT_EQ(c.code, 0);
  EXPECT_EQ(c.bytes, (Bytes{0x31, 0x42, 0x33, 0x54}));
}

TEST(FieldConversionTest, TextsMatchGlibcAndChangeTheRecordLength) {
  // "A", a kana, a kanji: mixed Shift JIS text.
  const Bytes sjis = {'A', 0xB1, 0x88, 0x9F};
  struct Case {
    uint8_t code_pair;
    const char* glibc_target;
  };
  for (const Case& c : {Case{0x43, "EUC-JP"}, Case{0x45, "UTF-16BE"}, Case{0x46, "UTF-16LE"}}) {
    // The integer behind the text shows that later fields move with it. The four text bytes become
    // five in EUC-JP and six in UTF-16, so the 8-byte record grows to 9 or 10.
    const Bytes input = {0x00, 0x07, sjis[0], sjis[1], sjis[2], sjis[3], 0x00, 0x09};
    const Converted converted =
        convert(input, {{2, 0, 1, kInt16}, {4, 2, 1, kMixed}, {2, 6, 1, kInt16}}, settings_for(c.code_pair));
    ASSERT_GE(converted.code, 0) << c.glibc_target;
    Bytes expected = {0x07, 0x00};
    const Bytes text = testing::iconv_bytes(c.glibc_target, "SHIFT_JIS", sjis);
    expected.insert(expected.end(), text.begin(), text.end());
    expected.insert(expected.end(), {0x09, 0x00});
    EXPECT_EQ(converted.bytes, expected) << c.glibc_target;
  }
}

// Two kanji handed over as repeated 2-byte texts must give the same bytes as converting all four
// at once, with `length` holding the total.
TEST(FieldConversionTest, RepeatedTextsAreConcatenated) {
  ConvSettings s = settings_for(0x43);
  const Bytes input = {0x88, 0x9F, 0x88, 0xA0};
  Bytes out(16);
  uint32_t length = 0;
  FormDefError error{};
  EXPECT_GE(fcconvtext(kNational, input.data(), 2, out.data(), 16, &length, 2, &s, &error), 0);
  out.resize(length);
  EXPECT_EQ(out, testing::iconv_bytes("EUC-JP", "SHIFT_JIS", input));
}

// Each refusal must appear both as the return value and in last_result. Pairs 0x07 and 0x35 get a
// code of their own under option 2, whereas 0x45 converts national text under the same option in
// the capacity test.
TEST(FieldConversionTest, RefusedPairsTypesAndOptions) {
  struct Case {
    const char* what;
    uint8_t code_pair, options;
    uint16_t type;
    int32_t code;
  };
  const Case cases[] = {
      {"source 5", 0x54, 2, kAlnum, kInvalidRequest},
      {"source 7", 0x74, 2, kAlnum, kInvalidRequest},
      {"Shift JIS to 8", 0x48, 2, kAlnum, kInvalidRequest},
      {"YMK to 8", 0x08, 2, kNational, kInvalidRequest},
      {"8 to Shift JIS", 0x84, 2, kAlnum, kInvalidRequest},
      {"target 9", 0x39, 2, kAlnum, kInvalidRequest},
      {"unknown type", 0x43, 2, 0x0100, kInvalidRequest},
      {"iconv pair with own tables only", 0x07, 2, kAlnum, kIconvForbidden},
      {"iconv pair to UCS-2", 0x35, 2, kNational, kIconvForbidden},
  };
  for (const Case& c : cases) {
    const Converted converted = convert({0x41, 0x42}, {{2, 0, 1, c.type}}, settings_for(c.code_pair, 0xFFFF, c.options));
    EXPECT_EQ(converted.code, c.code) << c.what;
    EXPECT_EQ(converted.error.last_result, c.code) << c.what;
  }
}

// The record needs exactly 10 output bytes (2 + 2 + 4 + 2), so capacities 0 to 9 stop in each of
// the rows in turn. The direction only selects which overflow code is reported.
TEST(FieldConversionTest, OutputStopsAtTheCapacity) {
  const Bytes input = {0x00, 0x01, 'A', 'B', 0x88, 0x9F, 0x88, 0x9F, 0x10, 0x20};
  const std::vector<FieldRow> rows = {{2, 0, 1, kInt16}, {2, 2, 1, 0}, {4, 4, 1, kNational}, {2, 8, 1, 0}};
  for (uint32_t capacity = 0; capacity < 10; ++capacity) {
    for (uint8_t direction : {2, 3}) {
      ConvSettings s = settings_for(0x45);
      s.direction = direction;
      const Converted c = convert(input, rows, s, capacity);
      EXPECT_EQ(c.code, direction == 3 ? kWriteOverflow : kReadOverflow) << capacity;
      EXPECT_LE(c.bytes.size(), capacity);
    }
  }
  // An exact fit is no overflow. The rows of type 0 are copied, and each 88 9F becomes 4E 9C.
  EXPECT_EQ(convert(input, rows, settings_for(0x45), 10).bytes,
            (Bytes{0x01, 0x00, 'A', 'B', 0x4E, 0x9C, 0x4E, 0x9C, 0x10, 0x20}));
}

TEST(FieldConversionTest, AnEmptyRecordTouchesNoBuffer) {
  ConvSettings s = settings_for(0x44);
  // A stale length must be reset even though there is nothing to convert.
  s.output_length = 7;
  FormDefError error{};
  EXPECT_EQ(fcconvrecord(nullptr, nullptr, 0, 0, nullptr, &s, &error), 0);
  EXPECT_EQ(s.output_length, 0);
  EXPECT_EQ(fcpad(nullptr, 0, 3, &s), 0);
}

// Kind 2 fills up to a multiple of 4 and adds four more bytes: 13 takes 3 + 4 = 7. Kind 3 fills up
// to a multiple of 256, so 257 takes 255 and 256 takes none. output_length receives the number of
// pad bytes, not the padded total.
TEST(FieldConversionTest, PaddingByAlignmentKind) {
  struct Case {
    uint32_t kind, total, count;
    int32_t code;
  };
  const Case cases[] = {{0, 13, 0, 0},   {1, 13, 2, 0},     {2, 12, 4, 0},   {2, 13, 7, 0},
                        {2, 15, 5, 0},   {3, 256, 0, 0},    {3, 257, 255, 0}, {3, 0, 0, 0},
                        {4, 12, 0, kUnconvertible}};
  for (const Case& c : cases) {
    ConvSettings s{};
    s.output_length = 99;
    Bytes out(300, 0);
    EXPECT_EQ(fcpad(out.data(), c.total, c.kind, &s), c.code) << c.kind << " " << c.total;
    if (c.code < 0) continue;
    EXPECT_EQ(s.output_length, c.count) << c.kind << " " << c.total;
    // The buffer starts as zeros, so the 0xFF bytes counted are exactly the padding written.
    EXPECT_EQ(std::count(out.begin(), out.end(), 0xFF), static_cast<long>(c.count));
  }
}

// The source is 4 in all three pairs, so the target digit decides how the end is found. Targets 5
// and 6 look at whole 2-byte units: the zeros at 3 and 4 belong to different units, and the text
// ends at 4. For target 3 the single zero at 1 does not end the text, but the two at 3 do.
TEST(FieldConversionTest, EffectiveTextLength) {
  const Bytes ucs2 = {0x00, 0x41, 0x41, 0x00, 0x00, 0x00, 0x00, 0x42};
  const Bytes sjis = {0x41, 0x00, 0x42, 0x00, 0x00};
  ConvSettings s{};
  s.code_pair = 0x45;
  EXPECT_EQ(fctextlen(ucs2.data(), &s, 8), 4u);
  EXPECT_EQ(fctextlen(ucs2.data(), &s, 3), 3u);
  s.code_pair = 0x46;
  EXPECT_EQ(fctextlen(ucs2.data(), &s, 4), 4u);
  s.code_pair = 0x43;
  EXPECT_EQ(fctextlen(sjis.data(), &s, 5), 3u);
  EXPECT_EQ(fctextlen(sjis.data(), &s, 0), 0u);
}

}  // namespace
}  // namespace formdefs
