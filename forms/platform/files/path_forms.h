// The path operations in the forms the layer uses inside: texts that carry
// their own length, and copies into buffers of a known size.
#pragma once

#include <cstddef>
#include <string>

#include "forms/platform/files/file_services.h"

namespace printplatform::files {

struct PathParts {
  std::string folder;
  std::string name;
  std::string extension;
};

// The parts of a path of fewer than 1,040 bytes (mode 1 splits off the
// extension); false for a longer one.
bool split_path(const char* path, int32_t mode, PathParts& parts);

// Folder, name and extension joined (an extension without a name is left
// out).
std::string join_path(const char* folder, const char* name, const char* extension);

// True when the text's last character is a separator: "/" in a URL, "/"
// or "\" in a local name. A double-byte character never is one.
bool ends_in_separator(const char* text);

// Copies `text` with its terminator into `buffer` of `size` bytes; a text
// that would not fit leaves the buffer empty and gives false.
bool copy_text(const std::string& text, char* buffer, size_t size);

}  // namespace printplatform::files
