// The 60-byte font description that callers hand over and get back (the
// layout of a LOGFONT, its face name in the ANSI code page), and its
// conversion to and from the drawing layer's font description.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/gdi/objects.h"

namespace platform::gdi {

// The face name field, its terminating NUL included.
inline constexpr size_t kLogFontFaceBytes = 32;

#pragma pack(push, 1)
struct LogFont {
  int32_t height;  // above 0 cell height, below 0 character height
  int32_t width;
  int32_t escapement;
  int32_t orientation;
  int32_t weight;
  uint8_t italic;
  uint8_t underline;
  uint8_t strike_out;
  uint8_t char_set;
  uint8_t out_precision;
  uint8_t clip_precision;
  uint8_t quality;
  uint8_t pitch_and_family;
  char face_name[kLogFontFaceBytes];  // ANSI code page, NUL-terminated
};
#pragma pack(pop)
static_assert(sizeof(LogFont) == 60, "a font description is 60 bytes");

// Every field as it stands; the face converted to UTF-8 (empty when it is
// not valid in the ANSI code page).
Font::Description description_of(const LogFont& font);
// Every field as it stands; the face in the ANSI code page as `ansi_face`
// gives it.
LogFont log_font_of(const Font::Description& description);

// A face name of UTF-8 in the ANSI code page, at most 31 bytes and cut only
// between characters; empty when it has no ANSI form.
std::string ansi_face(std::string_view utf8);
// A face name of the ANSI code page in UTF-8; empty when it is not valid.
std::string utf8_face(std::string_view ansi);

}  // namespace platform::gdi
