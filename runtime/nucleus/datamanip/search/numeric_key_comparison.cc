// SEARCH ALL comparisons of numeric keys: binary keys with binary arguments
// (QTR2SABB), zoned and packed keys with packed arguments, and any numeric
// key with a floating-point argument through the conversions of floatconv.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

// floatconv.h first: datamanip.h defines its external floating flags as
// macros of the same names and values.
#include "runtime/nucleus/floatconv/floatconv.h"
#include "runtime/nucleus/datamanip/search/search_key_plan.h"

namespace datamanip {
namespace {

using int128 = __int128;

constexpr int32_t kBinaryKinds = 108;

// The QTR2SABB kind of each pair of lengths, [key length - 1][argument length - 1].
constexpr int32_t kKindOfLengths[8][8] = {
    {53, 54, 55, 56, 57, 58, 59, 60},   {61, 0, 62, 1, 63, 64, 65, 2},
    {66, 67, 68, 69, 70, 71, 72, 73},   {74, 3, 75, 4, 76, 77, 78, 5},
    {79, 80, 81, 82, 83, 84, 85, 86},   {87, 88, 89, 90, 91, 92, 93, 94},
    {95, 96, 97, 98, 99, 100, 101, 102}, {103, 6, 104, 7, 105, 106, 107, 8},
};

struct LengthPair {
  int8_t key = 0, argument = 0;  // 0: not a binary kind
};

constexpr std::array<LengthPair, kBinaryKinds> lengths_of_kinds() {
  std::array<LengthPair, kBinaryKinds> pairs{};
  for (int k = 0; k < 8; ++k)
    for (int a = 0; a < 8; ++a) pairs[kKindOfLengths[k][a]] = {int8_t(k + 1), int8_t(a + 1)};
  return pairs;
}
constexpr std::array<LengthPair, kBinaryKinds> kLengthsOfKind = lengths_of_kinds();

// A binary item of 1 to 8 bytes, most or least significant byte first,
// zero- or sign-extended.
int128 read_integer(const uint8_t* item, int length, bool big_endian, bool is_unsigned) {
  uint64_t bits = 0;
  for (int i = 0; i < length; ++i) {
    const uint8_t byte = big_endian ? item[i] : item[length - 1 - i];
    bits = bits << 8 | byte;
  }
  if (is_unsigned || length == 8) return is_unsigned ? int128(bits) : int128(int64_t(bits));
  const int shift = 64 - 8 * length;
  return int128(int64_t(bits << shift) >> shift);
}

bool full_range(const SEARCH_KEY& key) { return (key.search_flags & SEARCH_FULL_RANGE) != 0; }
bool key_unsigned(const SEARCH_KEY& key) { return !(key.attributes & KEY_SIGNED) && full_range(key); }
bool argument_unsigned(const SEARCH_KEY& key) {
  return (key.search_flags & SEARCH_UNSIGNED_ARGUMENT) && full_range(key);
}

const uint8_t* key_of(const KeyPlan& plan, const uint8_t* occurrence) {
  return occurrence + plan.key->key_offset;
}

template <class T>
int32_t order_of(T key, T argument) {
  return key < argument ? -1 : key > argument ? 1 : 0;
}

// ------------------------------------------------------------ decimal keys

bool negative_sign_nibble(uint8_t nibble) { return nibble == 0xB || nibble == 0xD; }

// A decimal value as digit values counted from the right (0 = the last
// digit) and a sign; digits are taken as they stand, never validated.
struct DecimalDigits {
  const uint8_t* data;
  int32_t count;
  bool packed;                 // packed: half-bytes before the sign; zoned: low half of each byte
  bool negative;

  uint8_t from_right(int32_t i) const {
    const int32_t n = count - 1 - i;  // packed: half-byte n from the left, the sign after the last
    if (!packed) return data[n] & 0x0F;
    return (n % 2 == 0) ? data[n / 2] >> 4 : data[n / 2] & 0x0F;
  }
  bool non_zero() const {
    for (int32_t i = 0; i < count; ++i)
      if (from_right(i)) return true;
    return false;
  }
};

// A packed item of `length` bytes: 2 x length - 1 digits and the sign.
DecimalDigits packed_digits(const uint8_t* item, int32_t length) {
  const int32_t bytes = std::max<int32_t>(length, 0);
  DecimalDigits d{item, bytes > 0 ? 2 * bytes - 1 : 0, true, false};
  if (bytes > 0) d.negative = negative_sign_nibble(item[bytes - 1] & 0x0F);
  return d;
}

// A zoned key and its sign as the packed work field would show it: an
// embedded sign's zone with its high bit set (so zones 0x3, 0x5, 0xB and 0xD
// are negative), a separate sign negative unless it is "+".
DecimalDigits zoned_digits(const CodeSet& set, SignForm form, const uint8_t* item, int32_t length) {
  const ZonedShape shape = zoned_shape(form, length);
  DecimalDigits d{item + shape.first_digit, shape.digits, false, false};
  if (form == SignForm::none || length <= 0) return d;
  const uint8_t sign = item[shape.sign_byte];
  if (shape.separate) d.negative = sign != (set.ebcdic() ? 0x4E : '+');
  else d.negative = negative_sign_nibble(uint8_t((sign >> 4) | 0x8));
  return d;
}

// The packed comparison: values with a non-zero digit and different signs
// by their signs; otherwise by their digits right-aligned, reversed when
// both are negative. So +0 equals -0.
int32_t compare_decimal(const DecimalDigits& key, const DecimalDigits& argument) {
  if ((key.non_zero() || argument.non_zero()) && key.negative != argument.negative)
    return key.negative ? -1 : 1;
  for (int32_t i = std::max(key.count, argument.count) - 1; i >= 0; --i) {
    const uint8_t a = i < key.count ? key.from_right(i) : 0;
    const uint8_t b = i < argument.count ? argument.from_right(i) : 0;
    if (a != b) {
      const int32_t order = a < b ? -1 : 1;
      return key.negative && argument.negative ? -order : order;
    }
  }
  return 0;
}

// ----------------------------------------------------- floating arguments

// The conversions of floatconv reach 38 places of ten exactly; longer
// decimal keys cannot be converted and count as not a number.
constexpr int32_t kMaxConvertedDigits = 39;
constexpr int32_t kPackedFieldBytes = kMaxConvertedDigits / 2 + 1;

double converted(const PROGRAM_CONTROL_AREA* control, int32_t (*entry)(const PROGRAM_CONTROL_AREA*,
                                                                         const NumericOperandDescriptor*),
                 const void* source, int16_t scale, int8_t digits, uint8_t type, int32_t precision) {
  NumericOperandDescriptor d{};
  d.source = source;
  d.sourceScale = scale;
  d.sourceDigits = digits;
  d.sourceType = type;
  double result = 0;
  d.target = &result;
  set_target_length(d, precision);
  entry(control, &d);
  if (precision == 4) {
    float single;
    std::memcpy(&single, &result, sizeof single);
    return single;
  }
  return result;
}

double binary_as_floating(const PROGRAM_CONTROL_AREA* control, const SEARCH_KEY& key, const uint8_t* item,
                          int32_t precision) {
  const int length = key.key_length;
  if (length < 1 || length > 8) return NAN;
  const bool is_unsigned = key_unsigned(key);
  const int128 read = read_integer(item, length, key.key_type == TYPE_BINARY_BIG_ENDIAN, is_unsigned);
  const int64_t value = int64_t(read);
  // The narrowest native integer that holds every value of the key.
  const int bits = 8 * length + (is_unsigned ? 1 : 0);
  if (bits <= 16) {
    const int16_t native = int16_t(value);
    return converted(control, QTR2BIIF, &native, key.scale, 4, BI_WIDTH_2, precision);
  }
  if (bits <= 32) {
    const int32_t native = int32_t(value);
    return converted(control, QTR2BIIF, &native, key.scale, 9, BI_WIDTH_4, precision);
  }
  if (bits <= 64) return converted(control, QTR2BIIF, &value, key.scale, 18, BI_WIDTH_8, precision);
  // An unsigned 8-byte key above 2^63 - 1 needs the 128-bit form to stay positive.
  const int128 wide = read;
  return converted(control, QTR2BIIF, &wide, key.scale, 38, BI_WIDTH_16, precision);
}

double zoned_as_floating(const PROGRAM_CONTROL_AREA* control, const CodeSet& set, const KeyPlan& plan,
                         const uint8_t* item, int32_t precision) {
  const DecimalDigits d = zoned_digits(set, plan.sign_form, item, plan.key->key_length);
  if (d.count > kMaxConvertedDigits) return NAN;
  uint8_t field[kPackedFieldBytes] = {};
  for (int32_t i = 0; i < d.count; ++i) {
    const int32_t n = 2 * kPackedFieldBytes - 2 - i;
    field[n / 2] |= uint8_t(n % 2 == 0 ? d.from_right(i) << 4 : d.from_right(i));
  }
  field[kPackedFieldBytes - 1] |= d.negative ? 0x0D : 0x0C;
  return converted(control, QTR2IDIF, field, plan.key->scale, kMaxConvertedDigits, 0, precision);
}

// The mantissa of an external floating key runs from after the sign to the
// first "E"; no "E" within 22 characters, or no room for the exponent
// behind it, and the key is not a number.
double external_as_floating(const PROGRAM_CONTROL_AREA* control, const CodeSet& set, const SEARCH_KEY& key,
                            const uint8_t* item, int32_t precision) {
  constexpr int32_t kMantissaExamined = 22, kExponentBytes = 4;
  const uint8_t letter_e = set.ebcdic() ? 0xC5 : 'E';
  const int32_t limit = std::min<int32_t>(kMantissaExamined, key.key_length - 1);
  int32_t mantissa = 0;
  while (mantissa < limit && item[1 + mantissa] != letter_e) ++mantissa;
  if (mantissa == limit || 1 + mantissa + kExponentBytes > key.key_length) return NAN;
  return converted(control, QTR2EFIF, item, key.scale, int8_t(mantissa), key.attributes, precision);
}

double key_as_floating(const PROGRAM_CONTROL_AREA* control, const CodeSet& set, const KeyPlan& plan,
                       const uint8_t* item, int32_t precision) {
  const SEARCH_KEY& key = *plan.key;
  switch (key.key_type) {
    case TYPE_BINARY_BIG_ENDIAN:
    case TYPE_BINARY_NATIVE:
      return binary_as_floating(control, key, item, precision);
    case TYPE_PACKED:
      if (key.key_length < 1 || 2 * key.key_length - 1 > kMaxConvertedDigits) return NAN;
      return converted(control, QTR2IDIF, item, key.scale, int8_t(2 * key.key_length - 1), 0, precision);
    case TYPE_ZONED:
      return zoned_as_floating(control, set, plan, item, precision);
    case TYPE_EXTERNAL_FLOAT:
      return external_as_floating(control, set, key, item, precision);
    case TYPE_SINGLE_FLOAT: {
      float value;
      std::memcpy(&value, item, sizeof value);
      return value;
    }
    default: {
      double value;
      std::memcpy(&value, item, sizeof value);
      return value;
    }
  }
}

// A key that is not a number (the argument never is: such a plan never
// searches) is unordered; it counts as higher than every argument, as a
// NaN sorts after the numbers, so it is never taken for a match.
int32_t compare_floating(const PROGRAM_CONTROL_AREA* control, const CodeSet& set, const KeyPlan& plan,
                         const uint8_t* occurrence) {
  const int32_t precision = plan.key->argument_type == TYPE_SINGLE_FLOAT ? 4 : 8;
  const double key = key_as_floating(control, set, plan, key_of(plan, occurrence), precision);
  if (std::isnan(key)) return 1;
  return order_of(key, plan.argument);
}

}  // namespace

int32_t binary_kind(int32_t key_length, int32_t argument_length) {
  if (key_length < 1 || key_length > 8 || argument_length < 1 || argument_length > 8) return -1;
  return kKindOfLengths[key_length - 1][argument_length - 1];
}

SignForm sign_form_of(uint8_t attributes) {
  if (!(attributes & KEY_SIGNED)) return SignForm::none;
  const bool leading = attributes & KEY_SIGN_LEADING;
  if (attributes & KEY_SIGN_SEPARATE) return leading ? SignForm::leading_separate : SignForm::trailing_separate;
  return leading ? SignForm::leading_embedded : SignForm::trailing_embedded;
}

ZonedShape zoned_shape(SignForm form, int32_t length) {
  length = std::max<int32_t>(length, 0);
  switch (form) {
    case SignForm::leading_embedded:
      return {0, length, 0, false};
    case SignForm::trailing_separate:
      return {0, std::max<int32_t>(length - 1, 0), length - 1, true};
    case SignForm::leading_separate:
      return {1, std::max<int32_t>(length - 1, 0), 0, true};
    default:
      return {0, length, length - 1, false};
  }
}

int32_t compare_numeric_key(const PROGRAM_CONTROL_AREA* control, const CodeSet& set, const KeyPlan& plan,
                            const uint8_t* occurrence) {
  const SEARCH_KEY& key = *plan.key;
  switch (plan.method) {
    case KeyMethod::binary: {
      const int32_t result = QTR2SABB(occurrence, &key, plan.binary_kind);
      return result == kKeyEqual ? 0 : result == kKeyHigher ? 1 : -1;
    }
    case KeyMethod::zoned_with_packed:
      return compare_decimal(zoned_digits(set, plan.sign_form, key_of(plan, occurrence), key.key_length),
                             packed_digits(key.argument, key.argument_length));
    case KeyMethod::packed_with_packed: {
      DecimalDigits k = packed_digits(key_of(plan, occurrence), key.key_length);
      if (!(key.attributes & KEY_SIGNED)) k.negative = false;
      return compare_decimal(k, packed_digits(key.argument, key.argument_length));
    }
    default:
      return compare_floating(control, set, plan, occurrence);
  }
}

}  // namespace datamanip

DATAMANIP_API int32_t QTR2SABB(const uint8_t* occurrence, const SEARCH_KEY* key, int32_t kind) {
  using namespace datamanip;
  if (kind < 0 || kind >= kBinaryKinds || kLengthsOfKind[kind].key == 0) return kKeyNotComparable;
  const LengthPair lengths = kLengthsOfKind[kind];
  const int128 k = read_integer(occurrence + key->key_offset, lengths.key,
                                key->key_type == TYPE_BINARY_BIG_ENDIAN, key_unsigned(*key));
  const int128 a = read_integer(key->argument, lengths.argument, false, argument_unsigned(*key));
  return k == a ? kKeyEqual : k > a ? kKeyHigher : kKeyLower;
}
