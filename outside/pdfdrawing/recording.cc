/*
 * Turns doubles and bytes into the text that recorded calls carry, each function building a fresh
 * string and keeping no state, with an empty string for a count or length of zero.
 */
#include "outside/pdfdrawing/recording.h"

#include <cstdio>

namespace meta2pdf {

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

std::string numbers(const double* values, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (i != 0) text += ',';
    text += number(values[i]);
  }
  return text;
}

std::string hex(const uint8_t* bytes, int length) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  for (int i = 0; i < length; ++i) {
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 15];
  }
  return text;
}

}  // namespace meta2pdf
