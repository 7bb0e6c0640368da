// The change of a variant's type. Exact values (integers, Boolean,
// currency, decimal, text) travel as a sign, a 128-bit magnitude and a
// scale; floating-point values as a double.
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/com/variant.h"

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
  number.ascii.assign(text.begin() + static_cast<std::ptrdiff_t>(begin), text.begin() + static_cast<std::ptrdiff_t>(end));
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
    case kVtI2: return from_integer(in.i2);
    case kVtI4: return from_integer(in.i4);
    case kVtI8: return from_integer(in.i8);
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
    case kVtR8: {
      double number = in.type == kVtR4 ? in.r4 : in.r8;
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

std::optional<int64_t> integer_in(const Exact& exact, int64_t low, int64_t high) {
  Exact value = rounded(exact, 0);
  if (value.magnitude > Magnitude(uint64_t(INT64_MAX)) + 1) return std::nullopt;
  auto magnitude = static_cast<uint64_t>(value.magnitude);
  int64_t number;
  if (value.negative) {
    if (magnitude > uint64_t(INT64_MAX) + 1) return std::nullopt;
    number = magnitude == uint64_t(INT64_MAX) + 1 ? INT64_MIN : -static_cast<int64_t>(magnitude);
  } else {
    if (magnitude > uint64_t(INT64_MAX)) return std::nullopt;
    number = static_cast<int64_t>(magnitude);
  }
  if (number < low || number > high) return std::nullopt;
  return number;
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
    result.bstr = bstr_allocate(std::u16string_view(in.bstr ? in.bstr : u"", bstr_length(in.bstr)));
    return result.bstr ? kOk : kOutOfMemory;
  }
  Result error;
  if (type == kVtBstr && (in.type == kVtR8 || in.type == kVtR4)) {
    // Floating-point values show 15 significant digits, large and small
    // ones with an exponent.
    char text[40];
    std::snprintf(text, sizeof text, "%.15G", in.type == kVtR4 ? double(in.r4) : in.r8);
    result.bstr = bstr_allocate(widened(text));
    return result.bstr ? kOk : kOutOfMemory;
  }
  if (type == kVtR8 || type == kVtR4) {
    double number;
    if (in.type == kVtR8 || in.type == kVtR4) {
      number = in.type == kVtR4 ? in.r4 : in.r8;
    } else if (in.type == kVtBstr) {
      auto read = float_of_text(std::u16string_view(in.bstr ? in.bstr : u"", bstr_length(in.bstr)), &error);
      if (!read) return error;
      number = *read;
    } else {
      auto exact = exact_of(in, &error);
      if (!exact) return error;
      number = double_of(*exact);
    }
    if (type == kVtR8) {
      result.r8 = number;
    } else if (std::isfinite(number) && std::fabs(number) > 3.4028234663852886e38) {
      return kOverflow;
    } else {
      result.r4 = static_cast<float>(number);
    }
    return kOk;
  }
  auto exact = exact_of(in, &error);
  if (!exact) return error;
  switch (type) {
    case kVtI2: {
      auto number = integer_in(*exact, INT16_MIN, INT16_MAX);
      if (!number) return kOverflow;
      result.i2 = static_cast<int16_t>(*number);
      return kOk;
    }
    case kVtI4: {
      auto number = integer_in(*exact, INT32_MIN, INT32_MAX);
      if (!number) return kOverflow;
      result.i4 = static_cast<int32_t>(*number);
      return kOk;
    }
    case kVtI8: {
      auto number = integer_in(*exact, INT64_MIN, INT64_MAX);
      if (!number) return kOverflow;
      result.i8 = *number;
      return kOk;
    }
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
      auto number = integer_in(scaled, INT64_MIN, INT64_MAX);
      if (!number) return kOverflow;
      result.cy = *number;
      return kOk;
    }
    case kVtDecimal: {
      auto decimal = decimal_in(*exact);
      if (!decimal) return kOverflow;
      set_decimal(result, *decimal);
      return kOk;
    }
    case kVtBstr: {
      std::string text = in.type == kVtBool ? (in.boolean ? "True" : "False") : text_of(*exact);
      if (in.type == kVtCy && text.find('.') != std::string::npos) {
        // Currency shows the digits it needs: 12.5, not 12.5000.
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
      }
      result.bstr = bstr_allocate(widened(text));
      return result.bstr ? kOk : kOutOfMemory;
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
