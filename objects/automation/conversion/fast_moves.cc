#include "objects/automation/conversion/fast_moves.h"

#include <cstring>

#include "objects/automation/conversion/decimal_forms.h"

namespace automation {
namespace {

constexpr uint64_t kPowers[19] = {1ULL,
                                  10ULL,
                                  100ULL,
                                  1000ULL,
                                  10000ULL,
                                  100000ULL,
                                  1000000ULL,
                                  10000000ULL,
                                  100000000ULL,
                                  1000000000ULL,
                                  10000000000ULL,
                                  100000000000ULL,
                                  1000000000000ULL,
                                  10000000000000ULL,
                                  100000000000000ULL,
                                  1000000000000000ULL,
                                  10000000000000000ULL,
                                  100000000000000000ULL,
                                  1000000000000000000ULL};


// Whether eight bytes are all the characters "0" to "9".
bool eight_digits(uint64_t chunk) {
  // Every byte 0x30 to 0x3F; then adding 0x46 carries into a byte's top bit
  // exactly when it is above "9" (no carry reaches the next byte).
  return (chunk & 0xF0F0F0F0F0F0F0F0ULL) == 0x3030303030303030ULL &&
         ((chunk + 0x4646464646464646ULL) & 0x8080808080808080ULL) == 0;
}

// The value of eight digit characters, the first the most significant.
uint64_t eight_digit_value(uint64_t chunk) {
  chunk = (chunk & 0x0F0F0F0F0F0F0F0FULL) * 2561 >> 8;
  chunk = (chunk & 0x00FF00FF00FF00FFULL) * 6553601 >> 16;
  return (chunk & 0x0000FFFF0000FFFFULL) * 42949672960001ULL >> 32;
}

// A zoned item of plain digits (the last with zone 3, 4 or 5).
std::optional<DecimalValue> zoned_value(const uint8_t* bytes, uint32_t digits) {
  uint64_t magnitude = 0;
  uint32_t i = 0;
  for (; i + 8 < digits; i += 8) {
    uint64_t chunk;
    std::memcpy(&chunk, bytes + i, sizeof chunk);
    if (!eight_digits(chunk)) return std::nullopt;
    magnitude = magnitude * 100000000ULL + eight_digit_value(chunk);
  }
  for (; i + 1 < digits; ++i) {
    uint8_t digit = bytes[i] - '0';
    if (digit > 9) return std::nullopt;
    magnitude = magnitude * 10 + digit;
  }
  uint8_t last = bytes[digits - 1], zone = last >> 4, digit = last & 0x0F;
  if (zone < 3 || zone > 5 || digit > 9) return std::nullopt;
  return DecimalValue{magnitude * 10 + digit, zone == 5};
}

// A packed item whose digit nibbles are all digits.
std::optional<DecimalValue> packed_value(const uint8_t* bytes, uint32_t digits) {
  size_t length = packed_length(digits);
  uint64_t magnitude = 0;
  size_t nibble = (digits % 2 == 0) ? 1 : 0;
  for (uint32_t i = 0; i < digits; ++i, ++nibble) {
    uint8_t byte = bytes[nibble / 2];
    uint8_t digit = (nibble % 2 == 0) ? byte >> 4 : byte & 0x0F;
    if (digit > 9) return std::nullopt;
    magnitude = magnitude * 10 + digit;
  }
  return DecimalValue{magnitude, (bytes[length - 1] & 0x0F) == 0xD};
}

// A binary item as its zoned work copy sees it: the last digits of its
// absolute value.
DecimalValue binary_value(const uint8_t* bytes, uint32_t digits) {
  int64_t value;
  if (digits <= 4) {
    uint16_t bits;
    std::memcpy(&bits, bytes, sizeof bits);
    value = static_cast<int16_t>(__builtin_bswap16(bits));
  } else if (digits <= 9) {
    uint32_t bits;
    std::memcpy(&bits, bytes, sizeof bits);
    value = static_cast<int32_t>(__builtin_bswap32(bits));
  } else {
    uint64_t bits;
    std::memcpy(&bits, bytes, sizeof bits);
    value = static_cast<int64_t>(__builtin_bswap64(bits));
  }
  bool negative = value < 0;
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  if (magnitude >= kPowers[digits]) magnitude %= kPowers[digits];
  return DecimalValue{magnitude, negative};
}

int16_t store_integer(const DecimalValue& value, int16_t scale, const CONVERSION_OPERAND& target) {
  uint64_t whole = scale == 0 ? value.magnitude : value.magnitude / kPowers[scale];
  if (whole > INT32_MAX) whole = INT32_MAX;
  auto number = static_cast<int32_t>(whole);
  if (value.negative) number = -number;
  if (target.kind == kInteger16) {
    auto low = static_cast<int16_t>(number);
    std::memcpy(target.data, &low, sizeof low);
  } else {
    std::memcpy(target.data, &number, sizeof number);
  }
  return 0;
}

int16_t integer_into_decimal(const CONVERSION_OPERAND& source, const CONVERSION_OPERAND& target) {
  int64_t value;
  if (source.kind == kInteger16) {
    int16_t narrow;
    std::memcpy(&narrow, source.data, sizeof narrow);
    value = narrow;
  } else {
    int32_t wide;
    std::memcpy(&wide, source.data, sizeof wide);
    value = wide;
  }
  bool negative = value < 0;
  if (negative && !is_signed_kind(target.kind)) {
    value = -value;  // 64 bits hold the magnitude of -2147483648
    negative = false;
  }
  uint64_t magnitude = negative ? static_cast<uint64_t>(-value) : static_cast<uint64_t>(value);
  uint32_t integers = target.digits - static_cast<uint32_t>(target.scale);
  // Integer digits beyond the target's are dropped; -0 stays negative in
  // zoned and packed items, as the digits that remain carry the sign.
  if (magnitude >= kPowers[integers]) magnitude %= kPowers[integers];
  store_scaled_digits(magnitude * kPowers[target.scale], negative, target);
  return 0;
}

// A plain number text: spaces, an optional sign, digits with at most one
// point, at most 18 digits, then only spaces.
std::optional<int16_t> text_into_decimal(const CONVERSION_OPERAND& source, const CONVERSION_OPERAND& target) {
  const auto* text = static_cast<const char*>(source.data);
  size_t length = strnlen(text, source.digits), at = 0;
  while (at < length && text[at] == ' ') ++at;
  bool minus = false;
  if (at < length && (text[at] == '+' || text[at] == '-')) minus = text[at++] == '-';
  uint64_t integers = 0, fraction = 0;
  uint32_t integer_count = 0, fraction_count = 0;
  bool point = false, nonzero = false;
  for (; at < length && text[at] != ' '; ++at) {
    char c = text[at];
    if (c >= '0' && c <= '9') {
      nonzero = nonzero || c != '0';
      if (point) {
        fraction = fraction * 10 + static_cast<uint64_t>(c - '0');
        ++fraction_count;
      } else {
        integers = integers * 10 + static_cast<uint64_t>(c - '0');
        ++integer_count;
      }
      if (integer_count + fraction_count > 18) return std::nullopt;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  if (integer_count + fraction_count == 0) return std::nullopt;
  for (; at < length; ++at) {
    if (text[at] != ' ') return std::nullopt;
  }
  auto scale = static_cast<uint32_t>(target.scale);
  uint32_t target_integers = target.digits - scale;
  uint64_t kept_fraction = fraction_count > scale ? fraction / kPowers[fraction_count - scale]
                                                  : fraction * kPowers[scale - fraction_count];
  uint64_t digits_value = (integers % kPowers[target_integers]) * kPowers[scale] + kept_fraction;
  // The sign is the text's value's: a negative text whose digits all drop
  // keeps it (zoned and packed items).
  bool negative = minus && nonzero && is_signed_kind(target.kind);
  store_scaled_digits(digits_value, negative, target);
  return 0;
}

}  // namespace

std::optional<DecimalValue> plain_decimal_value(const CONVERSION_OPERAND& item) {
  const auto* bytes = static_cast<const uint8_t*>(item.data);
  std::optional<DecimalValue> value;
  if (is_zoned(item.kind)) value = zoned_value(bytes, item.digits);
  else if (is_packed(item.kind)) value = packed_value(bytes, item.digits);
  else value = binary_value(bytes, item.digits);
  // A zoned or packed item of an unsigned kind reads as positive, and a
  // zero has no sign.
  if (value && (!is_signed_kind(item.kind) || value->magnitude == 0)) value->negative = false;
  return value;
}

// The scaled digits of the target's shape stored with their sign: zoned and
// packed items keep a negative zero, binary items cannot.
void store_scaled_digits(uint64_t digits_value, bool negative, const CONVERSION_OPERAND& target) {
  if (is_binary(target.kind)) {
    uint64_t bits = negative ? 0 - digits_value : digits_value;
    if (target.digits <= 4) {
      uint16_t out = __builtin_bswap16(static_cast<uint16_t>(bits));
      std::memcpy(target.data, &out, sizeof out);
    } else if (target.digits <= 9) {
      uint32_t out = __builtin_bswap32(static_cast<uint32_t>(bits));
      std::memcpy(target.data, &out, sizeof out);
    } else {
      uint64_t out = __builtin_bswap64(bits);
      std::memcpy(target.data, &out, sizeof out);
    }
    return;
  }
  char zoned[18];
  static constexpr char kPairs[201] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  uint32_t i = target.digits;
  for (; i >= 2; i -= 2) {
    std::memcpy(zoned + i - 2, kPairs + 2 * (digits_value % 100), 2);
    digits_value /= 100;
  }
  if (i == 1) zoned[0] = static_cast<char>('0' + digits_value % 10);
  uint8_t zone = is_signed_kind(target.kind) ? (negative ? 0x50 : 0x40) : 0x30;
  zoned[target.digits - 1] = static_cast<char>(zone | (zoned[target.digits - 1] & 0x0F));
  if (is_zoned(target.kind)) std::memcpy(target.data, zoned, target.digits);
  else pack_decimal(zoned, target.digits, static_cast<uint8_t*>(target.data));
}

std::optional<int16_t> fast_move(const CONVERSION_OPERAND& source, const CONVERSION_OPERAND& target) {
  bool to_integer = target.kind == kInteger16 || target.kind == kInteger32;
  if (is_decimal(source.kind) && to_integer) {
    auto value = plain_decimal_value(source);
    if (!value) return std::nullopt;
    return store_integer(*value, source.scale, target);
  }
  if ((source.kind == kInteger16 || source.kind == kInteger32) && is_decimal(target.kind)) {
    return integer_into_decimal(source, target);
  }
  if (source.kind == kText && is_decimal(target.kind)) return text_into_decimal(source, target);
  return std::nullopt;
}

}  // namespace automation
