// What the text members share: a caller's ANSI text cut into its characters
// (one or two bytes each in the ANSI code page) with their UTF-16 units, the
// widths of UTF-16 units of the selected font, and lengths between device
// pixels and a device context's logical units.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/device_context.h"

namespace printplatform {

struct AnsiCharacter {
  uint32_t first_byte;  // in the caller's text
  uint32_t bytes;       // 1 or 2
  uint32_t first_unit;  // in the UTF-16 text
  uint32_t units;       // 1, or 2 for a surrogate pair
};

struct AnsiText {
  std::u16string utf16;
  std::vector<AnsiCharacter> characters;
};

// `length` bytes of `text`; a lead byte at the very end stands alone. A
// character the code page does not know becomes U+FFFD.
AnsiText split_ansi(const char* text, size_t length);

// The ANSI character of a character code as GetCharWidthA takes it: up to
// 0xFF one byte, else a lead byte (high) and a trail byte (low).
std::u16string ansi_code_to_utf16(uint32_t code);

// The advance of each UTF-16 unit in the device context's logical units
// (x axis); nothing when the font cannot be set up.
std::optional<std::vector<int32_t>> logical_unit_widths(const platform::gdi::DeviceContext& dc,
                                                        std::u16string_view text);

// Device pixels as logical lengths, along each axis (never negative).
int32_t logical_width(const platform::gdi::DeviceContext& dc, int32_t device);
int32_t logical_height(const platform::gdi::DeviceContext& dc, int32_t device);

// Font faces between the callers' ANSI texts and the drawing layer's UTF-8.
std::string face_from_ansi(const char* face, size_t most_bytes);
std::string face_to_ansi(const std::string& utf8);

}  // namespace printplatform
