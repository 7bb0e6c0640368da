#include "platform/gdi/log_font.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/os/codepages/code_page.h"
#include "platform/os/codepages/lead_bytes.h"

namespace platform::gdi {

Font::Description description_of(const LogFont& font) {
  Font::Description d;
  d.height = font.height;
  d.width = font.width;
  d.escapement = font.escapement;
  d.orientation = font.orientation;
  d.weight = font.weight;
  d.italic = font.italic != 0;
  d.underline = font.underline != 0;
  d.strike_out = font.strike_out != 0;
  d.char_set = font.char_set;
  d.out_precision = font.out_precision;
  d.clip_precision = font.clip_precision;
  d.quality = font.quality;
  d.pitch_and_family = font.pitch_and_family;
  d.face = utf8_face(std::string_view(font.face_name, strnlen(font.face_name, kLogFontFaceBytes)));
  return d;
}

LogFont log_font_of(const Font::Description& d) {
  LogFont font{};
  font.height = d.height;
  font.width = d.width;
  font.escapement = d.escapement;
  font.orientation = d.orientation;
  font.weight = d.weight;
  font.italic = d.italic;
  font.underline = d.underline;
  font.strike_out = d.strike_out;
  font.char_set = d.char_set;
  font.out_precision = d.out_precision;
  font.clip_precision = d.clip_precision;
  font.quality = d.quality;
  font.pitch_and_family = d.pitch_and_family;
  const std::string face = ansi_face(d.face);
  std::memcpy(font.face_name, face.data(), face.size());
  return font;
}

std::string ansi_face(std::string_view utf8) {
  std::string face = platform::os::utf8_to_ansi(utf8).value_or(std::string());
  // A whole character or nothing: a lead byte is never left without its trail.
  size_t kept = 0;
  while (kept < face.size()) {
    const size_t bytes = platform::os::ansi_lead_byte(static_cast<unsigned char>(face[kept])) ? 2 : 1;
    if (kept + bytes > kLogFontFaceBytes - 1) break;
    kept += bytes;
  }
  face.resize(std::min(kept, face.size()));
  return face;
}

std::string utf8_face(std::string_view ansi) {
  // Print lines ask for their face's name each time: the last few names are
  // kept per thread with the code page they were converted in.
  struct Converted {
    unsigned page;
    std::string ansi;
    std::string utf8;
  };
  thread_local std::array<Converted, 4> kept{};
  thread_local size_t next = 0;
  const unsigned page = platform::os::ansi_code_page();
  for (const Converted& c : kept) {
    if (c.page == page && c.ansi == ansi && !c.ansi.empty()) return c.utf8;
  }
  auto wide = platform::os::ansi_to_utf16(ansi);
  if (!wide) return {};
  std::string utf8 = platform::os::utf16_to_utf8(*wide).value_or(std::string());
  if (!ansi.empty()) kept[next++ % kept.size()] = {page, std::string(ansi), utf8};
  return utf8;
}

}  // namespace platform::gdi
