// The equal-record and length-led walkers on section images built from the
// fixed layout tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "forms/engine/formdefs/fields/field_conversion.h"
#include "forms/engine/formdefs/fields/record_walkers.h"
#include "forms/engine/formdefs/format/form_format.h"

namespace formdefs {
namespace {

using Bytes = std::vector<uint8_t>;

// One walker call's whole surroundings. `output` points into this object's own `out`, so a copied
// Walk would still write to the buffer of the first.
struct Walk {
  FormDefContext context{};
  ConvSettings settings{};
  FormDefError error{};
  Bytes out = Bytes(4096, 0xAA);
  WalkOutput output{nullptr, 0, 0};

  // The capacity may be smaller than `out` but not larger than its 4096 bytes; what lies between
  // keeps its 0xAA and shows overruns. The layout tables are constant, and the casts only fit the
  // context's pointer types, so nothing may write through them.
  Walk(uint8_t section, uint32_t capacity = 4096) {
    context.layouts = const_cast<LayoutRecord*>(kLayouts);
    context.field_rows = const_cast<FieldRow*>(kFieldRows);
    settings.section = section;
    settings.code_pair = 0x44;
    settings.type_mask = kInt16 | kInt32;
    settings.direction = 2;
    output = {out.data(), capacity, 0};
  }
  // Hands over the input as one whole section, so its size is the bound that records are checked
  // against.
  int32_t variant(const Bytes& input) {
    return fcwalkvariant(input.data(), static_cast<uint32_t>(input.size()), &output, &settings, &context, &error);
  }
  Bytes produced() const { return Bytes(out.begin(), out.begin() + output.produced); }
};

// A length-led record of `length` bytes: its length byte, then a fill.
Bytes record(uint8_t length, uint8_t fill) {
  Bytes r(length, fill);
  // The length byte is part of the record, so `length` must be at least 1; the zero-length case
  // below builds its bytes directly instead.
  r[0] = length;
  return r;
}

TEST(RecordWalkersTest, LengthLedRecordsChooseTheirVariant) {
  struct Case {
    uint8_t section, length;
    int32_t base, variant;
  };
  // The variant counts from the base layout, and 0 means the base alone. Length 24 in section 10
  // is layout 13 followed by layout 13 + 5 = 18. The variants do not rise with the length: 36
  // takes 6 and 32 takes 7.
  const Case cases[] = {{10, 16, 13, 1}, {10, 24, 13, 5}, {10, 36, 13, 6}, {10, 32, 13, 7},
                        {28, 10, 55, 0}, {28, 16, 55, 2}, {28, 42, 55, 5}};
  for (const Case& c : cases) {
    // The base and variant sizes add up to the record length.
    const uint32_t size = kLayouts[c.base].size + (c.variant != 0 ? kLayouts[c.base + c.variant].size : 0);
    EXPECT_EQ(size, c.length) << int(c.section) << " " << int(c.length);
    Walk walk(c.section);
    // With nothing converted, the output must equal the input, which proves that both records were
    // walked to their full length.
    walk.settings.type_mask = 0;
    Bytes input = record(c.length, 0x11);
    const Bytes second = record(c.length, 0x22);
    input.insert(input.end(), second.begin(), second.end());
    EXPECT_EQ(walk.variant(input), 0);
    EXPECT_EQ(walk.produced(), input) << int(c.section) << " " << int(c.length);
  }
}

// The extension starts at 12 in the 32-byte record, with its used length at +14 and four text
// bytes at +16. In UTF-16 'A' grows to two bytes, so the text is cut back to four bytes, the used
// length becomes 2, and the record stays 32 bytes long.
TEST(RecordWalkersTest, AGrownItemExtensionIsCutToItsSize) {
  struct Case {
    uint8_t code_pair;
    Bytes text;  // the Shift JIS text of the extension
    Bytes kept;  // the converted text bytes kept
    uint8_t used;
  };
  const Case cases[] = {
      {0x45, {'A', 0, 0, 0}, {0x00, 'A', 0x00, 0x00}, 2},
      {0x45, {'A', 'B', 0, 0}, {0x00, 'A', 0x00, 'B'}, 4},
      {0x46, {0x88, 0x9F, 0, 0}, {0x9C, 0x4E, 0x00, 0x00}, 2},
      {0x43, {'A', 0, 0, 0}, {'A', 0, 0, 0}, 0x77},  // not grown: unchanged
  };
  for (const Case& c : cases) {
    Walk walk(10);
    walk.settings.type_mask = kMixed;
    walk.settings.code_pair = c.code_pair;
    Bytes input = record(32, 0x00);
    // 0x77 is a marker: it must be replaced when the text grew and survive when it did not.
    input[12 + 14] = 0x77;
    std::copy(c.text.begin(), c.text.end(), input.begin() + 12 + 16);
    ASSERT_GE(walk.variant(input), 0) << int(c.code_pair);
    ASSERT_EQ(walk.output.produced, 32u) << int(c.code_pair);
    EXPECT_EQ(walk.out[12 + 14], c.used) << int(c.code_pair);
    EXPECT_EQ(Bytes(walk.out.begin() + 28, walk.out.begin() + 32), c.kept) << int(c.code_pair);
  }
}

TEST(RecordWalkersTest, RefusesLengthsAndRecordsOutsideTheSection) {
  struct Case {
    const char* what;
    uint8_t section;
    Bytes input;
    uint32_t capacity;
    int32_t code;
  };
  Bytes truncated = record(36, 0x11);
  truncated.resize(30);
  // A length of 0 has to be refused, as a walker stepping by it would never move on. The truncated
  // record claims 36 bytes but only 30 are there, and a 36-byte record does not fit into a
  // capacity of 20.
  const Case cases[] = {
      {"section 10 length 26", 10, record(26, 0), 4096, kUnconvertible},
      {"section 10 length 0", 10, Bytes(4, 0), 4096, kUnconvertible},
      {"section 28 length 14", 28, record(14, 0), 4096, kUnconvertible},
      {"record past the section", 10, truncated, 4096, kUnconvertible},
      {"not a length-led section", 11, record(16, 0), 4096, kUnconvertible},
      {"output past the buffer", 10, record(36, 0), 20, kReadOverflow},
  };
  for (const Case& c : cases) {
    Walk walk(c.section, c.capacity);
    EXPECT_EQ(walk.variant(c.input), c.code) << c.what;
    EXPECT_EQ(walk.error.last_result, c.code) << c.what;
    EXPECT_LE(walk.output.produced, c.capacity) << c.what;
    // An assertion ends the test at the first changed byte instead of reporting thousands of them.
    for (size_t at = c.capacity; at < walk.out.size(); ++at) ASSERT_EQ(walk.out[at], 0xAA) << c.what;
  }
}

TEST(RecordWalkersTest, EqualRecordsAreCountedAndBounded) {
  // Layout L9: the 8-byte group directory entry, its offset an int16 at +6.
  Walk walk(9);
  const Bytes input = {'G', 'R', 'O', 'U', 'P', '1', 0x00, 0x28, 'G', 'R', 'O', 'U', 'P', '2', 0x00, 0x3C};
  ASSERT_EQ(kLayouts[9].size, 8);
  walk.settings.type_mask = kInt16;
  // Two entries of 8 bytes use up the 16 input bytes; only the offsets swap, so 00 28 becomes 28
  // 00 while the names stay.
  EXPECT_EQ(fcwalkarray(input.data(), 16, &walk.output, 9, 2, &walk.settings, &walk.context, &walk.error), 0);
  EXPECT_EQ(walk.produced(), (Bytes{'G', 'R', 'O', 'U', 'P', '1', 0x28, 0x00, 'G', 'R', 'O', 'U', 'P', '2', 0x3C,
                                    0x00}));
  Walk short_walk(9);
  // Twelve bytes hold one entry and a half, fewer than the two asked for.
  EXPECT_EQ(fcwalkarray(input.data(), 12, &short_walk.output, 9, 2, &short_walk.settings, &short_walk.context,
                        &short_walk.error),
            kUnconvertible);
  // kLayoutCount is the first number past the table, so it must be refused before any layout is
  // read.
  EXPECT_EQ(fcwalkarray(input.data(), 16, &short_walk.output, kLayoutCount, 1, &short_walk.settings,
                        &short_walk.context, &short_walk.error),
            kUnconvertible);
}

}  // namespace
}  // namespace formdefs
