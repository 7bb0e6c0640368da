// Every entry against the vectors that tests/golden/reference.py (a separate
// transcription of the same rules in Python) computed, bit for bit.
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/nucleus/floatconv/tests/conversion_harness.h"

namespace floatconv::test {
namespace {

// Two table-driven tests replay the rows of golden_vectors.inc, which is included below once both
// row types are declared. Conversion rows hold operands and results as hex text, and the size of
// the expected bytes is also the target size handed to convert. Power rows hold doubles as 64-bit
// patterns and are compared as patterns, so -0.0 differs from 0.0 and a NaN can match.
struct ConversionVector {
  const char* entry;
  bool ebcdic;
  const char* source;
  uint32_t source_shape;
  uint32_t target_shape;
  const char* expected;
  int32_t result;
};

struct PowerVector {
  bool integer_exponent;
  uint64_t base;
  uint64_t exponent;
  uint64_t result;
  int32_t status;
};

#include "runtime/nucleus/floatconv/tests/golden_vectors.inc"

TEST(GoldenVectors, ConversionsMatchTheReferenceBitForBit) {
  int index = 0;
  for (const auto& v : kConversionVectors) {
    SCOPED_TRACE(testing::Message() << "vector " << index++ << " " << v.entry << " source "
                                    << v.source);
    const Entry entry = entry_named(v.entry);
    // ASSERT ends the whole test at a name without an entry, so the rows after it do not run.
    ASSERT_NE(nullptr, entry);
    const Bytes expected = hex(v.expected);
    const Call call = convert(entry, hex(v.source), v.source_shape, v.target_shape,
                              expected.size(), v.ebcdic ? kEbcdic : kAscii);
    EXPECT_EQ(as_hex(expected), as_hex(call.target));
    EXPECT_EQ(v.result, call.result);
  }
}

TEST(GoldenVectors, PowersMatchTheReferenceBitForBit) {
  int index = 0;
  for (const auto& v : kPowerVectors) {
    SCOPED_TRACE(testing::Message() << "vector " << index++);
    double base, result = -1.0;
    std::memcpy(&base, &v.base, sizeof base);
    // The exponent field is an integer in its low 32 bits or the pattern of a double, as
    // integer_exponent says. Both readings are made, but ops points at one.
    const int32_t n = static_cast<int32_t>(v.exponent);
    double y;
    std::memcpy(&y, &v.exponent, sizeof y);
    PowerOperands ops{&base, v.integer_exponent ? static_cast<const void*>(&n) : &y, &result};
    const int32_t status = v.integer_exponent ? QTR3PWFB(nullptr, &ops) : QTR3PWFF(nullptr, &ops);
    uint64_t bits;
    std::memcpy(&bits, &result, sizeof bits);
    EXPECT_EQ(v.result, bits) << base << " ** " << (v.integer_exponent ? n : y) << " = " << result;
    EXPECT_EQ(v.status, status);
  }
}

}  // namespace
}  // namespace floatconv::test
