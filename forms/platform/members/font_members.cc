// Font members on platform/gdi: fonts from their descriptions, the face of
// the selected font, the fonts a device offers, and the descriptions of
// drawing objects. Locked only on the legacy platform.
#include <cstring>

#include "forms/platform/api_members.h"
#include "forms/platform/call_rule.h"
#include "forms/platform/members/bitmap_state.h"
#include "forms/platform/members/device_context_of.h"
#include "forms/platform/members/font_records.h"
#include "forms/platform/members/text_units.h"
#include "platform/gdi/font_catalog.h"
#include "platform/gdi/objects.h"

using namespace printplatform;
using platform::gdi::DeviceContext;

namespace {

// The description of a drawing object as its record; 0 for a region (it has
// none).
size_t describe(const platform::gdi::Object& object, LogPen& pen, LogBrush& brush, LogFontA& font,
                BitmapRecord& bitmap, const void** record) {
  using platform::gdi::ObjectKind;
  switch (object.kind()) {
    case ObjectKind::kPen: {
      const auto& p = static_cast<const platform::gdi::Pen&>(object);
      pen = LogPen{p.style == platform::gdi::PenStyle::kNull ? 5u : 0u, {p.width, 0}, p.color};
      *record = &pen;
      return sizeof pen;
    }
    case ObjectKind::kBrush: {
      const auto& b = static_cast<const platform::gdi::Brush&>(object);
      brush = LogBrush{b.style == platform::gdi::BrushStyle::kNull ? 1u : 0u, b.color, 0};
      *record = &brush;
      return sizeof brush;
    }
    case ObjectKind::kFont:
      font = log_font_of(static_cast<const platform::gdi::Font&>(object).description);
      *record = &font;
      return sizeof font;
    case ObjectKind::kBitmap: {
      const auto& b = static_cast<const platform::gdi::Bitmap&>(object);
      const int32_t row = b.bits_per_pixel() == 1 ? (b.width() + 15) / 16 * 2 : b.width() * 4;
      bitmap = BitmapRecord{0, b.width(), b.height(), row, 1, static_cast<uint16_t>(b.bits_per_pixel()), nullptr};
      *record = &bitmap;
      return sizeof bitmap;
    }
    case ObjectKind::kRegion: return 0;
  }
  return 0;
}

using FontEnumProc = int32_t (*)(const LogFontA*, const TextMetricA*, uint32_t, intptr_t);

}  // namespace

PRINTPLATFORM_API void* ExApi_CreateFontIndirect(const LogFontA* font, uint32_t* error) {
  return wrapped_call(legacy("ExApi_CreateFontIndirect", FailureTest::kZero), error, [&]() -> void* {
    if (font == nullptr) {
      set_call_error(kErrorInvalidParameter);
      return nullptr;
    }
    platform::gdi::Font* made = platform::gdi::create_font(printplatform::description_of(*font));
    if (made == nullptr) set_call_error(kNotEnoughMemory);
    return made;
  });
}

// The number of bytes copied with the terminating null; without a buffer,
// the size the face needs.
PRINTPLATFORM_API int32_t ExApi_GetTextFace(void* dc, int32_t count, char* name, uint32_t* error) {
  return wrapped_call(legacy("ExApi_GetTextFace", FailureTest::kZero), error, [&] {
    return on_dc<int32_t>(dc, 0, [&](DeviceContext& c) -> int32_t {
      const std::string face = face_to_ansi(c.font()->description.face);
      if (name == nullptr) return static_cast<int32_t>(face.size() + 1);
      if (count <= 0) {
        set_call_error(kErrorInvalidParameter);
        return 0;
      }
      size_t kept = 0;
      for (const AnsiCharacter& ch : split_ansi(face.data(), face.size()).characters) {
        if (ch.first_byte + ch.bytes > static_cast<size_t>(count) - 1) break;
        kept = ch.first_byte + ch.bytes;
      }
      memcpy(name, face.data(), kept);
      name[kept] = '\0';
      return static_cast<int32_t>(kept + 1);
    });
  });
}

// The procedure is called with each font the device offers (each face, or
// the sizes of the named face) until it answers 0; the result is its last
// answer, 1 when it was never called.
PRINTPLATFORM_API int32_t ExApi_EnumFontFamilies(void* dc, const char* family, FontEnumProc procedure,
                                                 intptr_t parameter, uint32_t* error) {
  return wrapped_call(unlocked("ExApi_EnumFontFamilies"), error, [&] {
    return on_dc<int32_t>(dc, 0, [&](DeviceContext& c) -> int32_t {
      if (procedure == nullptr) {
        set_call_error(kErrorInvalidParameter);
        return 0;
      }
      // Each font's metrics are measured on a context of the device's
      // resolution, leaving the caller's selection alone.
      DeviceContext* measuring = DeviceContext::create_memory(&c);
      if (measuring == nullptr) {
        set_call_error(kNotEnoughMemory);
        return 0;
      }
      const std::string face = family == nullptr ? std::string() : face_from_ansi(family, strlen(family));
      int32_t answer = 1;
      platform::gdi::enumerate_fonts(c, family == nullptr ? nullptr : &face,
                                     [&](const platform::gdi::EnumeratedFont& offered) {
        platform::gdi::Font* font = platform::gdi::create_font(offered.description);
        if (font == nullptr) return true;
        platform::gdi::Object* before = measuring->select(font);
        LogFontA log_font = log_font_of(offered.description);
        log_font.height = logical_height(c, offered.description.height);
        TextMetricA metric{};
        const bool measured = text_metric_of(*measuring, c, metric);
        measuring->select(before);
        platform::gdi::delete_object(font);
        if (!measured) return true;
        answer = procedure(&log_font, &metric, offered.type, parameter);
        return answer != 0;
      });
      DeviceContext::destroy(measuring);
      return answer;
    });
  });
}

// The object's record (LOGPEN, LOGBRUSH, LOGFONTA, BITMAP), at most `size`
// bytes of it; without a buffer, the record's size.
PRINTPLATFORM_API int32_t ExApi_GetObject(void* object, int32_t size, void* buffer, uint32_t* error) {
  return wrapped_call(legacy("ExApi_GetObject", FailureTest::kZero), error, [&]() -> int32_t {
    if (object == nullptr) {
      set_call_error(kErrorInvalidHandle);
      return 0;
    }
    if (is_palette(object)) {  // a palette's record is the number of its colours
      const auto count = static_cast<uint16_t>(static_cast<Palette*>(object)->entries.size());
      if (buffer == nullptr) return static_cast<int32_t>(sizeof count);
      if (size < static_cast<int32_t>(sizeof count)) {
        set_call_error(kErrorInvalidParameter);
        return 0;
      }
      memcpy(buffer, &count, sizeof count);
      return static_cast<int32_t>(sizeof count);
    }
    LogPen pen;
    LogBrush brush;
    LogFontA font;
    BitmapRecord bitmap;
    const void* record = nullptr;
    const size_t whole = describe(*static_cast<platform::gdi::Object*>(object), pen, brush, font, bitmap, &record);
    if (whole == 0) {
      set_call_error(kErrorInvalidHandle);
      return 0;
    }
    if (buffer == nullptr) return static_cast<int32_t>(whole);
    const size_t copied = size <= 0 ? 0 : std::min(whole, static_cast<size_t>(size));
    if (copied == 0) set_call_error(kErrorInvalidParameter);
    memcpy(buffer, record, copied);
    return static_cast<int32_t>(copied);
  });
}
