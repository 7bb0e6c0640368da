// The memory and string helpers backdropcore exports for the plug-ins.
#include <cstring>

#include "forms/overlay/overlay.h"

// Thin exports over the C library's memory and string functions, plus an integer formatter; the
// three memory helpers answer a size of 0 themselves, so their pointers are not used then, and
// copying goes through memmove so that the ranges may overlap.
BACKDROP_API void* fomemcpy(void* destination, const void* source, uint32_t size) {
  return size == 0 ? destination : std::memmove(destination, source, size);
}

BACKDROP_API int32_t fomemcmp(const void* first, const void* second, uint32_t size) {
  return size == 0 ? 0 : std::memcmp(first, second, size);
}

BACKDROP_API void* fomemset(void* destination, int32_t value, uint32_t size) {
  return size == 0 ? destination : std::memset(destination, value, size);
}

BACKDROP_API char* fostrcpy(char* destination, const char* source) { return std::strcpy(destination, source); }

BACKDROP_API char* fostrcat(char* destination, const char* source) { return std::strcat(destination, source); }

BACKDROP_API uint32_t fostrlen(const char* text) { return static_cast<uint32_t>(std::strlen(text)); }

BACKDROP_API char* foitoa(int32_t value, char* text, int32_t radix) {
  if (text == nullptr) return nullptr;
  if (radix < 2 || radix > 36) {
    text[0] = '\0';
    return text;
  }
  // Other radixes show the 32 bits unsigned, as the C library's itoa does.
  bool negative = radix == 10 && value < 0;
  // Negated as unsigned, because the smallest value has no positive int32_t: it yields 2147483648.
  uint32_t rest = negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  // Radix 2 needs the most room, 32 digits.
  char digits[33];
  int n = 0;
  // Runs at least once, so 0 gives one digit. Digits come out lowest first and are copied back in
  // reverse.
  do {
    uint32_t digit = rest % static_cast<uint32_t>(radix);
    digits[n++] = static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10);
    rest /= static_cast<uint32_t>(radix);
  } while (rest != 0);
  char* out = text;
  if (negative) *out++ = '-';
  while (n > 0) *out++ = digits[--n];
  *out = '\0';
  return text;
}
