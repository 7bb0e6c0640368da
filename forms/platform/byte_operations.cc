// Byte-level fill and replace operations, walking texts character by
// character in the ANSI code page, so that a double-byte character is never
// split.
#include <cstring>

#include "forms/platform/printplatform.h"
#include "platform/os/codepages/lead_bytes.h"

namespace {

// 2 for the lead byte of a double-byte character with its second byte
// inside `left`, else 1.
uint32_t char_length(const char* at, int64_t left) {
  return left >= 2 && platform::os::ansi_lead_byte(static_cast<unsigned char>(*at)) ? 2 : 1;
}

}  // namespace

PRINTPLATFORM_API void ExZqMemNulClear(void* target, uint32_t length) { std::memset(target, 0, length); }

PRINTPLATFORM_API void ExZqMemSet(void* target, uint8_t value, uint32_t length) {
  std::memset(target, value, length);
}

PRINTPLATFORM_API void ExZqMemFill(void* target, const char* pattern, uint32_t length) {
  const uint32_t n = platform::os::ansi_lead_byte(static_cast<unsigned char>(pattern[0])) && pattern[1] != '\0' ? 2 : 1;
  auto* out = static_cast<char*>(target);
  const uint32_t copies = length / n;
  for (uint32_t i = 0; i < copies; ++i) std::memcpy(out + i * n, pattern, n);
  std::memset(out + copies * n, 0, length - copies * n);
}

// Replaces every occurrence of `search` in the first `length` bytes by
// `replacement`, through string work area 3. A result that would not fit
// the work area leaves the buffer as it was and gives -1.
PRINTPLATFORM_API int32_t ExZqMemChange(ExZqTbl* context, char* buffer, const char* search, const char* replacement,
                                        int32_t length) {
  char* area = context->string_areas[2];
  std::memset(area, 0, context->string_area_size);
  if (length <= 0) return 0;
  const size_t s = std::strlen(search);
  const size_t t = std::strlen(replacement);
  if (s == 0) return length;
  const size_t limit = context->string_area_size;
  size_t out = 0;
  int64_t consumed = 0;
  int64_t at = 0;  // the position tested
  auto append = [&](const char* bytes, size_t count) {
    if (out + count > limit) return false;
    std::memcpy(area + out, bytes, count);
    out += count;
    return true;
  };
  while (length - at >= static_cast<int64_t>(s)) {
    if (std::memcmp(buffer + at, search, s) == 0) {
      if (!append(buffer + consumed, static_cast<size_t>(at - consumed)) || !append(replacement, t)) return -1;
      at += static_cast<int64_t>(s);
      consumed = at;
    } else {
      at += char_length(buffer + at, length - at);
    }
  }
  if (length > consumed && !append(buffer + consumed, static_cast<size_t>(length - consumed))) return -1;
  std::memcpy(buffer, area, out);
  return static_cast<int32_t>(out);
}

PRINTPLATFORM_API void ExZqMemChangeNull(ExZqTbl*, char* buffer, int32_t length) {
  for (int32_t at = 0; at < length;) {
    const uint32_t n = char_length(buffer + at, length - at);
    if (n == 1 && buffer[at] == '\0') buffer[at] = ' ';
    at += static_cast<int32_t>(n);
  }
}
