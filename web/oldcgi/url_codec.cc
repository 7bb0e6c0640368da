#include "web/oldcgi/url_codec.h"

namespace oldcgi {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool kept_as_is(unsigned char b) {
  return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '*' || b == '-' ||
         b == '.' || b == '@' || b == '_';
}

// The value of a digit after "%": digits count from "0", anything else from
// "A" - 10, and only the low four bits are kept.
unsigned hex_value(unsigned char b) { return (b >= '0' && b <= '9' ? b - 0x30u : b - 0x37u) & 0x0Fu; }

}  // namespace

size_t url_decode(const char* input, size_t input_size, char* plain) {
  auto present = [&](size_t i) { return i < input_size && input[i] != ' ' && input[i] != '\0'; };
  size_t o = 0;
  for (size_t i = 0; present(i); ++i, ++o) {
    auto b = static_cast<unsigned char>(input[i]);
    if (b == '+') {
      plain[o] = ' ';
    } else if (b == '%') {
      // Each digit must lie before the last input position; a missing one
      // gives a space and consumes its position.
      ++i;
      bool high_there = i + 1 < input_size && present(i);
      unsigned high = high_there ? hex_value(static_cast<unsigned char>(input[i])) : 0;
      if (high_there) ++i;
      bool low_there = high_there && i + 1 < input_size && present(i);
      plain[o] = low_there ? static_cast<char>(high * 16 + hex_value(static_cast<unsigned char>(input[i]))) : ' ';
    } else {
      plain[o] = static_cast<char>(b);
    }
  }
  return o;
}

size_t url_encode(const char* plain, size_t length, char* encoded, size_t room) {
  size_t o = 0;
  for (size_t i = 0; i < length; ++i) {
    auto b = static_cast<unsigned char>(plain[i]);
    if (kept_as_is(b) || b == ' ') {
      if (room - o < 1) break;
      encoded[o++] = b == ' ' ? '+' : static_cast<char>(b);
    } else {
      if (room - o < 3) break;
      encoded[o++] = '%';
      encoded[o++] = kHexDigits[b >> 4];
      encoded[o++] = kHexDigits[b & 0x0F];
    }
  }
  return o;
}

}  // namespace oldcgi
