// Shift JIS to UTF-16 for wide output. The whole text is converted at
// once; when that fails, character by character with the substitutes in
// place of what does not translate. Nothing is written past the capacity.
#include "forms/overlay/paint/wide_text.h"

#include <string_view>

#include "forms/overlay/overlay_text.h"
#include "platform/os/codepages/code_page.h"

namespace backdrop::paint {
namespace {

// The one UTF-16 unit of a character, or 0 when it has none.
char16_t single_unit(const uint8_t* bytes, uint32_t length) {
  auto wide = platform::os::ansi_to_utf16(std::string_view(reinterpret_cast<const char*>(bytes), length));
  return wide && wide->size() == 1 ? (*wide)[0] : 0;
}

}  // namespace

uint32_t SjisToWideWithSubstitutes(const uint8_t* text, uint32_t bytes, char16_t* out, uint32_t capacity,
                                   const uint8_t* double_substitute, uint8_t single_substitute) {
  if (text == nullptr || out == nullptr) return 0;
  std::string_view whole(reinterpret_cast<const char*>(text), bytes);
  if (auto wide = platform::os::ansi_to_utf16(whole)) {
    if (wide->size() > capacity) return 0;
    wide->copy(out, wide->size());
    return static_cast<uint32_t>(wide->size() * 2);
  }
  char16_t wide_substitute = u'\u3000';
  if (double_substitute != nullptr && foclen_sjis(double_substitute[0]) == 2) {
    if (char16_t u = single_unit(double_substitute, 2); u != 0) wide_substitute = u;
  }
  char16_t narrow_substitute = u' ';
  if (single_substitute != 0) {
    if (char16_t u = single_unit(&single_substitute, 1); u != 0) narrow_substitute = u;
  }
  uint32_t written = 0;
  for (uint32_t i = 0; i < bytes;) {
    uint32_t length = static_cast<uint32_t>(foclen_sjis(text[i]));
    if (length > bytes - i) length = bytes - i;
    auto wide = platform::os::ansi_to_utf16(std::string_view(reinterpret_cast<const char*>(text + i), length));
    std::u16string_view units = wide ? std::u16string_view(*wide) : std::u16string_view();
    char16_t substitute = length == 1 ? narrow_substitute : wide_substitute;
    if (!wide) units = std::u16string_view(&substitute, 1);
    if (units.size() > capacity - written) return 0;
    units.copy(out + written, units.size());
    written += static_cast<uint32_t>(units.size());
    i += length;
  }
  return written * 2;
}

int32_t IsFullWidthChar(char16_t unit, int32_t* full) {
  if (full == nullptr) return 0;
  *full = full_width_unit(unit) ? 1 : 0;
  return 1;
}

}  // namespace backdrop::paint
