// Bitmap members on platform/gdi: bitmaps from rows and from
// device-independent bitmaps, stretched device-independent bitmaps, pattern
// fills, pattern brushes, the stretching mode and transparent copies
// through the caller's entry. Locked only on the legacy platform.
#include <algorithm>

#include "forms/platform/api_members.h"
#include "forms/platform/call_rule.h"
#include "forms/platform/members/device_context_of.h"
#include "forms/platform/members/dib_pixels.h"
#include "platform/gdi/objects.h"

using namespace printplatform;
using platform::gdi::Bitmap;
using platform::gdi::DeviceContext;
using platform::gdi::Rect;

namespace {

constexpr uint32_t kSourceCopy = 0x00CC0020;
constexpr uint32_t kPatternCopy = 0x00F00021;
constexpr uint32_t kBlackness = 0x00000042;
constexpr uint32_t kWhiteness = 0x00FF0062;
constexpr uint32_t kPatternAndDestination = 0x00A000C9;  // DPa
constexpr uint32_t kInitialise = 4;           // CBM_INIT
constexpr uint32_t kRgbColours = 0;           // DIB_RGB_COLORS
constexpr int32_t kSpoolerError = -1;

// A 32-bit bitmap of the device-independent bitmap; null with error 87 for
// one that cannot be taken, 8 when the layer refuses.
Bitmap* bitmap_of_dib(const BitmapInfoHeader* info, const void* bits, uint32_t usage) {
  if (info == nullptr || usage != kRgbColours) {
    set_call_error(kErrorInvalidParameter);
    return nullptr;
  }
  auto pixels = dib_pixels(*info, bits);
  if (!pixels) {
    set_call_error(kErrorInvalidParameter);
    return nullptr;
  }
  Bitmap* bitmap = platform::gdi::create_bitmap(pixels->width, pixels->height, 32, pixels->pixels.data());
  if (bitmap == nullptr) set_call_error(kNotEnoughMemory);
  return bitmap;
}

using TransparentBltEntry = int32_t (*)(void*, int32_t, int32_t, int32_t, int32_t, void*, int32_t, int32_t, int32_t,
                                        int32_t, uint32_t);

}  // namespace

// Monochrome and 32-bit bitmaps of one plane, as the drawing layer keeps.
PRINTPLATFORM_API void* ExApi_CreateBitmap(int32_t width, int32_t height, uint32_t planes, uint32_t bits_per_pixel,
                                           const void* bits, uint32_t* error) {
  return wrapped_call(legacy("ExApi_CreateBitmap", FailureTest::kZero), error, [&]() -> void* {
    if (planes != 1 || (bits_per_pixel != 1 && bits_per_pixel != 32) || width <= 0 || height <= 0 ||
        static_cast<int64_t>(width) * height > kMostDibPixels) {
      set_call_error(kErrorInvalidParameter);
      return nullptr;
    }
    Bitmap* bitmap = platform::gdi::create_bitmap(width, height, static_cast<int32_t>(bits_per_pixel), bits);
    if (bitmap == nullptr) set_call_error(kNotEnoughMemory);
    return bitmap;
  });
}

PRINTPLATFORM_API void* ExApi_CreateDIBitmap(void* dc, const BitmapInfoHeader* header, uint32_t init,
                                             const void* bits, const BitmapInfoHeader* info, uint32_t usage,
                                             uint32_t* error) {
  return wrapped_call(legacy("ExApi_CreateDIBitmap", FailureTest::kZero), error, [&]() -> void* {
    if (dc_of(dc) == nullptr) return nullptr;
    if (header == nullptr || !dib_size_ok(*header)) {
      set_call_error(kErrorInvalidParameter);
      return nullptr;
    }
    if ((init & kInitialise) != 0) return bitmap_of_dib(info, bits, usage);
    Bitmap* bitmap = platform::gdi::create_bitmap(header->width, std::abs(header->height), 32, nullptr);
    if (bitmap == nullptr) set_call_error(kNotEnoughMemory);
    return bitmap;
  });
}

// The number of rows copied; plain copies only. Source rows are counted
// from the bitmap's bottom in a bottom-up bitmap, as its rows are stored.
PRINTPLATFORM_API int32_t ExApi_StretchDIBits(void* dc, int32_t x, int32_t y, int32_t width, int32_t height,
                                              int32_t source_x, int32_t source_y, int32_t source_width,
                                              int32_t source_height, const void* bits, const BitmapInfoHeader* info,
                                              uint32_t usage, uint32_t raster_op, uint32_t* error) {
  return wrapped_call(legacy("ExApi_StretchDIBits", FailureTest::kMinusOne), error, [&] {
    return on_dc<int32_t>(dc, kSpoolerError, [&](DeviceContext& c) -> int32_t {
      if (raster_op != kSourceCopy) {
        set_call_error(kErrorInvalidParameter);
        return kSpoolerError;
      }
      Bitmap* bitmap = bitmap_of_dib(info, bits, usage);
      if (bitmap == nullptr) return kSpoolerError;
      DeviceContext* memory = DeviceContext::create_memory(&c);
      platform::gdi::Object* before = memory == nullptr ? nullptr : memory->select(bitmap);
      const int32_t top = info->height > 0 ? bitmap->height() - source_y - source_height : source_y;
      const bool copied =
          before != nullptr && c.stretch_blt({x, y, x + width, y + height}, memory,
                                             {source_x, top, source_x + source_width, top + source_height});
      if (before != nullptr) memory->select(before);
      DeviceContext::destroy(memory);
      platform::gdi::delete_object(bitmap);
      if (!copied) {
        set_call_error(kNotEnoughMemory);
        return kSpoolerError;
      }
      return source_height;
    });
  });
}

// The selected brush (PATCOPY), black or white over the rectangle. The
// pattern ANDed with the page (DPa) paints a pattern brush's ink and leaves
// the page under its paper; over white paper that is the AND itself, over
// drawing of another colour the ink replaces it.
PRINTPLATFORM_API int32_t ExApi_PatBlt(void* dc, int32_t x, int32_t y, int32_t width, int32_t height,
                                       uint32_t raster_op, uint32_t* error) {
  return wrapped_call(legacy("ExApi_PatBlt", FailureTest::kNotTrue), error, [&] {
    return on_dc<int32_t>(dc, 0, [&](DeviceContext& c) -> int32_t {
      const platform::gdi::Brush black(platform::gdi::BrushStyle::kSolid, platform::gdi::kBlack);
      const platform::gdi::Brush white(platform::gdi::BrushStyle::kSolid, platform::gdi::kWhite);
      const bool and_pattern = raster_op == kPatternAndDestination;
      const platform::gdi::Brush* brush = raster_op == kPatternCopy || and_pattern ? c.brush()
                                          : raster_op == kBlackness                ? &black
                                          : raster_op == kWhiteness                ? &white
                                                                                   : nullptr;
      if (brush == nullptr) {
        set_call_error(kErrorInvalidParameter);
        return 0;
      }
      const Rect box{std::min(x, x + width), std::min(y, y + height), std::max(x, x + width),
                     std::max(y, y + height)};
      const bool opaque = and_pattern ? c.set_background_opaque(false) : true;
      const bool filled = c.fill_rect(box, brush);
      if (and_pattern) c.set_background_opaque(opaque);
      return filled ? 1 : 0;
    });
  });
}

// The bitmap's top left 8 x 8 pixels tiled from the device origin: its
// black pixels are ink in the text colour, the rest paper.
PRINTPLATFORM_API void* ExApi_CreatePatternBrush(void* bitmap, uint32_t* error) {
  return wrapped_call(legacy("ExApi_CreatePatternBrush", FailureTest::kZero), error, [&]() -> void* {
    auto* object = static_cast<platform::gdi::Object*>(bitmap);
    if (object == nullptr || object->kind() != platform::gdi::ObjectKind::kBitmap) {
      set_call_error(kErrorInvalidHandle);
      return nullptr;
    }
    platform::gdi::Brush* brush = platform::gdi::create_pattern_brush(static_cast<Bitmap*>(object));
    if (brush == nullptr) set_call_error(kNotEnoughMemory);
    return brush;
  });
}

// Modes 1 to 4; the previous mode.
PRINTPLATFORM_API int32_t ExApi_SetStretchBltMode(void* dc, int32_t mode, uint32_t* error) {
  return wrapped_call(legacy("ExApi_SetStretchBltMode", FailureTest::kZero), error, [&] {
    return on_dc<int32_t>(dc, 0, [&](DeviceContext& c) -> int32_t {
      if (mode < 1 || mode > 4) {
        set_call_error(kErrorInvalidParameter);
        return 0;
      }
      return c.set_stretch_mode(mode);
    });
  });
}

// The caller binds TransparentBlt and passes its address.
PRINTPLATFORM_API int32_t ExApi_TransparentBlt(void* dc, int32_t x, int32_t y, int32_t width, int32_t height,
                                               void* source, int32_t source_x, int32_t source_y,
                                               int32_t source_width, int32_t source_height, uint32_t transparent,
                                               TransparentBltEntry entry, uint32_t* error) {
  return wrapped_call(legacy("ExApi_TransparentBlt", FailureTest::kNotTrue), error, [&]() -> int32_t {
    if (entry == nullptr) {
      set_call_error(kErrorInvalidParameter);
      return 0;
    }
    return entry(dc, x, y, width, height, source, source_x, source_y, source_width, source_height, transparent);
  });
}
