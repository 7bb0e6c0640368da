// Copies a text into a fixed buffer, cut so that it ends on a whole UTF-8
// character and NUL-terminated.
#pragma once

#include <cstddef>
#include <string_view>

namespace faulthook {

void copy_utf8_cut(std::string_view text, char* out, size_t capacity);

// The longest prefix of at most `bytes` bytes that ends on a whole character.
std::string_view utf8_cut(std::string_view text, size_t bytes);

}  // namespace faulthook
