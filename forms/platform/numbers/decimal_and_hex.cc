// Decimal fields and hexadecimal texts of 32-bit numbers. The parsers take
// only one-byte characters of the system code set as digits.
#include "forms/platform/numbers/number_texts.h"
#include "forms/platform/strings/character_class.h"
#include "forms/platform/strings/text_walk.h"

namespace {

constexpr int32_t kFieldWidth = 10;
constexpr char kHexDigits[] = "0123456789ABCDEF";

// A one-byte character of the system code set at `text`, reading no more
// than the `left` bytes of the caller's field.
bool one_byte_at(const char* text, int32_t left) {
  return printplatform::type_length(
             printplatform::system_type(nullptr, printplatform::bytes(text), static_cast<size_t>(left))) == 1;
}

}  // namespace

// A width outside 1 to 10 writes nothing: the caller's field has no size
// this call could trust.
PRINTPLATFORM_API void ExZqStrBinToStr(char* target, uint8_t blank, uint32_t value, int32_t width) {
  if (target == nullptr || width < 1 || width > kFieldWidth) return;
  char field[kFieldWidth];
  ExZqMemFill(field, blank == 0 ? "0" : " ", kFieldWidth);
  int position = kFieldWidth;
  do {
    field[--position] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0 && position > 0);
  for (int32_t i = 0; i < width; ++i) target[i] = field[kFieldWidth - width + i];
}

PRINTPLATFORM_API int32_t ExZqStrStrToBin(const char* text, int32_t n, uint32_t* value) {
  if (value == nullptr) return -1;
  *value = 0;
  if (n <= 0) return 0;
  if (text == nullptr) return -1;
  uint32_t result = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (!one_byte_at(text + i, n - i) || text[i] < '0' || text[i] > '9') return -1;
    result = result * 10 + static_cast<uint32_t>(text[i] - '0');
  }
  *value = result;
  return 0;
}

PRINTPLATFORM_API int32_t ExZqStrHexstrToBin(const char* text, int32_t n, uint32_t* value) {
  if (text == nullptr || value == nullptr || *text == '\0' || n < 1 || n > 8) return -1;
  *value = 0;
  for (int32_t i = 0; i < n && text[i] != '\0'; ++i) {
    const char c = text[i];
    const bool one_byte = one_byte_at(text + i, n - i);
    uint32_t digit;
    if (one_byte && c >= '0' && c <= '9') {
      digit = static_cast<uint32_t>(c - '0');
    } else if (one_byte && c >= 'A' && c <= 'F') {
      digit = static_cast<uint32_t>(c - 'A' + 10);
    } else {
      return -1;
    }
    *value = *value * 16 + digit;
  }
  return 0;
}

PRINTPLATFORM_API int32_t ExZqStrBinToHexstr(uint32_t value, int32_t byte_count, char* target) {
  if (target == nullptr || byte_count < 1 || byte_count > 4) return -1;
  const int32_t digits = byte_count * 2;
  for (int32_t i = 0; i < digits; ++i) target[i] = kHexDigits[(value >> (4 * (digits - 1 - i))) & 0xF];
  target[digits] = '\0';
  return 0;
}
