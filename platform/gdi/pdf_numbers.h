// Numbers in PDF syntax, appended to a string: integers, decimals without
// an exponent or trailing zeros, and fixed-width hexadecimal.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>

namespace platform::gdi {

inline void put_integer(std::string& out, long value) {
  char buffer[24];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  out.append(buffer, end);
}

inline void put_number(std::string& out, double value, int decimals = 3) {
  char buffer[64];
  auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (r.ec != std::errc()) {
    out += '0';
    return;
  }
  char* end = r.ptr;
  if (decimals > 0) {
    while (end[-1] == '0') --end;
    if (end[-1] == '.') --end;
  }
  if (end - buffer == 2 && buffer[0] == '-' && buffer[1] == '0') {
    out += '0';
    return;
  }
  out.append(buffer, end);
}

// A number of at most a thousand million with six decimals, trailing zeros
// left out: the fast form of put_number(out, value, 6).
inline void put_micro_units(std::string& out, double value) {
  bool negative = value < 0;
  auto units = static_cast<uint64_t>((negative ? -value : value) * 1e6 + 0.5);
  if (units == 0) {
    out += '0';
    return;
  }
  if (negative) out += '-';
  char buffer[24];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, units / 1000000).ptr;
  out.append(buffer, end);
  auto fraction = static_cast<uint32_t>(units % 1000000);
  if (fraction == 0) return;
  char digits[7];
  for (int i = 5; i >= 0; --i, fraction /= 10) digits[i] = static_cast<char>('0' + fraction % 10);
  int length = 6;
  while (digits[length - 1] == '0') --length;
  out += '.';
  out.append(digits, static_cast<size_t>(length));
}

inline void put_hex(std::string& out, uint32_t value, int digits) {
  static constexpr char kDigits[] = "0123456789abcdef";
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 0xF];
}

}  // namespace platform::gdi
