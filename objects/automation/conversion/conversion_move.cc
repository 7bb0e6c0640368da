#include "objects/automation/conversion/conversion_move.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "objects/automation/conversion/decimal_forms.h"
#include "objects/automation/conversion/decimal_work_number.h"
#include "objects/automation/conversion/fast_moves.h"

namespace automation {
namespace {

bool is_integer(uint32_t kind) { return kind == kInteger16 || kind == kInteger32; }

bool valid_operand(const CONVERSION_OPERAND& operand) {
  if (is_decimal(operand.kind)) return valid_decimal_shape(operand.digits, operand.scale);
  return is_integer(operand.kind) || operand.kind == kText;
}

int16_t check_operands(const CONVERSION_OPERAND& source, const CONVERSION_OPERAND& target) {
  return valid_operand(source) && valid_operand(target) ? 0 : kMoveBadOperand;
}

// A zoned work copy of a decimal operand, or of the zoned form a decimal
// target is built in.
struct ZonedCopy {
  char bytes[19] = {};
  CONVERSION_OPERAND operand{};

  explicit ZonedCopy(const CONVERSION_OPERAND& like) {
    operand = {zoned_kind_like(like.kind), like.digits, like.scale, bytes};
    std::memset(bytes, '0', like.digits);
  }
};

// The decimal source as a zoned operand: itself, or a work copy of a packed
// or binary one.
int16_t zoned_source(const CONVERSION_OPERAND& source, ZonedCopy& copy, const CONVERSION_OPERAND** zoned) {
  if (is_zoned(source.kind)) {
    *zoned = &source;
    return 0;
  }
  if (is_packed(source.kind)) {
    unpack_decimal(static_cast<const uint8_t*>(source.data), source.digits, copy.bytes);
  } else if (int16_t status = decimal_to_decimal(source, copy.operand)) {
    return status;
  }
  *zoned = &copy.operand;
  return 0;
}

std::string text_form(const CONVERSION_OPERAND& zoned) {
  return zoned_text(static_cast<const char*>(zoned.data), zoned.digits, zoned.scale, is_signed_kind(zoned.kind));
}

void store_integer(int32_t value, const CONVERSION_OPERAND& target) {
  if (target.kind == kInteger16) {
    auto low = static_cast<int16_t>(value);
    std::memcpy(target.data, &low, sizeof low);
  } else {
    std::memcpy(target.data, &value, sizeof value);
  }
}

int16_t decimal_to_integer(const CONVERSION_OPERAND& source, const CONVERSION_OPERAND& target) {
  ZonedCopy copy(source);
  const CONVERSION_OPERAND* zoned = nullptr;
  if (int16_t status = zoned_source(source, copy, &zoned)) return status;
  std::string text = text_form(*zoned);
  auto number = DecimalWorkNumber::parse_fixed(static_cast<int32_t>(source.digits), source.scale, text.c_str());
  if (number.status() != 0) return static_cast<int16_t>(number.status());
  store_integer(number.to_integer(), target);
  return 0;
}

int16_t decimal_to_text(const CONVERSION_OPERAND& source, const CONVERSION_OPERAND& target) {
  ZonedCopy copy(source);
  const CONVERSION_OPERAND* zoned = nullptr;
  if (int16_t status = zoned_source(source, copy, &zoned)) return status;
  std::string text = text_form(*zoned);
  std::memcpy(target.data, text.data(), std::min<size_t>(text.size(), target.digits));
  return 0;
}

// The digit string `digits` (the target's digit count), with `negative`,
// stored into a decimal target: zoned and packed take the digits and the
// sign zone, binary the integer they make.
int16_t store_digits(const char* digits, bool negative, const CONVERSION_OPERAND& target) {
  if (is_binary(target.kind) && target.digits <= 9) {
    digits_to_binary(digits, target.digits, negative, static_cast<uint8_t*>(target.data),
                     binary_width(target.digits));
    return 0;
  }
  ZonedCopy copy(target);
  std::memcpy(copy.bytes, digits, target.digits);
  if (is_signed_kind(target.kind)) {
    char& last = copy.bytes[target.digits - 1];
    last = static_cast<char>((negative ? 0x50 : 0x40) | (last & 0x0F));
  }
  if (is_zoned(target.kind)) {
    std::memcpy(target.data, copy.bytes, target.digits);
  } else if (is_packed(target.kind)) {
    pack_decimal(copy.bytes, target.digits, static_cast<uint8_t*>(target.data));
  } else {
    // A binary item of 10 to 18 digits: through a signed zoned work copy.
    copy.operand.kind = kZonedSigned;
    char& last = copy.bytes[target.digits - 1];
    last = static_cast<char>((negative ? 0x50 : 0x40) | (last & 0x0F));
    return decimal_to_decimal(copy.operand, target);
  }
  return 0;
}

int16_t integer_to_decimal(const CONVERSION_OPERAND& source, const CONVERSION_OPERAND& target) {
  int32_t word;
  if (source.kind == kInteger16) {
    int16_t narrow;
    std::memcpy(&narrow, source.data, sizeof narrow);
    word = narrow;
  } else {
    std::memcpy(&word, source.data, sizeof word);
  }
  int64_t value = word;  // wide enough for the magnitude of -2147483648
  bool negative = value < 0;
  if (!is_signed_kind(target.kind) && negative) {
    value = -value;
    negative = false;
  }
  auto number = DecimalWorkNumber::parse_fixed(static_cast<int32_t>(target.digits), target.scale);
  if (number.status() != 0) return static_cast<int16_t>(number.status());
  number.from_integer(value);
  if (number.status() != 0) return static_cast<int16_t>(number.status());
  return store_digits(number.unsigned_digits(), negative, target);
}

// A number's text with more than 18 digits loses, read freely, every digit
// after its first 18, which the target may need. The digits the target
// drops anyway (high-order integer digits beyond its own, fraction digits
// beyond its scale) go first, so the value keeps the digits MOVE keeps.
// Any other text is left as it is.
std::string within_shape(const std::string& text, int32_t integer_digits, int32_t scale) {
  size_t at = text.find_first_not_of(' ');
  if (at == std::string::npos) return text;
  size_t sign_end = (text[at] == '+' || text[at] == '-') ? at + 1 : at;
  size_t integers_end = text.find_first_not_of("0123456789", sign_end);
  if (integers_end == std::string::npos) integers_end = text.size();
  size_t fraction_start = integers_end, fraction_end = integers_end;
  if (integers_end < text.size() && text[integers_end] == '.') {
    fraction_start = integers_end + 1;
    fraction_end = text.find_first_not_of("0123456789", fraction_start);
    if (fraction_end == std::string::npos) fraction_end = text.size();
  }
  if (fraction_end < text.size() && text[fraction_end] != ' ') return text;
  size_t integers = integers_end - sign_end, fractions = fraction_end - fraction_start;
  if (integers + fractions <= 18) return text;
  std::string kept = text.substr(at, sign_end - at);
  size_t keep_integers = std::min(integers, static_cast<size_t>(integer_digits));
  kept += integers == 0 ? std::string("0") : text.substr(integers_end - keep_integers, keep_integers);
  if (keep_integers == 0 && integers > 0) kept += '0';
  if (scale > 0) kept += '.' + text.substr(fraction_start, std::min(fractions, static_cast<size_t>(scale)));
  return kept;
}

int16_t text_to_decimal(const CONVERSION_OPERAND& source, const CONVERSION_OPERAND& target) {
  std::string text(static_cast<const char*>(source.data), source.digits);
  text = text.c_str();  // the text ends at its first NUL
  // The sign comes from the text's value as a floating-point number (zero
  // for a text with bytes above 0x7F).
  bool high_byte = false;
  for (unsigned char c : text) high_byte = high_byte || c >= 0x80;
  double value = high_byte ? 0.0 : std::strtod(text.c_str(), nullptr);
  bool negative = value < 0 && is_signed_kind(target.kind);

  text = within_shape(text, static_cast<int32_t>(target.digits) - target.scale, target.scale);
  auto parsed = DecimalWorkNumber::parse_free(text.c_str());
  if (parsed.status() != 0) return static_cast<int16_t>(parsed.status());
  auto aligned = DecimalWorkNumber::parse_fixed(static_cast<int32_t>(target.digits), target.scale);
  if (aligned.status() != 0) return static_cast<int16_t>(aligned.status());
  aligned.assign_aligned(parsed);
  return store_digits(aligned.unsigned_digits(), negative, target);
}

// Zoned, packed and binary items into each other, through zoned work
// copies for the packed ones.
int16_t decimal_to_decimal_move(const CONVERSION_OPERAND& source, const CONVERSION_OPERAND& target) {
  ZonedCopy from(source);
  const CONVERSION_OPERAND* zoned = &source;
  if (is_packed(source.kind)) {
    unpack_decimal(static_cast<const uint8_t*>(source.data), source.digits, from.bytes);
    zoned = &from.operand;
  }
  if (!is_packed(target.kind)) return decimal_to_decimal(*zoned, target);
  ZonedCopy to(target);
  if (int16_t status = decimal_to_decimal(*zoned, to.operand)) return status;
  pack_decimal(to.bytes, target.digits, static_cast<uint8_t*>(target.data));
  return 0;
}

}  // namespace

int16_t convert_move_by_rules(const CONVERSION_OPERAND* source, const CONVERSION_OPERAND* target) {
  if (int16_t status = check_operands(*source, *target)) return status;
  bool from_decimal = is_decimal(source->kind), to_decimal = is_decimal(target->kind);
  if (from_decimal && is_integer(target->kind)) return decimal_to_integer(*source, *target);
  if (from_decimal && target->kind == kText) return decimal_to_text(*source, *target);
  if (is_integer(source->kind) && to_decimal) return integer_to_decimal(*source, *target);
  if (source->kind == kText && to_decimal) return text_to_decimal(*source, *target);
  if (from_decimal && to_decimal) return decimal_to_decimal_move(*source, *target);
  return kMoveBadOperand;
}

int16_t convert_move(const CONVERSION_OPERAND* source, const CONVERSION_OPERAND* target) {
  if (int16_t status = check_operands(*source, *target)) return status;
  if (auto status = fast_move(*source, *target)) return *status;
  return convert_move_by_rules(source, target);
}

}  // namespace automation
