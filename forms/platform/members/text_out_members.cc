// Text drawing members on platform/gdi: ANSI and UTF-16 text at a point,
// each character where the caller's advances (or the font's own widths) put
// it, with an optional opaque rectangle and clipping to it. Locked only on
// the legacy platform.
#include <numeric>
#include <vector>

#include "forms/platform/api_members.h"
#include "forms/platform/call_rule.h"
#include "forms/platform/members/device_context_of.h"
#include "forms/platform/members/text_units.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/vertical_face.h"

using namespace printplatform;
using platform::gdi::DeviceContext;
using platform::gdi::Rect;

namespace {

constexpr uint32_t kOpaqueRectangle = 0x0002;   // ETO_OPAQUE
constexpr uint32_t kClipToRectangle = 0x0004;   // ETO_CLIPPED
constexpr uint32_t kGlyphIndexes = 0x0010;      // ETO_GLYPH_INDEX
constexpr uint32_t kAlignRight = 2;             // TA_RIGHT
constexpr uint32_t kAlignCenter = 6;            // TA_CENTER
constexpr uint32_t kErrorCallNotImplemented = 120;

// Draws UTF-16 text (or glyph numbers) with one logical advance per unit
// (null: the font's).
int32_t draw_text(DeviceContext& c, int32_t x, int32_t y, uint32_t options, const Rect* rect,
                  std::u16string_view text, std::vector<int32_t> advances) {
  const bool glyphs = (options & kGlyphIndexes) != 0;
  if (glyphs && c.is_metafile()) {  // a recording keeps characters only
    set_call_error(kErrorCallNotImplemented);
    return 0;
  }
  if ((options & (kOpaqueRectangle | kClipToRectangle)) != 0 && rect == nullptr) {
    set_call_error(kErrorInvalidParameter);
    return 0;
  }
  if (advances.empty() && !text.empty() && !glyphs) {
    auto widths = logical_unit_widths(c, text);
    if (!widths) {
      set_call_error(kNotEnoughMemory);
      return 0;
    }
    advances = std::move(*widths);
  }
  if ((options & kOpaqueRectangle) != 0) {
    const platform::gdi::Brush ground(platform::gdi::BrushStyle::kSolid, c.background_color());
    c.fill_rect(*rect, &ground);
  }
  if (text.empty()) return 1;
  // Centred and right-aligned text ends where it is put: along x, or down
  // the line in a vertical-writing face.
  const int32_t total = std::accumulate(advances.begin(), advances.end(), 0);
  const bool vertical = c.font() != nullptr && platform::gdi::vertical_face(c.font()->description);
  int32_t& along = vertical ? y : x;
  if ((c.text_align() & kAlignCenter) == kAlignCenter) {
    along -= total / 2;
  } else if ((c.text_align() & kAlignRight) != 0) {
    along -= total;
  }
  const bool clipped = (options & kClipToRectangle) != 0;
  if (clipped) {
    c.save();
    c.intersect_clip_rect(*rect);
  }
  const bool drawn =
      glyphs ? c.glyphs_out({x, y}, reinterpret_cast<const uint16_t*>(text.data()), static_cast<int>(text.size()),
                            advances.empty() ? nullptr : advances.data())
             : c.text_out_spaced({x, y}, text, advances.data());
  if (clipped) c.restore(-1);
  if (!drawn) set_call_error(kNotEnoughMemory);
  return drawn ? 1 : 0;
}

}  // namespace

// `count` bytes of ANSI text; `dx` holds one advance a byte, a double-byte
// character advancing by its two bytes' sum. With ETO_GLYPH_INDEX the text
// is `count` 16-bit glyph numbers, one advance each.
PRINTPLATFORM_API int32_t ExApi_ExtTextOut(void* dc, int32_t x, int32_t y, uint32_t options, const Rect* rect,
                                           const char* text, uint32_t count, const int32_t* dx, uint32_t* error) {
  return wrapped_call(legacy("ExApi_ExtTextOut", FailureTest::kNotTrue), error, [&] {
    return on_dc<int32_t>(dc, 0, [&](DeviceContext& c) -> int32_t {
      if (!text_given(text, count)) return 0;
      if ((options & kGlyphIndexes) != 0) {  // the text is `count` glyph numbers
        std::vector<int32_t> advances;
        if (dx != nullptr) advances.assign(dx, dx + count);
        return draw_text(c, x, y, options, rect,
                         std::u16string_view(reinterpret_cast<const char16_t*>(text), count), std::move(advances));
      }
      const AnsiText split = split_ansi(text, count);
      std::vector<int32_t> advances;
      if (dx != nullptr) {
        advances.assign(split.utf16.size(), 0);
        for (const AnsiCharacter& ch : split.characters) {
          for (uint32_t b = 0; b < ch.bytes; ++b) advances[ch.first_unit] += dx[ch.first_byte + b];
        }
      }
      return draw_text(c, x, y, options, rect, split.utf16, std::move(advances));
    });
  });
}

namespace printplatform {

int32_t wide_text_out(void* dc, int32_t x, int32_t y, uint32_t options, const Rect* rect, const char16_t* text,
                      uint32_t count, const int32_t* dx) {
  return on_dc<int32_t>(dc, 0, [&](DeviceContext& c) -> int32_t {
    if (!text_given(text, count)) return 0;
    std::vector<int32_t> advances;
    if (dx != nullptr) advances.assign(dx, dx + count);
    return draw_text(c, x, y, options, rect, std::u16string_view(text, count), std::move(advances));
  });
}

int32_t ExApi_ExtTextOutW(void* dc, int32_t x, int32_t y, uint32_t options, const Rect* rect,
                          const char16_t* text, uint32_t count, const int32_t* dx, uint32_t* error) {
  return wrapped_call(legacy("ExApi_ExtTextOutW", FailureTest::kNotTrue), error,
                      [&] { return wide_text_out(dc, x, y, options, rect, text, count, dx); });
}

}  // namespace printplatform
