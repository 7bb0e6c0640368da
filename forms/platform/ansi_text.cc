/*
 * Converts ANSI text to UTF-16; if the code page conversion fails, the whole text is redone
 * bytewise, keeping ASCII and replacing each other byte.
 */
#include "forms/platform/ansi_text.h"

#include <cstring>

#include "platform/os/codepages/code_page.h"

namespace printplatform {

std::u16string from_ansi(const char* text) {
  if (text == nullptr) return {};
  if (auto wide = platform::os::ansi_to_utf16(text)) return *wide;
  std::u16string replaced;
  for (const char* at = text; *at != '\0'; ++at) {
    replaced += static_cast<unsigned char>(*at) < 0x80 ? static_cast<char16_t>(*at) : u'\uFFFD';
  }
  return replaced;
}

}  // namespace printplatform
