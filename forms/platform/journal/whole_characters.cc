// Cutting a text to a number of bytes without splitting a double-byte
// character of the system code set.
#include <cstring>

#include "forms/platform/journal/journal_internal.h"
#include "forms/platform/text_services.h"

namespace printjournal {

std::string whole_characters(const char* text, size_t limit) {
  size_t end = 0;
  while (text[end] != '\0') {
    size_t length = ExZqStrCharType(nullptr, text + end, 0, nullptr, 0) & 0x0F;
    if (length == 0) length = 1;
    // A lead byte whose second byte is missing counts as one byte.
    if (length > 1 && std::memchr(text + end, '\0', length) != nullptr) length = 1;
    if (end + length > limit) break;
    end += length;
  }
  return std::string(text, end);
}

}  // namespace printjournal
