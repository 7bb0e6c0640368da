// Length, copy and comparison of texts, character by character where a
// character must not be split.
#include <cstring>

#include "forms/platform/strings/text_walk.h"
#include "forms/platform/text_services.h"

using namespace printplatform;

namespace {

// Upper-cases the text into `target` while its characters fit in n bytes;
// returns the bytes written (the terminator not counted).
size_t upper_copy(char* target, const char* text, size_t n) {
  const size_t length = strnlen(text, n);
  size_t at = 0;
  while (at < length) {
    const size_t step = char_step(nullptr, bytes(text) + at, length - at);
    if (step == 1) {
      const char c = text[at];
      target[at] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    } else {
      std::memcpy(target + at, text + at, step);
    }
    at += step;
  }
  target[at] = '\0';
  return at;
}

}  // namespace

PRINTPLATFORM_API uint32_t ExZqStrGetLeng(const char* text) { return static_cast<uint32_t>(std::strlen(text)); }

PRINTPLATFORM_API uint32_t ExZqStrGetLengUCS2(const void* text) {
  const auto* units = static_cast<const uint8_t*>(text);
  uint32_t length = 0;
  while (units[length] != 0 || units[length + 1] != 0) length += 2;
  return length;
}

PRINTPLATFORM_API char* ExZqStrCopy(char* target, const char* text) {
  std::memmove(target, text, std::strlen(text) + 1);
  return target;
}

PRINTPLATFORM_API char* ExZqStrNCopy(char* target, const char* text, int32_t n) {
  const size_t length = n <= 0 ? 0 : strnlen(text, static_cast<size_t>(n));
  std::memmove(target, text, length);
  target[length] = '\0';
  return target;
}

PRINTPLATFORM_API char* ExZqStrCat(char* target, const char* text) {
  std::memmove(target + std::strlen(target), text, std::strlen(text) + 1);
  return target;
}

PRINTPLATFORM_API int32_t ExZqStrComp(const char* a, const char* b) { return std::strcmp(a, b) == 0 ? 0 : -1; }

PRINTPLATFORM_API int32_t ExZqStrNComp(const char* a, const char* b, int32_t n) {
  if (n <= 0) return 0;
  if (a[0] == '\0' && b[0] == '\0') return 0;
  if (a[0] == '\0' || b[0] == '\0') return -1;
  const size_t limit = static_cast<size_t>(n);
  const size_t length_a = strnlen(a, limit);
  size_t at = 0;
  while (at < limit) {
    if (a[at] == '\0' && b[at] == '\0') return 0;
    const size_t step = std::min(char_step(nullptr, bytes(a) + at, std::max<size_t>(length_a - at, 1)), limit - at);
    if (std::memcmp(a + at, b + at, step) != 0) return -1;
    at += step;
  }
  return 0;
}

// The upper-cased copies live in string work areas 1 and 2; a text that
// would not fit there gives "not equal" rather than a write past them.
PRINTPLATFORM_API int32_t ExZqStrCompi(ExZqTbl* context, const char* a, const char* b) {
  if (std::strlen(a) >= kStringAreaSize || std::strlen(b) >= kStringAreaSize) return -1;
  upper_copy(context->string_areas[0], a, kStringAreaSize - 1);
  upper_copy(context->string_areas[1], b, kStringAreaSize - 1);
  return ExZqStrComp(context->string_areas[0], context->string_areas[1]);
}

PRINTPLATFORM_API int32_t ExZqStrNCompi(ExZqTbl* context, const char* a, const char* b, int32_t n) {
  if (n <= 0) return 0;
  const size_t limit = static_cast<size_t>(n);
  if (strnlen(a, limit) >= kStringAreaSize || strnlen(b, limit) >= kStringAreaSize) return -1;
  upper_copy(context->string_areas[0], a, limit);
  upper_copy(context->string_areas[1], b, limit);
  return ExZqStrNComp(context->string_areas[0], context->string_areas[1], n);
}

// A double-byte character that straddles byte n is cut, as ExZqStrNCopy cuts it.
PRINTPLATFORM_API int32_t ExZqStrToUpper(char* target, const char* text, int32_t n) {
  if (n <= 0) {
    target[0] = '\0';
    return 0;
  }
  upper_copy(target, text, static_cast<size_t>(n));
  return 0;
}
