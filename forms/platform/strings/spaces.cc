// Space tests and trimming: the one-byte space, the country's double-byte
// space and the two four-byte space escapes of the context.
#include <cstring>

#include "forms/platform/strings/text_walk.h"
#include "forms/platform/text_services.h"

using namespace printplatform;

namespace {

constexpr uint8_t kKeepOneSpace = 0x01;
constexpr uint8_t kMetAllSpaces = 0x02;

bool is_space(const ExZqTbl* context, const uint8_t* at, uint8_t type) {
  const ZqCountryInfo& country = context->country;
  switch (type) {
    case kTypeSingle:
      return at[0] == ' ';
    case kTypeDouble:
      return std::memcmp(at, country.double_space, 2) == 0;
    case kTypeEscape:
      return std::memcmp(at, country.system_escape, 4) == 0 || std::memcmp(at, country.unicode_escape, 4) == 0;
    default:
      return false;
  }
}

// Steps over the characters of the first n bytes, stopping at a terminator
// or before a character that would reach past them.
template <typename Visit>
void walk_characters(const ExZqTbl* context, const uint8_t* text, size_t n, Visit&& visit) {
  for (size_t at = 0; at < n && text[at] != 0;) {
    const uint8_t type = system_type(context, text + at, n - at);
    const size_t step = type_length(type);
    if (step == 0 || at + step > n) return;
    if (!visit(at, type, step)) return;
    at += step;
  }
}

}  // namespace

PRINTPLATFORM_API int32_t ExZqStrCntBackSpace(ExZqTbl* context, const char* text, int32_t n) {
  context->all_space_control &= static_cast<uint8_t>(~kMetAllSpaces);
  if (n <= 0) return 0;
  size_t walked = 0, run_start = 0, first_length = 0;
  bool in_run = false;
  walk_characters(context, bytes(text), static_cast<size_t>(n), [&](size_t at, uint8_t type, size_t step) {
    if (at == 0) first_length = step;
    if (is_space(context, bytes(text) + at, type)) {
      if (!in_run) run_start = at;
      in_run = true;
    } else {
      in_run = false;
    }
    walked = at + step;
    return true;
  });
  if (!in_run) return static_cast<int32_t>(walked);
  if (run_start == 0 && (context->all_space_control & kKeepOneSpace) != 0) {
    context->all_space_control |= kMetAllSpaces;
    return static_cast<int32_t>(first_length);
  }
  return static_cast<int32_t>(run_start);
}

PRINTPLATFORM_API int32_t ExZqStrDelBackSpace(ExZqTbl* context, char* target, const char* text, int32_t n) {
  const int32_t length = ExZqStrCntBackSpace(context, text, n);
  std::memmove(target, text, static_cast<size_t>(length));
  target[length] = '\0';
  return length;
}

PRINTPLATFORM_API int32_t ExZqStrDelFrontSpace(ExZqTbl* context, char* target, const char* text, int32_t n) {
  size_t offset = 0;
  bool other = false;
  if (n > 0) {
    walk_characters(context, bytes(text), static_cast<size_t>(n), [&](size_t at, uint8_t type, size_t step) {
      if (!is_space(context, bytes(text) + at, type)) {
        other = true;
        return false;
      }
      offset = at + step;
      return true;
    });
  }
  if (!other) {
    target[0] = '\0';
    return 0;
  }
  const size_t length = static_cast<size_t>(n) - offset;
  std::memmove(target, text + offset, length);
  target[length] = '\0';
  return static_cast<int32_t>(length);
}

PRINTPLATFORM_API int32_t ExZqStrAllSpaceCtl(ExZqTbl* context, uint8_t request) {
  uint8_t& control = context->all_space_control;
  switch (request) {
    case 0:
      control = static_cast<uint8_t>((control | kKeepOneSpace) & ~kMetAllSpaces);
      return 0;
    case 1:
      control = static_cast<uint8_t>(control & ~(kKeepOneSpace | kMetAllSpaces));
      return 0;
    case 2:
      return (control & kMetAllSpaces) != 0 ? 1 : 0;
    default:
      return -1;
  }
}

// Works on a copy in string work area 5, so n is at most 8,191; a longer
// text is refused with 0 (not all spaces) rather than copied past the area.
// Code set 10 (extended Unicode) looks for the escape of the ideographic
// space, any other code set for the system-code space escape; 0xFF, the
// system code, also counts the country's double-byte space.
PRINTPLATFORM_API int32_t ExZqStrCheckSpace(ExZqTbl* context, const char* text, int32_t n, uint8_t code_set) {
  if (n <= 0 || static_cast<size_t>(n) >= kStringAreaSize) return 0;
  char* copy = context->string_areas[4];
  std::memcpy(copy, text, static_cast<size_t>(n));
  copy[n] = '\0';
  char* escape = context->string_areas[5];
  const uint8_t* wanted = code_set == kCodeExtendedUnicode ? context->country.unicode_escape
                                                           : context->country.system_escape;
  std::memcpy(escape, wanted, 4);
  escape[4] = '\0';
  ExZqStrChange(context, copy, escape, "    ", n);
  if (code_set == kCodeSystem) {
    const char space[3] = {context->country.double_space[0], context->country.double_space[1], '\0'};
    if (space[0] != ' ' || space[1] != ' ') ExZqStrChange(context, copy, space, "  ", n);
  }
  ExZqMemChangeNull(context, copy, n);
  return ExZqStrCheckChar(copy, " ", n);
}
