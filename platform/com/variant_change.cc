// The change of a variant's type. Exact values (integers, Boolean,
// currency, decimal, text) travel as a sign, a 128-bit magnitude and a
// scale; floating-point values and dates as a double.
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/com/variant.h"
#include "platform/com/variant_date.h"

namespace platform::com {
namespace {

using Magnitude = unsigned __int128;

constexpr int kMostDecimalScale = 28;
constexpr int kMostDigits = 38;  // what 128 bits always hold
const Magnitude kDecimalLimit = (Magnitude{1} << 96) - 1;

Magnitude power_of_ten(int exponent) {
  Magnitude value = 1;
  for (int i = 0; i < exponent; ++i) value *= 10;
  return value;
}

struct Exact {
  bool negative = false;
  Magnitude magnitude = 0;
  int scale = 0;
};

// The value at a smaller scale, rounded half to even.
Exact rounded(Exact value, int scale) {
  if (value.scale <= scale) return value;
  if (value.scale - scale > kMostDigits) {
    // Every digit a magnitude can have lies below half of this unit.
    value.magnitude = 0;
    value.scale = scale;
    return value;
  }
  Magnitude unit = power_of_ten(value.scale - scale);
  Magnitude kept = value.magnitude / unit, rest = value.magnitude % unit;
  if (rest * 2 > unit || (rest * 2 == unit && (kept & 1))) ++kept;
  value.magnitude = kept;
  value.scale = scale;
  return value;
}

std::optional<Exact> from_integer(int64_t number) {
  Exact value;
  value.negative = number < 0;
  auto bits = static_cast<uint64_t>(number);
  value.magnitude = value.negative ? Magnitude(uint64_t(0) - bits) : Magnitude(bits);
  return value;
}

std::optional<Exact> from_unsigned(uint64_t number) {
  Exact value;
  value.magnitude = number;
  return value;
}

bool is_floating(uint16_t type) { return type == kVtR4 || type == kVtR8 || type == kVtDate; }

double floating_of(const Variant& in) { return in.type == kVtR4 ? double(in.r4) : in.type == kVtR8 ? in.r8 : in.date; }

// The integer types: their range and their width in the value field.
struct IntegerType {
  uint16_t type;
  int64_t low;
  uint64_t high;
  size_t width;
};
constexpr IntegerType kIntegerTypes[] = {
    {kVtI1, INT8_MIN, INT8_MAX, 1},       {kVtUi1, 0, UINT8_MAX, 1},
    {kVtI2, INT16_MIN, INT16_MAX, 2},     {kVtUi2, 0, UINT16_MAX, 2},
    {kVtI4, INT32_MIN, INT32_MAX, 4},     {kVtUi4, 0, UINT32_MAX, 4},
    {kVtInt, INT32_MIN, INT32_MAX, 4},    {kVtUint, 0, UINT32_MAX, 4},
    {kVtI8, INT64_MIN, INT64_MAX, 8},     {kVtUi8, 0, UINT64_MAX, 8},
};

const IntegerType* integer_type(uint16_t type) {
  for (const IntegerType& entry : kIntegerTypes) {
    if (entry.type == type) return &entry;
  }
  return nullptr;
}

// A number in the C form: spaces, a sign, digits with one point, an
// exponent, spaces. `ascii` holds it without the spaces.
struct NumberText {
  bool negative = false;
  std::string digits;  // without leading zeros
  int fraction = 0;    // digits after the point
  int exponent = 0;    // at most 1,000 either way
  std::string ascii;
};

std::optional<NumberText> scan_number(std::u16string_view text) {
  size_t at = 0;
  auto skip_spaces = [&] {
    while (at < text.size() && (text[at] == u' ' || text[at] == u'\t')) ++at;
  };
  skip_spaces();
  NumberText number;
  const size_t begin = at;
  if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) number.negative = text[at++] == u'-';
  bool point = false, any_digit = false;
  for (; at < text.size(); ++at) {
    char16_t c = text[at];
    if (c >= u'0' && c <= u'9') {
      any_digit = true;
      if (!number.digits.empty() || c != u'0') number.digits += static_cast<char>(c);
      if (point) ++number.fraction;
    } else if (c == u'.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!any_digit) return std::nullopt;
  if (at < text.size() && (text[at] == u'e' || text[at] == u'E')) {
    ++at;
    bool negative_exponent = false;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) negative_exponent = text[at++] == u'-';
    if (at == text.size() || text[at] < u'0' || text[at] > u'9') return std::nullopt;
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
      if (number.exponent < 1000) number.exponent = number.exponent * 10 + (text[at] - u'0');
    }
    if (negative_exponent) number.exponent = -number.exponent;
  }
  const size_t end = at;
  skip_spaces();
  if (at != text.size()) return std::nullopt;
  for (size_t i = begin; i < end; ++i) number.ascii += static_cast<char>(text[i]);
  return number;
}

// A text as a floating-point number, read in the C form whatever the
// locale: nothing with kTypeMismatch for a text that is no number, or
// kOverflow for one beyond the double's range (a value too small for it
// becomes zero or the nearest subnormal).
std::optional<double> float_of_text(std::u16string_view text, Result* error) {
  *error = kTypeMismatch;
  auto number = scan_number(text);
  if (!number) return std::nullopt;
  static const locale_t c_locale = newlocale(LC_NUMERIC_MASK, "C", nullptr);
  errno = 0;
  double value = strtod_l(number->ascii.c_str(), nullptr, c_locale);
  if (errno == ERANGE && std::isinf(value)) {
    *error = kOverflow;
    return std::nullopt;
  }
  return value;
}

std::optional<Exact> parse(std::u16string_view text, Result* error) {
  *error = kTypeMismatch;
  auto number = scan_number(text);
  if (!number) return std::nullopt;
  Exact value;
  value.negative = number->negative;
  std::string digits = std::move(number->digits);
  const int fraction = number->fraction, exponent = number->exponent;
  int scale = fraction - exponent;
  *error = kOverflow;
  if (scale < 0) {
    if (digits.size() + static_cast<size_t>(-scale) > kMostDigits) return digits.empty() ? std::optional(value) : std::nullopt;
    digits.append(static_cast<size_t>(-scale), '0');
    scale = 0;
  }
  // Digits beyond what 128 bits hold are fraction digits rounded away (or,
  // when they are integer digits, a value no type holds).
  std::string dropped;
  if (digits.size() > kMostDigits) {
    size_t excess = digits.size() - kMostDigits;
    if (static_cast<size_t>(scale) < excess) return std::nullopt;
    dropped = digits.substr(kMostDigits);
    digits.resize(kMostDigits);
    scale -= static_cast<int>(excess);
  }
  for (char c : digits) value.magnitude = value.magnitude * 10 + static_cast<unsigned>(c - '0');
  value.scale = scale;
  if (!dropped.empty()) {
    bool above_half = dropped[0] > '5' || (dropped[0] == '5' && dropped.find_first_not_of('0', 1) != std::string::npos);
    if (above_half || (dropped[0] == '5' && (value.magnitude & 1))) ++value.magnitude;
  }
  return value;
}

std::string text_of(const Exact& value) {
  std::string digits;  // lowest first
  Magnitude m = value.magnitude;
  do {
    digits += static_cast<char>('0' + static_cast<int>(m % 10));
    m /= 10;
  } while (m != 0);
  // At least one digit before the point.
  if (digits.size() <= static_cast<size_t>(value.scale)) digits.resize(static_cast<size_t>(value.scale) + 1, '0');
  size_t count = digits.size();
  std::string text;
  if (value.negative && value.magnitude != 0) text += '-';
  for (size_t i = count; i-- > 0;) {
    text += digits[i];
    if (i == static_cast<size_t>(value.scale) && i != 0) text += '.';
  }
  return text;
}

std::u16string widened(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// The exact value of a variant, or nothing (with the reason).
std::optional<Exact> exact_of(const Variant& in, Result* error) {
  *error = kTypeMismatch;
  switch (in.type) {
    case kVtEmpty: return Exact{};
    case kVtI1: return from_integer(in.i1);
    case kVtUi1: return from_unsigned(in.ui1);
    case kVtI2: return from_integer(in.i2);
    case kVtUi2: return from_unsigned(in.ui2);
    case kVtI4:
    case kVtInt: return from_integer(in.i4);
    case kVtUi4:
    case kVtUint: return from_unsigned(in.ui4);
    case kVtI8: return from_integer(in.i8);
    case kVtUi8: return from_unsigned(in.ui8);
    case kVtBool: return from_integer(in.boolean);
    case kVtCy: {
      auto value = from_integer(in.cy);
      value->scale = 4;
      return value;
    }
    case kVtDecimal: {
      Decimal decimal = decimal_of(in);
      if (decimal.scale > kMostDecimalScale) return std::nullopt;
      Exact value;
      value.negative = (decimal.sign & kDecimalNegative) != 0;
      value.magnitude = (Magnitude(decimal.high) << 64) | decimal.low;
      value.scale = decimal.scale;
      return value;
    }
    case kVtR4:
    case kVtR8:
    case kVtDate: {
      double number = floating_of(in);
      if (!std::isfinite(number)) {
        *error = kOverflow;
        return std::nullopt;
      }
      char text[64];
      std::snprintf(text, sizeof text, "%.15g", number);
      return parse(widened(text), error);
    }
    case kVtBstr: return parse(std::u16string_view(in.bstr ? in.bstr : u"", bstr_length(in.bstr)), error);
    default: return std::nullopt;
  }
}

// The value rounded to an integer of the type, as the two's complement
// bits of its width; nothing when the type cannot hold it.
std::optional<uint64_t> integer_bits(const Exact& exact, const IntegerType& type) {
  Exact value = rounded(exact, 0);
  if (value.magnitude > Magnitude(UINT64_MAX)) return std::nullopt;
  auto magnitude = static_cast<uint64_t>(value.magnitude);
  if (value.negative && magnitude != 0) {
    if (magnitude > uint64_t(0) - static_cast<uint64_t>(type.low)) return std::nullopt;
    return uint64_t(0) - magnitude;
  }
  if (magnitude > type.high) return std::nullopt;
  return magnitude;
}

std::optional<Decimal> decimal_in(Exact value) {
  if (value.scale > kMostDecimalScale) value = rounded(value, kMostDecimalScale);
  while (value.magnitude > kDecimalLimit && value.scale > 0) value = rounded(value, value.scale - 1);
  if (value.magnitude > kDecimalLimit) return std::nullopt;
  Decimal decimal{};
  decimal.scale = static_cast<uint8_t>(value.scale);
  decimal.sign = value.negative && value.magnitude != 0 ? kDecimalNegative : 0;
  decimal.high = static_cast<uint32_t>(value.magnitude >> 64);
  decimal.low = static_cast<uint64_t>(value.magnitude);
  return decimal;
}

double double_of(const Exact& value) {
  long double number = static_cast<long double>(value.magnitude);
  for (int i = 0; i < value.scale; ++i) number /= 10;
  return static_cast<double>(value.negative ? -number : number);
}

std::u16string_view text_in(const Variant& in) { return {in.bstr ? in.bstr : u"", bstr_length(in.bstr)}; }

Result set_text(Variant& result, const std::string& text) {
  result.bstr = bstr_allocate(widened(text));
  return result.bstr ? kOk : kOutOfMemory;
}

// A floating-point value or a date of `in` as a double.
std::optional<double> double_in(const Variant& in, Result* error) {
  if (is_floating(in.type)) return floating_of(in);
  if (in.type == kVtBstr) return float_of_text(text_in(in), error);
  auto exact = exact_of(in, error);
  if (!exact) return std::nullopt;
  return double_of(*exact);
}

Result to_floating(const Variant& in, uint16_t type, Variant& result) {
  Result error;
  auto number = double_in(in, &error);
  if (!number) return error;
  if (type == kVtR8) {
    result.r8 = *number;
  } else if (std::isfinite(*number) && std::fabs(*number) > 3.4028234663852886e38) {
    return kOverflow;
  } else {
    result.r4 = static_cast<float>(*number);
  }
  return kOk;
}

// A text is read as a date; any other value is its number of days.
Result to_date(const Variant& in, Variant& result) {
  std::optional<double> number;
  Result error = kTypeMismatch;
  if (in.type == kVtBstr) {
    number = date_of_text(text_in(in));
  } else {
    number = double_in(in, &error);
  }
  if (!number) return error;
  if (!date_in_range(*number)) return kOverflow;
  result.date = *number;
  return kOk;
}

Result to_text(const Variant& in, Variant& result) {
  if (in.type == kVtR8 || in.type == kVtR4) {
    // Floating-point values show 15 significant digits, large and small
    // ones with an exponent.
    char text[40];
    std::snprintf(text, sizeof text, "%.15G", floating_of(in));
    return set_text(result, text);
  }
  if (in.type == kVtDate) return date_in_range(in.date) ? set_text(result, text_of_date(in.date)) : kOverflow;
  if (in.type == kVtBool) return set_text(result, in.boolean ? "True" : "False");
  Result error;
  auto exact = exact_of(in, &error);
  if (!exact) return error;
  std::string text = text_of(*exact);
  if (in.type == kVtCy && text.find('.') != std::string::npos) {
    // Currency shows the digits it needs: 12.5, not 12.5000.
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
  }
  return set_text(result, text);
}

Result to_integer(const Variant& in, const IntegerType& type, Variant& result) {
  std::optional<uint64_t> bits;
  if (in.type == kVtBool && type.low == 0) {
    // True is -1 in every width: all bits of an unsigned one.
    bits = in.boolean != 0 ? type.high : 0;
  } else {
    Result error;
    auto exact = exact_of(in, &error);
    if (!exact) return error;
    bits = integer_bits(*exact, type);
  }
  if (!bits) return kOverflow;
  std::memcpy(result.bytes, &*bits, type.width);  // the low bytes of a little-endian word
  return kOk;
}

// The value of `in` as a new variant of `type`, or the reason it has none.
Result changed(const Variant& in, uint16_t type, Variant& result) {
  variant_init(result);
  result.type = type;
  if (type == kVtEmpty) return kOk;
  if (in.type == kVtNull || type == kVtNull) return in.type == type ? kOk : kTypeMismatch;
  if (in.type == type && type != kVtBstr) {
    result = in;
    return kOk;
  }
  if (in.type == kVtBstr && type == kVtBstr) {
    result.bstr = bstr_allocate(text_in(in));
    return result.bstr ? kOk : kOutOfMemory;
  }
  if (type == kVtBstr) return to_text(in, result);
  if (type == kVtR8 || type == kVtR4) return to_floating(in, type, result);
  if (type == kVtDate) return to_date(in, result);
  if (const IntegerType* integer = integer_type(type)) return to_integer(in, *integer, result);
  Result error;
  auto exact = exact_of(in, &error);
  if (!exact) return error;
  switch (type) {
    case kVtBool:
      result.boolean = exact->magnitude != 0 ? kVariantTrue : kVariantFalse;
      return kOk;
    case kVtCy: {
      Exact scaled = *exact;
      if (scaled.scale < 4) {
        if (scaled.magnitude > kDecimalLimit) return kOverflow;
        scaled.magnitude *= power_of_ten(4 - scaled.scale);
        scaled.scale = 4;
      }
      scaled = rounded(scaled, 4);
      scaled.scale = 0;
      auto bits = integer_bits(scaled, *integer_type(kVtI8));
      if (!bits) return kOverflow;
      result.cy = static_cast<int64_t>(*bits);
      return kOk;
    }
    case kVtDecimal: {
      auto decimal = decimal_in(*exact);
      if (!decimal) return kOverflow;
      set_decimal(result, *decimal);
      return kOk;
    }
    default: return kTypeMismatch;
  }
}

}  // namespace

Result change_type(Variant& out, const Variant& in, uint16_t flags, uint16_t type) {
  (void)flags;
  if (type & (kVtByRef | kVtArray)) return kBadVariantType;
  Variant result;
  Result outcome = changed(in, type, result);
  if (outcome != kOk) return outcome;
  // What `out` held before (the source itself when the two are one) is
  // released once the new value is in place.
  Variant old = out;
  out = result;
  variant_clear(old);
  return kOk;
}

}  // namespace platform::com
