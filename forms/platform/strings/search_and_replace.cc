// Searching, replacing and testing texts at character starts only, so that
// the second byte of a double-byte character never matches.
#include <cstring>

#include "forms/platform/strings/text_walk.h"
#include "forms/platform/text_services.h"

using namespace printplatform;

PRINTPLATFORM_API char* ExZqStrSearch(const char* text, const char* pattern) {
  const size_t length = std::strlen(text), wanted = std::strlen(pattern);
  if (length < wanted) return nullptr;
  for (size_t at = 0; at < length && length - at >= wanted;) {
    if (std::memcmp(text + at, pattern, wanted) == 0) return const_cast<char*>(text + at);
    at += char_step(nullptr, bytes(text) + at, length - at);
  }
  return nullptr;
}

PRINTPLATFORM_API char* ExZqStrStrrchr(const char* text, const char* character) {
  const size_t length = std::strlen(text);
  const size_t wanted = character[0] == '\0' ? 1 : char_step(nullptr, bytes(character), std::strlen(character));
  const char* last = nullptr;
  size_t at = 0;
  while (at < length) {
    const size_t step = char_step(nullptr, bytes(text) + at, length - at);
    if (step == wanted && std::memcmp(text + at, character, step) == 0) last = text + at;
    at += step;
  }
  if (character[0] == '\0') last = text + length;
  return const_cast<char*>(last);
}

PRINTPLATFORM_API char* ExZqStrGetLastChar(const char* text, int32_t* length) {
  const size_t total = std::strlen(text);
  size_t at = 0, last = 0, last_length = 0;
  while (at < total) {
    const size_t step = char_step(nullptr, bytes(text) + at, total - at);
    last = at;
    last_length = step;
    at += step;
  }
  if (length != nullptr) *length = static_cast<int32_t>(last_length);
  return const_cast<char*>(text + last);
}

// Builds the result in string work area 4. A result that would not fit
// there with its terminator leaves the buffer as it was and gives -1 (the
// caller's buffer is never written past the area's size either). An empty
// search text changes nothing and gives the buffer's length.
PRINTPLATFORM_API int32_t ExZqStrChange(ExZqTbl* context, char* buffer, const char* search, const char* replacement,
                                        int32_t limit) {
  char* area = context->string_areas[3];
  std::memset(area, 0, kStringAreaSize);
  const size_t s = std::strlen(search), t = std::strlen(replacement), length = std::strlen(buffer);
  if (s == 0) return static_cast<int32_t>(length);
  size_t out = 0;
  auto append = [&](const char* from, size_t count) {
    if (out + count >= kStringAreaSize) return false;
    std::memcpy(area + out, from, count);
    out += count;
    return true;
  };
  const char* position = buffer;
  auto within_limit = [&](const char* match) { return match - buffer < static_cast<ptrdiff_t>(limit); };
  for (const char* match = ExZqStrSearch(position, search); match != nullptr && within_limit(match);
       match = ExZqStrSearch(position, search)) {
    if (!append(position, static_cast<size_t>(match - position)) || !append(replacement, t)) return -1;
    position = match + s;
  }
  if (!append(position, length - static_cast<size_t>(position - buffer))) return -1;
  std::memcpy(buffer, area, out);
  buffer[out] = '\0';
  return static_cast<int32_t>(out);
}

PRINTPLATFORM_API int32_t ExZqStrCheckChar(const char* text, const char* pattern, int32_t n) {
  if (n == 0) return 1;
  if (n < 0) return 0;
  static const char kNul[1] = {'\0'};
  const size_t length = pattern[0] == '\0' ? 1 : std::strlen(pattern);
  const char* unit = pattern[0] == '\0' ? kNul : pattern;
  if (static_cast<size_t>(n) % length != 0) return 0;
  for (size_t at = 0; at < static_cast<size_t>(n); at += length) {
    if (std::memcmp(text + at, unit, length) != 0) return 0;
  }
  return 1;
}
