/*
 * Converts ANSI text to UTF-8 by way of UTF-16, and shortens UTF-8 text.
 */
#include "runtime/checks/text_forms.h"

#include "platform/os/codepages/code_page.h"

namespace runchecks {

std::optional<std::string> ansi_to_utf8(std::string_view text) {
  auto wide = platform::os::ansi_to_utf16(text);
  if (!wide) return std::nullopt;
  return platform::os::utf16_to_utf8(*wide);
}

std::string_view utf8_cut(std::string_view text, size_t limit) {
  if (text.size() <= limit) return text;
  // With limit 4 and two three-byte characters, byte 4 continues the second, so the cut falls back
  // to 3.
  size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace runchecks
