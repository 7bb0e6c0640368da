// Type changes between the integers of every width and sign, Boolean,
// doubles, dates and text, against the results Python's decimal,
// fractions and datetime modules give (golden/variant_changes.py).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/com/variant.h"

namespace platform::com {
namespace {

// Both values are kept as text, so one table can hold integers of every width, doubles and
// strings. The expected text matters only where the result is kOk.
struct VariantChange {
  uint16_t source_type;
  const char* source;
  uint16_t target_type;
  Result result;
  const char* expected;
};
#include "platform/com/tests/variant_changes.inc"

// The variant owns a string when the source type is kVtBstr, and the caller clears it in every
// case.
Variant source_of(const VariantChange& change) {
  Variant v;
  variant_init(v);
  v.type = change.source_type;
  const std::string text = change.source;
  switch (change.source_type) {
    case kVtR8: v.r8 = std::strtod(change.source, nullptr); break;
    case kVtDate: v.date = std::strtod(change.source, nullptr); break;
    case kVtBool: v.boolean = text == "0" ? kVariantFalse : kVariantTrue; break;
    // Characters are widened one by one, which is right only for ASCII texts.
    case kVtBstr: v.bstr = bstr_allocate(std::u16string(text.begin(), text.end())); break;
    // Unsigned 64-bit sources need their own reader, since strtoll would stop at 2 to the 63rd
    // minus 1 for anything larger.
    case kVtUi8: v.ui8 = std::strtoull(change.source, nullptr, 10); break;
    default: {
      // Two's complement: the low bytes of the 64-bit value.
      const long long value = std::strtoll(change.source, nullptr, 10);
      // Copying eight bytes serves every remaining integer width on a machine that stores the
      // lowest byte first. As a 16-bit source, -2 leaves FE FF in the first two bytes, which read
      // back as -2.
      std::memcpy(v.bytes, &value, sizeof value);
    }
  }
  return v;
}

// The changed value as the table writes it.
std::string written_as(const Variant& v) {
  char text[40];
  switch (v.type) {
    // to_string has no overload for single bytes, so the value is promoted to int and printed as a
    // number, not as a character.
    case kVtI1: return std::to_string(v.i1);
    case kVtUi1: return std::to_string(v.ui1);
    case kVtI2: return std::to_string(v.i2);
    case kVtUi2: return std::to_string(v.ui2);
    case kVtI4: case kVtInt: return std::to_string(v.i4);
    case kVtUi4: case kVtUint: return std::to_string(v.ui4);
    case kVtI8: return std::to_string(v.i8);
    case kVtUi8: return std::to_string(v.ui8);
    case kVtBstr: {
      std::u16string units(v.bstr, bstr_length(v.bstr));
      return std::string(units.begin(), units.end());
    }
    // Seventeen significant digits are enough to tell any two doubles apart.
    case kVtR8: std::snprintf(text, sizeof text, "%.17g", v.r8); return text;
    case kVtDate: std::snprintf(text, sizeof text, "%.17g", v.date); return text;
    default: return "type " + std::to_string(v.type);
  }
}

TEST(VariantPythonCrossCheck, ChangesGiveWhatPythonComputes) {
  for (const VariantChange& change : kVariantChanges) {
    SCOPED_TRACE(testing::Message() << change.source_type << " " << change.source << " into " << change.target_type);
    Variant source = source_of(change);
    Variant out;
    variant_init(out);
    const Result result = change_type(out, source, 0, change.target_type);
    EXPECT_EQ(result, change.result);
    // Values are compared only when both sides succeeded. A differing result has already been
    // reported above, and out would hold nothing to compare.
    if (result == kOk && change.result == kOk) {
      EXPECT_EQ(out.type, change.target_type);
      // Doubles and dates are compared as numbers, so 1e3 and 1000 in the table would mean the
      // same. The comparison is exact, with no tolerance.
      if (change.target_type == kVtR8 || change.target_type == kVtDate) {
        const double expected = std::strtod(change.expected, nullptr);
        EXPECT_EQ(change.target_type == kVtR8 ? out.r8 : out.date, expected) << written_as(out);
      } else {
        EXPECT_EQ(written_as(out), change.expected);
      }
    }
    // Both are cleared in every round, also after a failed change, since either may hold a string.
    variant_clear(out);
    variant_clear(source);
  }
}

}  // namespace
}  // namespace platform::com
