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
  platform::gdi::Font::Description d = platform::gdi::description_of(font);
  if (d.weight == 0) d.weight = 400;
  if (d.face.empty()) d.face = platform::gdi::Font::Description{}.face;
  return d;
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
