// The drawing of a loaded medium in a form's rectangle: bitmaps placed
// (their rows drawn by bitmap_methods.cc), enhanced metafiles played, other
// pictures converted to a bitmap file by the image conversion library, or
// the picture conversion program without it, first.
#include <cstring>
#include <unistd.h>

#include "forms/engine/printer/media/media_files.h"
#include "forms/engine/printer/device/printer_calls.h"
#include "forms/platform/api_members.h"
#include "forms/platform/files/file_services.h"
#include "platform/os/libraries/dynamic_library.h"

namespace formengine {
namespace {

// In this mode one logical unit is one device pixel, which is what lets the pixel rectangles of
// placement go to the drawing calls unchanged.
constexpr int32_t kTextMapping = 1;
constexpr int32_t kColourOnColour = 3;
constexpr int32_t kImageConvId = 38;
constexpr int32_t kDefaultConversionDpi = 200;

using ConvertDpiEntry = int16_t (*)(const char*, const char*, int32_t*, int32_t, int32_t, int32_t);
using ConvertResizeEntry = int16_t (*)(const char*, const char*, int32_t*, int32_t, int32_t, int32_t, int32_t, int32_t);

// Failures of the helpers are traced under the entry's name, so a trace shows zqfmd025_vdwrt even
// when a conversion or temporary file step failed.
void draw_failure(ZqErrCtx* ctx, uint32_t code, const char* callee, int32_t line, uint32_t value = 0) {
  set_error(ctx, code, callee, value);
  device_trace(ctx, "zqfmd025_vdwrt", callee, line, value);
}

bool is_metafile(const MediaRecord& m) {
  return m.kind == kMediaMetafile || m.kind == kMediaWindowsMetafile || m.kind == kMediaEnhanced;
}

// The resolution a picture is sized by, along x (axis 0) or y.
int32_t picture_resolution(const Ditbl* ditbl, const WinDevtbl* dev, const MediaRecord& m, uint32_t flags, int axis) {
  // The tests run from strongest to weakest: a metafile's own resolution under reso_variant 2,
  // then the display_out bit, then the placement flags, then the image_reso setting. An own
  // resolution of 0 is unknown and falls through to the device's, so it never becomes a divisor
  // for the picture's size.
  const PrinterSettings& settings = ditbl->printer;
  const int32_t own = axis == 0 ? m.x_resolution : m.y_resolution;
  const int32_t device = axis == 0 ? ditbl->prinf->x_resolution : ditbl->prinf->y_resolution;
  if (is_metafile(m) && settings.reso_variant == 2 && own > 0) return own;
  if ((settings.display_out & 0x01) != 0) return device;
  // A flag of the call beats the setting, and kPlaceDeviceResolution beats kPlaceOwnResolution
  // when both are given.
  const int mode = (flags & kPlaceDeviceResolution) != 0 ? 0 : (flags & kPlaceOwnResolution) != 0 ? 2 : settings.image_reso;
  if (mode == 1) return settings.reso_variant == 2 ? dev->screen_logical[axis] : dev->screen_ppi[axis];
  if (mode == 2 && own > 0) return own;
  return device;
}

// A twip is 1/1440 inch, so 720 twips at 600 dots per inch give 720 * 600 / 1440 = 300 pixels. The
// product is taken in 64 bits because twips times resolution can pass the 32-bit range; the
// division truncates.
int32_t to_pixels(int32_t twips, int32_t resolution) { return static_cast<int32_t>(int64_t{twips} * resolution / 1440); }

struct Placed {
  MediaRect destination;       // device pixels
  MediaRect source;            // picture pixels
};

// Works in twips until the last step: the area is shifted by the device origin and divided by 5
// (7200 / 1440), the picture is sized by its chosen resolution, and place_picture fits one to the
// other. The order matters because the flags are applied to sizes in the same unit.
Placed placement(const Ditbl* ditbl, const WinDevtbl* dev, const MediaRecord& m, const MediaRect& area, uint32_t flags) {
  const MediaRect twips{(area.left + dev->origin_x) / 5, (area.top + dev->origin_y) / 5,
                        (area.right + dev->origin_x) / 5, (area.bottom + dev->origin_y) / 5};
  const int32_t xres = picture_resolution(ditbl, dev, m, flags, 0), yres = picture_resolution(ditbl, dev, m, flags, 1);
  const bool metafile = is_metafile(m);
  const int32_t w = picture_twips(m.width, xres, metafile), h = picture_twips(m.height, yres, metafile);
  Placed placed{twips, {0, 0, m.width, m.height}};
  // A picture of unknown size keeps the whole area as its destination and its 0 x 0 size as
  // source; the test also keeps zero out of the divisions below.
  if (w > 0 && h > 0) {
    MediaRect destination, source;
    place_picture(w, h, twips, flags, destination, source);
    placed.destination = destination;
    // The source comes back in twips and is scaled to picture pixels. A picture 600 pixels wide at
    // 300 dots per inch has w = 2880; a source from 720 to 2160 twips becomes pixels 150 to 450.
    placed.source = {static_cast<int32_t>(int64_t{source.left} * m.width / w),
                     static_cast<int32_t>(int64_t{source.top} * m.height / h),
                     static_cast<int32_t>(int64_t{source.right} * m.width / w),
                     static_cast<int32_t>(int64_t{source.bottom} * m.height / h)};
  }
  // The destination is converted at the device's resolution whatever resolution sized the picture,
  // since these are pixels of the page.
  const int32_t dx = ditbl->prinf->x_resolution, dy = ditbl->prinf->y_resolution;
  placed.destination = {to_pixels(placed.destination.left, dx), to_pixels(placed.destination.top, dy),
                        to_pixels(placed.destination.right, dx), to_pixels(placed.destination.bottom, dy)};
  return placed;
}

// The draw context in pixels, clipped to the destination; the saved state
// to restore.
int32_t enter_pixels(void* dc, const MediaRect& clip) {
  // The state is saved before the mapping mode and clip change, so one ExApi_RestoreDC with the
  // returned value undoes both. Each caller must make that call before it returns.
  uint32_t error = 0;
  const int32_t saved = ExApi_SaveDC(dc, &error);
  ExApi_SetMapMode(dc, kTextMapping, &error);
  if (void* region = ExApi_CreateRectRgn(clip.left, clip.top, clip.right, clip.bottom, &error)) {
    ExApi_SelectClipRgn(dc, region, &error);
    ExApi_DeleteObject(region, &error);
  }
  return saved;
}

int32_t draw_bitmap(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const MediaRecord& m, const MediaRect& area,
                    uint32_t flags) {
  const Placed p = placement(ditbl, dev, m, area, flags);
  uint32_t error = 0;
  const int32_t saved = enter_pixels(dev->draw_dc, p.destination);
  ExApi_SetStretchBltMode(dev->draw_dc, kColourOnColour, &error);
  // put_bitmap sets the error itself, so a failure is only traced below. The context is restored
  // before the result is looked at, which covers both outcomes.
  const bool drawn = put_bitmap(ctx, ditbl, dev, m, p.destination, p.source, flags);
  ExApi_RestoreDC(dev->draw_dc, saved, &error);
  if (!drawn) {
    device_trace(ctx, "zqfmd025_vdwrt", "Other Media Type", __LINE__);
    return -1;
  }
  return 0;
}

int32_t draw_enhanced(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const MediaRecord& m, const MediaRect& area,
                      uint32_t flags) {
  const Placed p = placement(ditbl, dev, m, area, flags);
  // A cropped source widens the play rectangle so that the middle part
  // lands in the destination.
  platform::gdi::Rect play{p.destination.left, p.destination.top, p.destination.right, p.destination.bottom};
  const int32_t sw = p.source.right - p.source.left, sh = p.source.bottom - p.source.top;
  // Playing a metafile takes no source rectangle, so cropping is done by enlarging the play
  // rectangle and clipping. With a width of 1000, a source of 250 to 750 and a destination of 0 to
  // 500, play runs from -250 to 750: the whole picture at the right scale, its middle half in the
  // destination.
  if (m.width > 0 && m.height > 0 && sw > 0 && sh > 0 && (sw < m.width || sh < m.height)) {
    const int64_t dw = p.destination.right - p.destination.left, dh = p.destination.bottom - p.destination.top;
    play.left -= static_cast<int32_t>(dw * p.source.left / sw);
    play.top -= static_cast<int32_t>(dh * p.source.top / sh);
    play.right += static_cast<int32_t>(dw * (m.width - p.source.right) / sw);
    play.bottom += static_cast<int32_t>(dh * (m.height - p.source.bottom) / sh);
  }
  uint32_t error = 0;
  // The clip is the destination, not the wider play rectangle; without it the cropped margins
  // would be drawn over the rest of the page.
  const int32_t saved = enter_pixels(dev->draw_dc, p.destination);
  const int32_t played = ExApi_PlayEnhMetaFile(dev->draw_dc, m.picture, &play, &error);
  ExApi_RestoreDC(dev->draw_dc, saved, &error);
  if (played == 0) {
    draw_failure(ctx, result_code("44", 0x02A0), "ExApi_PlayEnhMetaFile", __LINE__, error);
    return -1;
  }
  return 0;
}

// The image conversion library, bound once per device.
bool bind_conversion(ZqErrCtx* ctx, WinDevtbl* dev) {
  // State 1 means bound and 2 means there is no library, which is remembered so the load is not
  // tried for each picture. A library lacking an entry leaves the state untouched, so the next
  // picture tries again.
  if (dev->conversion_state == 1) return true;
  if (dev->conversion_state == 2) return false;
  const char* name = ExZqModGetName(dev->module, kImageConvId);
  uint32_t error = 0;
  dev->conversion_library = name != nullptr && *name != '\0'
                                ? platform::os::load_installed_library(name, reinterpret_cast<const void*>(&bind_conversion), &error)
                                : nullptr;
  if (dev->conversion_library == nullptr) {
    dev->conversion_state = 2;
    return false;
  }
  dev->convert_dpi = platform::os::find_symbol(dev->conversion_library, "ConvertToBitmapDPI");
  dev->convert_resize = platform::os::find_symbol(dev->conversion_library, "ConvertToBitmapResize");
  // Both entries are required, as draw_converted picks between them by flag without testing them;
  // with one missing the library is given back and the error set.
  if (dev->convert_dpi == nullptr || dev->convert_resize == nullptr) {
    platform::os::free_library(dev->conversion_library);
    dev->conversion_library = nullptr;
    dev->convert_dpi = dev->convert_resize = nullptr;
    draw_failure(ctx, result_code("44", 0x0CA1), "ExZqModGetAddress(imagerender) error", __LINE__, 127);
    return false;
  }
  dev->conversion_state = 1;
  return true;
}

int32_t draw_converted(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const MediaRecord& m, const MediaRect& area,
                       uint32_t flags) {
  // False with state 2 is no failure: the conversion program takes over. False with another state
  // means the library was unusable and its error is already set.
  if (!bind_conversion(ctx, dev) && dev->conversion_state != 2) return -1;
  char folder[1040] = {};
  char bitmap[1040] = {};
  uint32_t error = 0;
  if (ExZqFilGetTempPath(folder, &error) != 0) {
    draw_failure(ctx, result_code("20", 0x42D0), "ExZqFilGetTempPath", __LINE__, error);
    return -1;
  }
  if (ExZqFilGetTempFile(folder, "BMP", bitmap, &error) != 0) {
    draw_failure(ctx, result_code("20", 0x42D1), "ExZqFilGetTempFile", __LINE__, error);
    return -1;
  }
  int32_t detail = 0;
  int16_t converted = 0;
  if (dev->conversion_state == 2) {
    converted = run_picture_program(ctx, dev, m.name, bitmap) ? 0 : -1;
  } else {
    // The library is called under the thread lock, which is released after either entry returns.
    ExZqModLockThread(0);
    const PrinterSettings& settings = ditbl->printer;
    if ((flags & kPlaceResize) != 0) {
      converted = reinterpret_cast<ConvertResizeEntry>(dev->convert_resize)(m.name, bitmap, &detail, 480, 480, 0, 480, 600);
    } else {
      // Both 0 and 0xFFFF in the first value count as not set, and then both axes use the 200
      // default.
      const bool set = settings.default_image_reso[0] != 0 && settings.default_image_reso[0] != 0xFFFF;
      converted = reinterpret_cast<ConvertDpiEntry>(dev->convert_dpi)(
          m.name, bitmap, &detail, set ? settings.default_image_reso[0] : kDefaultConversionDpi,
          set ? settings.default_image_reso[1] : kDefaultConversionDpi, 0);
    }
    ExZqModUnlockThread(0);
  }
  int32_t result = -1;
  if (converted != 0) {
    // The program's runner sets its own error, so only a library failure is reported here, with
    // the detail the library returned.
    if (dev->conversion_state != 2) draw_failure(ctx, result_code("44", 0x0CA3), "imagerender", __LINE__, static_cast<uint32_t>(detail));
  } else if (MediaRecord* picture = zqfmd021_vdget(ctx, ditbl, dev, bitmap, kMediaBitmap, nullptr, m.flag)) {
    result = zqfmd025_vdwrt(ctx, ditbl, dev, picture, &area, flags);
    release_media(dev, picture);
  }
  // Reached on success and failure alike once the temporary file was named, so converted pictures
  // do not pile up in the folder.
  unlink(bitmap);
  return result;
}

}  // namespace

void unload_conversion_library(WinDevtbl* dev) {
  if (dev->conversion_library != nullptr) platform::os::free_library(dev->conversion_library);
  dev->conversion_library = nullptr;
  dev->convert_dpi = dev->convert_resize = nullptr;
  // Back to untried, so a later picture looks for the library again, even after an earlier search
  // found none.
  dev->conversion_state = 0;
}

}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfmd025_vdwrt(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, MediaRecord* media,
                                  const MediaRect* area, uint32_t flags) {
  // Set ahead of the checks, so it stays 1 even when the drawing is refused or fails.
  dev->media_on_page = 1;
  if (zqfwr_PageCheck(ditbl, dev) != 0) {
    draw_failure(ctx, result_code("92", 0x12A3), "zqfwr_PageCheck", __LINE__);
    return -1;
  }
  if (media == nullptr || area == nullptr) {
    draw_failure(ctx, result_code("44", 0x02A6), "ExZqMemLock", __LINE__);
    return -1;
  }
  // Only a TIFF may take the resizing conversion; PNG, GIF and the other converted kinds lose the
  // flag here and go by resolution. The record stays the caller's to release.
  if (media->kind != kMediaTiff) flags &= ~kPlaceResize;
  switch (media->kind) {
    case kMediaMetafile:
    case kMediaWindowsMetafile:
    case kMediaEnhanced: return draw_enhanced(ctx, ditbl, dev, *media, *area, flags);
    case kMediaTiff:
    case kMediaConverted:
    case kMediaPng:
    case kMediaGif: return draw_converted(ctx, ditbl, dev, *media, *area, flags);
    case kMediaBitmap: return draw_bitmap(ctx, ditbl, dev, *media, *area, flags);
    default:
      draw_failure(ctx, result_code("09", 0x02A0), "Other Media Type", __LINE__, media->kind);
      return -1;
  }
}
