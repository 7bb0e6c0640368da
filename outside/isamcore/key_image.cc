#include "outside/isamcore/key_image.h"

#include <cstring>

namespace isamcore {

uint32_t KeyLayout::length() const {
  uint32_t total = 0;
  for (const KeyPart& part : parts) total += part.length;
  return total;
}

uint32_t KeyLayout::end() const {
  uint32_t last = 0;
  for (const KeyPart& part : parts) last = std::max(last, part.offset + part.length);
  return last;
}

bool KeyLayout::operator==(const KeyLayout& other) const {
  if (duplicates != other.duplicates || parts.size() != other.parts.size()) return false;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (parts[i].offset != other.parts[i].offset || parts[i].length != other.parts[i].length ||
        parts[i].type != other.parts[i].type)
      return false;
  }
  return true;
}

std::string image_from_record(const KeyLayout& key, std::string_view record) {
  std::string image;
  for (const KeyPart& part : key.parts) image.append(record.substr(part.offset, part.length));
  return image;
}

namespace {

unsigned char byte_at(std::string_view bytes, size_t i) { return static_cast<unsigned char>(bytes[i]); }

// Little-endian bytes reversed into big-endian order.
std::string big_endian(std::string_view bytes) { return std::string(bytes.rbegin(), bytes.rend()); }

// A sign and a string of decimal digits (values 0-9) as bytes that order by
// value: negative numbers first, their digits complemented; zero is positive.
std::string signed_digits(bool negative, std::string digits) {
  bool zero = digits.find_first_not_of('\0') == std::string::npos;
  if (zero) negative = false;
  std::string out(1, negative ? '\0' : '\1');
  for (char digit : digits) out += static_cast<char>(negative ? 9 - digit : digit);
  return out;
}

char digit_value(unsigned char c) { return static_cast<char>(c >= '0' && c <= '9' ? c - '0' : 0); }

std::string encode_integer(std::string_view bytes) {
  std::string out = big_endian(bytes);
  if (!out.empty()) out[0] = static_cast<char>(out[0] ^ 0x80);
  return out;
}

std::string encode_float(std::string_view bytes) {
  if (bytes.size() != 4 && bytes.size() != 8) return std::string(bytes);
  std::string out = big_endian(bytes);
  bool all_zero_but_sign = (byte_at(out, 0) & 0x7F) == 0 && out.find_first_not_of('\0', 1) == std::string::npos;
  if (all_zero_but_sign) out[0] = 0;  // -0 equals +0
  if (byte_at(out, 0) & 0x80) {
    for (char& c : out) c = static_cast<char>(~c);
  } else {
    out[0] = static_cast<char>(out[0] ^ 0x80);
  }
  return out;
}

std::string encode_decimal(std::string_view bytes) {
  std::string digits;
  for (size_t i = 0; i < bytes.size(); ++i) {
    unsigned char b = byte_at(bytes, i);
    digits += static_cast<char>(std::min(b >> 4, 9));
    if (i + 1 < bytes.size()) digits += static_cast<char>(std::min(b & 0x0F, 9));
  }
  unsigned char sign = bytes.empty() ? 0x0C : byte_at(bytes, bytes.size() - 1) & 0x0F;
  return signed_digits(sign == 0x0D || sign == 0x0B, digits);
}

std::string encode_numeric(std::string_view bytes) {
  if (bytes.empty()) return {};
  std::string digits;
  for (size_t i = 0; i + 1 < bytes.size(); ++i) digits += digit_value(byte_at(bytes, i));
  unsigned char last = byte_at(bytes, bytes.size() - 1);
  bool negative = false;
  if (last == '{') {
    digits += '\0';
  } else if (last >= 'A' && last <= 'I') {
    digits += static_cast<char>(last - 'A' + 1);
  } else if (last == '}') {
    digits += '\0', negative = true;
  } else if (last >= 'J' && last <= 'R') {
    digits += static_cast<char>(last - 'J' + 1), negative = true;
  } else {
    digits += digit_value(last);
  }
  return signed_digits(negative, digits);
}

std::string encode_trailing_sign(std::string_view bytes) {
  if (bytes.empty()) return {};
  std::string digits;
  for (size_t i = 0; i + 1 < bytes.size(); ++i) digits += digit_value(byte_at(bytes, i));
  return signed_digits(bytes.back() == '-', digits);
}

std::string encode_part(uint8_t type, std::string_view bytes) {
  switch (type & 0x7F) {
    case kInteger: return encode_integer(bytes);
    case kUnsignedBinary: return big_endian(bytes);
    case kFloat: return encode_float(bytes);
    case kDecimal: return encode_decimal(bytes);
    case kNumeric: return encode_numeric(bytes);
    case kNumericTrailingSign: return encode_trailing_sign(bytes);
    default: return std::string(bytes);
  }
}

}  // namespace

std::string order_value(const KeyLayout& key, std::string_view image) {
  // Parts that are all plain strings order as their bytes: the image itself.
  bool plain = true;
  for (const KeyPart& part : key.parts) plain = plain && part.type == kString;
  if (plain) return std::string(image.substr(0, key.length()));
  std::string value;
  size_t at = 0;
  for (const KeyPart& part : key.parts) {
    if (at >= image.size()) break;
    std::string_view bytes = image.substr(at, part.length);
    std::string encoded = bytes.size() == part.length ? encode_part(part.type, bytes) : std::string(bytes);
    // Complemented bytes of a fixed-width encoding order the other way.
    if (part.type & kDescending) {
      for (char& c : encoded) c = static_cast<char>(~c);
    }
    value += encoded;
    at += part.length;
  }
  return value;
}

}  // namespace isamcore
