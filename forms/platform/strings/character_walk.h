// The walk over the characters of a system-code text that the platform's
// character count takes, for a caller that types the characters as it
// counts them (the layout's character table): the same characters, the
// same types, the same narrow and wide classes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "forms/platform/strings/character_class.h"

namespace printplatform {

// Walks the characters of the first `limit` bytes of `text`, handing each
// character and its type to `visit`; `type_of(at, left)` types the
// character at `at` with `left` bytes from it to the end. A character that
// would reach past the bytes ends the walk uncounted; a pair escape covers
// 8 bytes.
template <typename TypeOf, typename Visit>
void walk_system_characters(const uint8_t* text, size_t limit, TypeOf&& type_of, Visit&& visit) {
  for (size_t at = 0; at < limit;) {
    const uint8_t* here = text + at;
    if (here[0] == 0xFF && limit - at >= 2 && (here[1] & 0x2F) == 0x24 && limit - at < 8) break;  // a cut pair
    const uint8_t type = type_of(here, limit - at);
    const bool pair = type == kTypeNarrowPair || type == kTypeWidePair;
    const size_t step = pair ? 8 : type_length(type);
    if (at + step > limit) break;
    visit(here, type);
    at += step;
  }
}

// The class a character of the system code set is counted in: 1 wide
// (double-byte, three-byte and escaped characters, wide pairs), 0 narrow,
// -1 none (the shift and control codes of the EBCDIC sets).
inline int system_type_class(uint8_t type) {
  if (type == kTypeNarrowPair) return 0;
  if (type == kTypeWidePair) return 1;
  if (type == kTypeYmkShift || type == kTypeYmkControl) return -1;
  return type == kTypeDouble || type == 0x23 || type == kTypeEscape ? 1 : 0;
}

}  // namespace printplatform
