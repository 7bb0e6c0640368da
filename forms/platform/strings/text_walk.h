// Steps over the characters of a system-code text without splitting one
// and without reading past the bytes given.
#pragma once

#include <algorithm>
#include <cstring>

#include "forms/platform/strings/character_class.h"

namespace printplatform {

// Length of the character at `text` within `left` bytes (at least 1).
inline size_t char_step(const ExZqTbl* context, const uint8_t* text, size_t left) {
  return std::clamp<size_t>(type_length(system_type(context, text, left)), 1, std::max<size_t>(left, 1));
}

inline const uint8_t* bytes(const char* text) { return reinterpret_cast<const uint8_t*>(text); }

}  // namespace printplatform
