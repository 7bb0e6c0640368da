// Type changes of variants: exact values through texts of the C form,
// rounding half to even, the limits of each type, and what owns a string.
#include <gtest/gtest.h>

#include <string>

#include "platform/com/variant.h"

namespace platform::com {
namespace {

// The returned variant owns its string, and the caller must clear it.
Variant text_variant(const std::u16string& text) {
  Variant v;
  variant_init(v);
  v.type = kVtBstr;
  v.bstr = bstr_allocate(text);
  return v;
}

std::u16string text_of(const Variant& v) { return std::u16string(v.bstr, bstr_length(v.bstr)); }

// The text `in` changed to `type`, then back to text.
struct Trip {
  Result result;
  Variant value;
};
// The result starts out empty, so after a failed change its type shows whether the target was
// touched. The source is cleared before the return, so the value handed back must not rely on the
// source's string.
Trip from_text(const std::u16string& in, uint16_t type) {
  Variant source = text_variant(in);
  Variant out;
  variant_init(out);
  Result result = change_type(out, source, 0, type);
  variant_clear(source);
  return {result, out};
}

// The parameter is a plain copy of the variant's fields and is not cleared here. A string it
// points to still belongs to the caller.
std::u16string shown(Variant value) {
  Variant text;
  variant_init(text);
  EXPECT_EQ(change_type(text, value, 0, kVtBstr), kOk);
  std::u16string result = text_of(text);
  variant_clear(text);
  return result;
}

TEST(VariantChangeTest, TextsBecomeDecimalsAndCurrencyAndBack) {
  struct Case {
    std::u16string text;
    uint16_t type;
    std::u16string shown;
  };
  // Currency counts ten-thousandths. 0.00005 is half a unit and rounds to the even 0, while
  // 0.00015 is one and a half and rounds to 2, shown as 0.0002. Decimals keep their trailing zeros
  // and at most 28 places, so the 29-place text is rounded to end in 679 and the tiniest one
  // becomes zero with 28 places.
  const Case cases[] = {
      {u"-012.50", kVtDecimal, u"-12.50"},
      {u"+00000000000012.3456", kVtCy, u"12.3456"},
      {u"12.5", kVtCy, u"12.5"},
      {u"  7  ", kVtI4, u"7"},
      {u"0.00005", kVtCy, u"0"},        // half to even
      {u"0.00015", kVtCy, u"0.0002"},
      {u"-2.5", kVtI2, u"-2"},
      {u"3.5", kVtI2, u"4"},
      {u"1.5e2", kVtI4, u"150"},
      {u"-0", kVtDecimal, u"0"},
      {u"79228162514264337593543950335", kVtDecimal, u"79228162514264337593543950335"},
      {u"0.12345678901234567890123456789", kVtDecimal, u"0.1234567890123456789012345679"},
      {u"922337203685477.5807", kVtCy, u"922337203685477.5807"},
      {u"1", kVtBool, u"True"},
      {u"0.000000000000000000000000000000000000000000000001", kVtDecimal, u"0.0000000000000000000000000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    Trip trip = from_text(c.text, c.type);
    // This stops the test on a failure, because the value below would otherwise be read from a
    // variant that was never filled.
    ASSERT_EQ(trip.result, kOk);
    EXPECT_EQ(trip.value.type, c.type);
    EXPECT_EQ(shown(trip.value), c.shown);
  }
  Trip decimal = from_text(u"-012.50", kVtDecimal);
  // The parts show how the text is held: -012.50 becomes 1250 with scale 2 and a separate sign,
  // and the leading zero is gone.
  Decimal value = decimal_of(decimal.value);
  EXPECT_EQ(value.scale, 2);
  EXPECT_EQ(value.sign, kDecimalNegative);
  EXPECT_EQ(value.low, 1250u);
  // 12.3456 times 10000 is the stored integer 123456.
  EXPECT_EQ(from_text(u"12.3456", kVtCy).value.cy, 123456);
}

TEST(VariantChangeTest, TextsThatAreNoValueAndValuesTooLarge) {
  struct Case {
    std::u16string text;
    uint16_t type;
    Result result;
  };
  // The overflow cases lie just past a limit where that matters: 2147483648 is 2 to the 31st,
  // 922337203685477.5808 is one currency unit too many, and 79228162514264337593543950336 is 2 to
  // the 96th. An exponent mark without digits and a lone point are no numbers at all, so they give
  // a mismatch and not an overflow.
  const Case cases[] = {
      {u"12a", kVtI4, kTypeMismatch},         {u"", kVtDecimal, kTypeMismatch},
      {u"1,5", kVtCy, kTypeMismatch},         {u".", kVtI4, kTypeMismatch},
      {u"1e", kVtI4, kTypeMismatch},          {u"40000", kVtI2, kOverflow},
      {u"2147483648", kVtI4, kOverflow},      {u"922337203685477.5808", kVtCy, kOverflow},
      {u"79228162514264337593543950336", kVtDecimal, kOverflow},
      {u"1e400", kVtDecimal, kOverflow},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    Trip trip = from_text(c.text, c.type);
    EXPECT_EQ(trip.result, c.result);
    EXPECT_EQ(trip.value.type, kVtEmpty) << "a failed change leaves the target as it was";
  }
}

TEST(VariantChangeTest, TextsBecomeFloatingNumbersAsFloatingNumbers) {
  struct Case {
    std::u16string text;
    uint16_t type;
    Result result;
    // Values such as 1e38 are beyond the decimal type, so a way through decimals would fail here.
    // A text too small for a double gives 0 and succeeds, while one too large overflows. The words
    // and hexadecimal forms that strtod accepts are refused.
    double value;
  } cases[] = {
      {u"1.5E+300", kVtR8, kOk, 1.5e300},       {u"1e38", kVtR8, kOk, 1e38},
      {u"-1.7e308", kVtR8, kOk, -1.7e308},
      {u"0.1", kVtR8, kOk, 0.1},                {u"4.9e-324", kVtR8, kOk, 4.9e-324},
      {u"1e-400", kVtR8, kOk, 0.0},             {u"1e309", kVtR8, kOverflow, 0},
      {u"3.4e38", kVtR4, kOk, double(3.4e38f)}, {u"1e39", kVtR4, kOverflow, 0},
      {u"1,5", kVtR8, kTypeMismatch, 0},        {u"1e", kVtR8, kTypeMismatch, 0},
      {u"inf", kVtR8, kTypeMismatch, 0},        {u"0x10", kVtR8, kTypeMismatch, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    Trip trip = from_text(c.text, c.type);
    ASSERT_EQ(trip.result, c.result);
    // A refused text has no value to compare.
    if (c.result != kOk) continue;
    // The comparison is exact. For kVtR4 the expected number is first rounded to a float, because
    // 3.4e38 has no exact float form.
    EXPECT_EQ(c.type == kVtR4 ? double(trip.value.r4) : trip.value.r8, c.value);
    if (c.type == kVtR8) {
      Trip back = from_text(shown(trip.value), kVtR8);
      EXPECT_EQ(back.result, kOk) << "its text reads back";
    }
  }
}

TEST(VariantChangeTest, NumbersAndTheirLimits) {
  Variant v;
  variant_init(v);
  v.type = kVtI4;
  v.i4 = 40000;
  Variant out;
  variant_init(out);
  // 40000 is above 32767, the largest 16-bit value.
  EXPECT_EQ(change_type(out, v, 0, kVtI2), kOverflow);
  v.i4 = -7;
  EXPECT_EQ(change_type(out, v, 0, kVtI2), kOk);
  EXPECT_EQ(out.i2, -7);
  v.type = kVtR8;
  v.r8 = 2.5;
  EXPECT_EQ(change_type(out, v, 0, kVtI4), kOk);
  // 2.5 lies halfway between two integers and goes to the even one.
  EXPECT_EQ(out.i4, 2);
  v.r8 = 1e-300;
  EXPECT_EQ(change_type(out, v, 0, kVtBstr), kOk);
  EXPECT_EQ(std::u16string(out.bstr, bstr_length(out.bstr)), u"1E-300");
  // The string must be released before out is used for the next changes.
  variant_clear(out);
  v.type = kVtBool;
  v.boolean = kVariantTrue;
  EXPECT_EQ(change_type(out, v, 0, kVtI4), kOk);
  // A true Boolean has all bits set, so as an integer it is -1 and not 1.
  EXPECT_EQ(out.i4, -1);
  v.type = kVtNull;
  EXPECT_EQ(change_type(out, v, 0, kVtI4), kTypeMismatch);
  v.type = kVtI4;
  // A by-reference type is no possible target, which is reported apart from a value that does not
  // fit.
  EXPECT_EQ(change_type(out, v, 0, kVtI4 | kVtByRef), kBadVariantType);
}

// A change in place releases the string the variant held; a change into a
// variant that held a string releases that one.
TEST(VariantChangeTest, StringsAreReleasedWhereTheyAreReplaced) {
  Variant v = text_variant(u"42");
  // Source and target are the same variant, so the text has to be read before its string is
  // released.
  EXPECT_EQ(change_type(v, v, 0, kVtI4), kOk);
  EXPECT_EQ(v.type, kVtI4);
  EXPECT_EQ(v.i4, 42);
  Variant held = text_variant(u"old");
  EXPECT_EQ(change_type(held, v, 0, kVtBstr), kOk);
  EXPECT_EQ(text_of(held), u"42");
  Variant copy;
  variant_init(copy);
  EXPECT_EQ(change_type(copy, held, 0, kVtBstr), kOk);
  // Changing a string to a string makes a second one. Both variants are cleared below, and a
  // shared pointer would be freed twice.
  EXPECT_NE(copy.bstr, held.bstr);
  variant_clear(held);
  variant_clear(copy);
  // A null string counts as an empty one.
  EXPECT_EQ(bstr_length(nullptr), 0u);
}

}  // namespace
}  // namespace platform::com
