// Field moves of the older CGI programs: space-padded character fields,
// four-digit numbers, the internal area behind a work area.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "runtime/core/text/space_trim.h"
#include "web/oldcgi/oldcgi.h"

namespace oldcgi {

// MOVE text TO field: cut or space-padded.
template <size_t N>
void move_padded(char (&field)[N], std::string_view text) {
  size_t n = text.size() < N ? text.size() : N;
  if (n > 0) std::memcpy(field, text.data(), n);
  std::memset(field + n, ' ', N - n);
}

template <size_t N>
void fill_spaces(char (&field)[N]) {
  std::memset(field, ' ', N);
}

template <size_t N>
bool all_bytes(const char (&field)[N], char byte) {
  for (char c : field) {
    if (c != byte) return false;
  }
  return true;
}

// A number as four digits: the absolute value, leading zeros, the last four
// digits kept.
std::string four_digits(int64_t value);

// The bytes of a field up to the last one that is not a space.
inline std::string_view without_trailing_spaces(const char* field, size_t width) {
  return runcore::without_trailing_spaces(std::string_view(field, width));
}

// The internal area a work area names (null before WBSUB_CGI_INIT).
inline WBSUB_CGI_INTERNAL_AREA* internal_of(WBSUB_CGI_WORK_AREA* work) {
  return static_cast<WBSUB_CGI_INTERNAL_AREA*>(work->CGI_INTERNAL_POINTER);
}

// Stores the running program's name.
void set_module(WBSUB_CGI_INTERNAL_AREA* area, std::string_view name);

}  // namespace oldcgi
