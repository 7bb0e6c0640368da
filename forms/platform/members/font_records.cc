#include "forms/platform/members/font_records.h"

#include <cstdlib>
#include <cstring>

#include "forms/platform/members/text_units.h"
#include "platform/gdi/text_metrics.h"

namespace printplatform {
namespace {

// Bits of a metric's pitch and family byte (their sense is the reverse of
// a font description's for the pitch: set means variable pitch).
constexpr uint8_t kVariablePitch = 0x01;
constexpr uint8_t kVector = 0x02;
constexpr uint8_t kTrueType = 0x04;

}  // namespace

platform::gdi::Font::Description description_of(const LogFontA& font) {
  platform::gdi::Font::Description d;
  d.height = font.height;
  d.width = font.width;
  d.escapement = font.escapement;
  d.orientation = font.orientation;
  d.weight = font.weight == 0 ? 400 : font.weight;
  d.italic = font.italic != 0;
  d.underline = font.underline != 0;
  d.strike_out = font.strike_out != 0;
  d.char_set = font.char_set;
  d.out_precision = font.out_precision;
  d.clip_precision = font.clip_precision;
  d.quality = font.quality;
  d.pitch_and_family = font.pitch_and_family;
  const std::string face = face_from_ansi(font.face_name, kFaceNameSize);
  if (!face.empty()) d.face = face;
  return d;
}

LogFontA log_font_of(const platform::gdi::Font::Description& d) {
  LogFontA font{};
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
  // A whole character or nothing: a lead byte is never left without its trail.
  const std::string ansi = face_to_ansi(d.face);
  const AnsiText face = split_ansi(ansi.c_str(), ansi.size());
  size_t kept = 0;
  for (const AnsiCharacter& c : face.characters) {
    if (c.first_byte + c.bytes > kFaceNameSize - 1) break;
    kept = c.first_byte + c.bytes;
  }
  memcpy(font.face_name, ansi.data(), kept);
  return font;
}

bool text_metric_of(const platform::gdi::DeviceContext& measured, const platform::gdi::DeviceContext& logical,
                    TextMetricA& out) {
  platform::gdi::TextMetrics m;
  int32_t narrow = 0;
  int32_t wide = 0;
  if (!platform::gdi::text_metrics(measured, m) || !platform::gdi::char_widths(measured, u'i', 1, &narrow) ||
      !platform::gdi::char_widths(measured, u'W', 1, &wide)) {
    return false;
  }
  const platform::gdi::Font::Description& d = measured.font()->description;
  out = TextMetricA{};
  out.height = logical_height(logical, m.height);
  out.ascent = logical_height(logical, m.ascent);
  out.descent = logical_height(logical, m.descent);
  // A character height (a negative font height) is the em; the rest of the
  // cell is the internal leading. A cell height leaves none known.
  if (d.height < 0) {
    const int32_t em = std::abs(measured.mapping().height_to_device(d.height));
    out.internal_leading = logical_height(logical, m.height > em ? m.height - em : 0);
  }
  out.average_char_width = logical_width(logical, m.average_char_width);
  out.max_char_width = logical_width(logical, m.max_char_width);
  out.weight = d.weight;
  out.digitized_aspect_x = measured.device_cap(platform::gdi::DeviceCap::kPixelsPerInchX);
  out.digitized_aspect_y = measured.device_cap(platform::gdi::DeviceCap::kPixelsPerInchY);
  out.first_char = 0x20;
  out.last_char = 0xFF;
  out.default_char = '?';
  out.break_char = ' ';
  out.italic = d.italic;
  out.underlined = d.underline;
  out.struck_out = d.strike_out;
  out.pitch_and_family =
      static_cast<uint8_t>((d.pitch_and_family & 0xF0) | kVector | kTrueType | (narrow != wide ? kVariablePitch : 0));
  out.char_set = d.char_set;
  return true;
}

}  // namespace printplatform
