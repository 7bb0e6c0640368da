// The detail texts of requests 60, 64 and 68, written into the driver's
// 10-character detail text: the code in upper-case hexadecimal without
// leading zeros and a NUL, or two digits of the negated code's low byte.
// Nothing is written past the ten places: a text that fills them ("ERFLD="
// and four digits) goes without its NUL, a longer one is cut.

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "files/drivers/btrieve/btrieve_access.h"

namespace btreedriver {
namespace {

constexpr int32_t kErrorFieldResult = 2;
constexpr int32_t kFeedbackResult = 4;
constexpr size_t kDetailText = 10;

void put_code(char* text, const char* label, intptr_t code) {
  if (text == nullptr) return;
  char formatted[24];
  int length = std::snprintf(formatted, sizeof formatted, "%s%X", label, static_cast<uint32_t>(code));
  std::memcpy(text, formatted, std::min(static_cast<size_t>(length) + 1, kDetailText));
}

}  // namespace

int32_t error_field_text(VWA* vwa, char* text, intptr_t code) {
  vwa->range_flag = code >= 0x7F00 && code <= 0x7F7F ? -1 : 1;
  put_code(text, "ERFLD=", code);
  return kErrorFieldResult;
}

int32_t feedback_text(char* text, intptr_t code) {
  put_code(text, "FDBK=", code);
  return kFeedbackResult;
}

int32_t hex_text(char* text, intptr_t code) {
  auto value = static_cast<uint8_t>(-code);
  if (text != nullptr) access_methods::writeHex(1, &value, text);
  return 0;
}

}  // namespace btreedriver
