// Face names of the width tables and the width cache: 32-byte fields that
// keep the first 31 characters of a name and a terminator. A name is
// compared as it would be kept, so a longer name finds the entry its first
// 31 characters made, and the caller's text is never written.
#pragma once

#include <cstring>
#include <string_view>

namespace printplatform {

inline constexpr size_t kFaceNameChars = 31;

inline std::string_view kept_face_name(const char* name) {
  return name == nullptr ? std::string_view{} : std::string_view(name, strnlen(name, kFaceNameChars));
}

inline bool face_name_matches(const char (&stored)[32], const char* name) {
  return std::string_view(stored, strnlen(stored, kFaceNameChars)) == kept_face_name(name);
}

inline void store_face_name(char (&stored)[32], std::string_view name) {
  const size_t length = name.size() < kFaceNameChars ? name.size() : kFaceNameChars;
  std::memset(stored, 0, sizeof stored);
  std::memcpy(stored, name.data(), length);
}

}  // namespace printplatform
