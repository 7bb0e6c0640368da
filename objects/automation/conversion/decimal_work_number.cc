#include "objects/automation/conversion/decimal_work_number.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace automation {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A number's text taken apart: its sign, the digit characters before and
// after the point.
struct ScannedText {
  int32_t status = 0;
  bool negative = false;
  std::string integer;
  std::string fraction;
};

// Leading spaces, an optional sign that must be followed by a digit or a
// point, digits with at most one point, ended by a space or the end of the
// text. A point at index `last_point` or later is ignored (there is no room
// for more integer digits before it), and so is everything after the space.
// `strict_sign`: a sign not followed by a number ends the reading.
ScannedText scan(const char* text, size_t last_point, bool strict_sign, bool skip_zeros) {
  ScannedText scanned;
  const char* at = text;
  while (*at == ' ') ++at;
  auto starts_number = [](char c) { return is_digit(c) || c == '.'; };
  if (*at == '+' || *at == '-') {
    scanned.negative = *at == '-';
    ++at;
    if (!starts_number(*at)) {
      scanned.status = kWorkNumberInvalid;
      if (strict_sign) return scanned;
    }
  } else if (!starts_number(*at)) {
    scanned.status = kWorkNumberInvalid;
    return scanned;
  }
  if (skip_zeros) {
    const char* first = at;
    while (*at == '0') ++at;
    // Zeros with no digit after them read as "0".
    const char* rest = at;
    while (*rest != '\0' && *rest != ' ' && !is_digit(*rest)) ++rest;
    if (at != first && !is_digit(*rest)) --at;
  }
  bool point = false;
  for (size_t index = 0; at[index] != '\0' && at[index] != ' '; ++index) {
    char c = at[index];
    if (is_digit(c)) {
      (point ? scanned.fraction : scanned.integer) += c;
    } else if (c == '.') {
      if (index >= last_point) continue;
      if (point) {
        scanned.status = kWorkNumberInvalid;
        return scanned;
      }
      point = true;
    } else {
      scanned.status = kWorkNumberInvalid;
      return scanned;
    }
  }
  return scanned;
}

}  // namespace

DecimalWorkNumber DecimalWorkNumber::parse_fixed(int32_t digits, int32_t scale, const char* text) {
  DecimalWorkNumber number;
  if (digits < 1 || digits > 18 || scale < 0 || scale > 18 || digits - scale > 18) {
    number.status_ = kWorkNumberInvalid;
    return number;
  }
  number.digits_ = digits;
  number.scale_ = scale;
  std::memset(number.digit_string_, '0', static_cast<size_t>(digits));
  number.set_sign(false);
  if (text == nullptr || *text == '\0') return number;

  ScannedText scanned = scan(text, kPoint, true, false);
  if (scanned.status != 0) {
    number.status_ = scanned.status;
    return number;
  }
  AlignedField field;
  std::memset(field, '0', sizeof field);
  size_t integers = scanned.integer.size(), fractions = scanned.fraction.size();
  for (size_t i = 0; i < integers && i < kPoint; ++i) field[kPoint - 1 - i] = scanned.integer[integers - 1 - i];
  for (size_t i = 0; i < fractions && i < kPoint; ++i) field[kPoint + i] = scanned.fraction[i];
  if (integers > static_cast<size_t>(digits - scale) || fractions > static_cast<size_t>(scale) ||
      integers + fractions > 18) {
    number.status_ = kWorkNumberTooLong;
  }
  number.take_window(field);
  number.set_sign(scanned.negative);
  return number;
}

DecimalWorkNumber DecimalWorkNumber::parse_free(const char* text) {
  DecimalWorkNumber number;
  if (text == nullptr || *text == '\0') {
    number.status_ = kWorkNumberInvalid;
    return number;
  }
  ScannedText scanned = scan(text, kPoint, false, true);
  number.status_ = scanned.status;
  std::string all = scanned.integer + scanned.fraction;
  if (all.empty()) {
    number.status_ = kWorkNumberInvalid;  // a sign or a point without digits
    return number;
  }
  if (all.size() > 18) all.resize(18);
  number.digits_ = static_cast<int32_t>(all.size());
  number.scale_ = number.digits_ - static_cast<int32_t>(std::min<size_t>(scanned.integer.size(), 18));
  std::memcpy(number.digit_string_, all.data(), all.size());
  number.set_sign(scanned.negative);
  return number;
}

DecimalWorkNumber& DecimalWorkNumber::assign_aligned(const DecimalWorkNumber& other) {
  AlignedField field;
  std::memset(field, '0', sizeof field);
  bool negative = !other.is_positive();
  int32_t first = kPoint - (other.digits_ - other.scale_);
  for (int32_t i = 0; i < other.digits_; ++i) {
    char c = other.digit_string_[i];
    field[first + i] = static_cast<char>(0x30 | (c & 0x0F));
  }
  take_window(field);
  // The other's sign, also on digits that became zero.
  digit_string_[digits_ - 1] = static_cast<char>((negative ? 0x50 : 0x40) | (digit_string_[digits_ - 1] & 0x0F));
  return *this;
}

DecimalWorkNumber& DecimalWorkNumber::from_integer(int64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
  DecimalWorkNumber read = parse_free(text);
  if (read.status_ != 0) {
    status_ = read.status_;
    return *this;
  }
  return assign_aligned(read);
}

int32_t DecimalWorkNumber::to_integer() const {
  // Read in 64 bits and scaled before the limits apply: an 18-digit string
  // with a fraction can hold a value that fits in 32 bits.
  uint64_t magnitude = 0;
  for (int32_t i = 0; i < digits_; ++i) magnitude = magnitude * 10 + static_cast<uint64_t>(digit_string_[i] & 0x0F);
  for (int32_t i = 0; i < scale_; ++i) magnitude /= 10;
  if (magnitude > INT32_MAX) magnitude = INT32_MAX;
  auto value = static_cast<int32_t>(magnitude);
  return is_positive() ? value : -value;
}

const char* DecimalWorkNumber::unsigned_digits() {
  std::memcpy(output_copy_, digit_string_, sizeof output_copy_);
  if (digits_ > 0) output_copy_[digits_ - 1] = static_cast<char>(0x30 | (output_copy_[digits_ - 1] & 0x0F));
  return output_copy_;
}

void DecimalWorkNumber::take_window(const AlignedField& field) {
  std::memcpy(digit_string_, field + kPoint - (digits_ - scale_), static_cast<size_t>(digits_));
  digit_string_[digits_] = '\0';
}

void DecimalWorkNumber::set_sign(bool negative) {
  bool zero = true;
  for (int32_t i = 0; i < digits_; ++i) zero = zero && (digit_string_[i] & 0x0F) == 0;
  char& last = digit_string_[digits_ - 1];
  last = static_cast<char>(((negative && !zero) ? 0x50 : 0x40) | (last & 0x0F));
}

}  // namespace automation
