// FU0XCONV: hexadecimal and decimal texts of command arguments and browse
// keys to bytes and numbers, and bytes to hexadecimal text.
#include <cstdio>
#include <cstring>

#include "files/tools/filetools.h"

namespace {

// Converts between text and binary values for FU0XCONV, which rejects null or empty input and then
// picks a converter by `kind`. The converters work on a pointer and a length, so the text needs no
// terminator, and they rely on that first check when they read text[0]. Each answers 0 for success
// and -1 for refusal.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Hexadecimal text to bytes; an odd count makes the first digit alone the
// first byte.
int32_t hex_to_bytes(const char* text, int32_t length, uint8_t* out) {
  int32_t position = 0;
  int32_t index = 0;
  // "ABC" becomes 0A BC, so `out` needs (length + 1) / 2 bytes. Bytes stored before a bad digit
  // remain: "12G4" writes 12 and then fails.
  if (length % 2 != 0) {
    int digit = hex_digit(text[0]);
    if (digit < 0) return -1;
    out[index++] = static_cast<uint8_t>(digit);
    position = 1;
  }
  for (; position < length; position += 2) {
    int high = hex_digit(text[position]);
    int low = hex_digit(text[position + 1]);
    if (high < 0 || low < 0) return -1;
    out[index++] = static_cast<uint8_t>(high << 4 | low);
  }
  return 0;
}

int32_t hex_to_value(const char* text, int32_t length, uint32_t* out) {
  // Eight digits fill the 32 bits exactly. Leading zeros count too, so "000000001" is refused.
  if (length > 8) return -1;
  uint32_t value = 0;
  for (int32_t i = 0; i < length; ++i) {
    int digit = hex_digit(text[i]);
    if (digit < 0) return -1;
    value = value << 4 | static_cast<uint32_t>(digit);
  }
  if (out != nullptr) *out = value;
  return 0;
}

// Digits only, at most ten, no more than `limit` (ten digits, compared as
// text); the value in `value`.
bool decimal_digits(const char* text, int32_t length, const char* limit, uint64_t& value) {
  if (length < 1 || length > 10) return false;
  value = 0;
  for (int32_t i = 0; i < length; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + static_cast<uint64_t>(text[i] - '0');
  }
  // Fewer than ten digits always fit either type. At ten, both texts have equal length, so byte
  // order is numeric order: "4294967296" loses to "4294967295" on its last digit.
  return length < 10 || std::memcmp(text, limit, 10) <= 0;
}

int32_t signed_decimal(const char* text, int32_t length, int32_t* out) {
  bool negative = text[0] == '-';
  int32_t skip = (text[0] == '-' || text[0] == '+') ? 1 : 0;
  uint64_t magnitude = 0;
  // A sign alone leaves length 0, which decimal_digits refuses; a second sign fails as a
  // non-digit. The negative limit is one higher, so that "-2147483648" is accepted.
  if (!decimal_digits(text + skip, length - skip, negative ? "2147483648" : "2147483647", magnitude)) return -1;
  // The negation is done in unsigned 64-bit arithmetic, so the lowest value does not overflow on
  // the way.
  if (out != nullptr) {
    *out = static_cast<int32_t>(negative ? 0 - magnitude : magnitude);
  }
  return 0;
}

// No sign is accepted here, not even "+".
int32_t unsigned_decimal(const char* text, int32_t length, uint32_t* out) {
  uint64_t value = 0;
  if (!decimal_digits(text, length, "4294967295", value)) return -1;
  if (out != nullptr) *out = static_cast<uint32_t>(value);
  return 0;
}

}  // namespace

// Kinds 0 and 1 need an output; kinds 2 to 4 accept null and then only check the text. No capacity
// is passed, so the caller must size the output for the kind.
int32_t FU0XCONV(UtilityContext*, int32_t kind, const char* source, int32_t length, void* output) {
  if (source == nullptr || length <= 0) return -1;
  switch (kind) {
    case 0:
      if (output == nullptr) return -1;
      return hex_to_bytes(source, length, static_cast<uint8_t*>(output));
    case 1: {
      if (output == nullptr) return -1;
      char* out = static_cast<char*>(output);
      static const char kDigits[] = "0123456789ABCDEF";
      // Writes 2 * length characters and no terminator. The buffers must not overlap, since the
      // first byte's two digits would overwrite the second source byte.
      for (int32_t i = 0; i < length; ++i) {
        // The unsigned cast keeps bytes from 0x80 up from giving a negative table index where char
        // is signed.
        auto byte = static_cast<uint8_t>(source[i]);
        out[2 * i] = kDigits[byte >> 4];
        out[2 * i + 1] = kDigits[byte & 0x0F];
      }
      return 0;
    }
    case 2: return hex_to_value(source, length, static_cast<uint32_t*>(output));
    case 3: return signed_decimal(source, length, static_cast<int32_t*>(output));
    case 4: return unsigned_decimal(source, length, static_cast<uint32_t*>(output));
    default: return -1;
  }
}
