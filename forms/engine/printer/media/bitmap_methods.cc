// How a bitmap's rows reach the page once placed: under a logical palette
// of its colour table; stretched straight onto the page, laid on it with a
// transparent colour, or, on a device that cannot stretch bitmaps,
// stretched into a recording that the page then plays.
#include <cstring>
#include <vector>

#include "forms/engine/printer/media/media_files.h"
#include "forms/engine/printer/device/printer_calls.h"
#include "forms/platform/api_members.h"
#include "platform/os/libraries/dynamic_library.h"

namespace formengine {
namespace {

constexpr uint32_t kSourceCopy = 0x00CC0020;
constexpr uint16_t kPaletteVersion = 0x300;
constexpr int32_t kPaletteSlots = 256;
constexpr int32_t kWidthPixels = 8;
constexpr int32_t kHeightPixels = 10;

void bitmap_failure(ZqErrCtx* ctx, uint32_t code, const char* callee, int32_t line, uint32_t value) {
  set_error(ctx, code, callee, value);
  device_trace(ctx, "zqfmd322_wrbmp", callee, line, value);
}

const printplatform::BitmapInfoHeader* header_of(const MediaRecord& m) {
  return reinterpret_cast<const printplatform::BitmapInfoHeader*>(m.info);
}

// A logical palette of the bitmap's colour table (blue, green, red in the
// table), selected and realised in `dc`; null for bitmaps without one.
void* select_palette(void* dc, const MediaRecord& m, void** previous) {
  const printplatform::BitmapInfoHeader* header = header_of(m);
  uint32_t count = header->colours_used;
  if (count == 0 && header->bit_count <= 8) count = 1u << header->bit_count;
  if (count == 0 || count > kPaletteSlots) return nullptr;
  std::vector<uint8_t> bytes(sizeof(printplatform::LogPaletteHeader) + 4 * count, 0);
  const printplatform::LogPaletteHeader head{kPaletteVersion, static_cast<uint16_t>(count)};
  std::memcpy(bytes.data(), &head, sizeof head);
  const uint8_t* table = m.info + header->size;
  for (uint32_t i = 0; i < count && i < header->colours_used; ++i) {
    uint8_t* entry = bytes.data() + sizeof head + 4 * i;
    entry[0] = table[4 * i + 2];
    entry[1] = table[4 * i + 1];
    entry[2] = table[4 * i];
  }
  uint32_t error = 0;
  void* palette = ExApi_CreatePalette(reinterpret_cast<const printplatform::LogPaletteHeader*>(bytes.data()), &error);
  if (palette == nullptr) return nullptr;
  *previous = ExApi_SelectPalette(dc, palette, 0, &error);
  ExApi_RealizePalette(dc, &error);
  return palette;
}

int32_t stretch_rows(void* dc, const MediaRecord& m, const MediaRect& d, const MediaRect& s, uint32_t* error) {
  return ExApi_StretchDIBits(dc, d.left, d.top, d.right - d.left, d.bottom - d.top, s.left, s.top, s.right - s.left,
                             s.bottom - s.top, m.file + m.bits_offset, header_of(m), 0, kSourceCopy, error);
}

using TransparentEntry = int32_t (*)(void*, int32_t, int32_t, int32_t, int32_t, void*, int32_t, int32_t, int32_t,
                                     int32_t, uint32_t);

// The transparent copy entry of the drawing layer (the process's one
// library of device contexts, loaded with them).
TransparentEntry transparent_entry(ZqErrCtx* ctx) {
  platform::os::LibraryHandle library = platform::os::loaded_library("platform_gdi");
  if (library == nullptr) {
    bitmap_failure(ctx, result_code("44", 0x0CA4), "ExZqModLoad", __LINE__, 126);
    return nullptr;
  }
  auto entry = platform::os::find_entry<TransparentEntry>(library, "TransparentBlt");
  platform::os::free_library(library);
  if (entry == nullptr) bitmap_failure(ctx, result_code("44", 0x0CA4), "ExZqModGetAddress", __LINE__, 127);
  return entry;
}

// The picture stretched into a bitmap of the destination's size, then
// copied onto the page but where it holds the transparent colour. The
// raster masks' way (the mask ANDed, the picture with its transparent
// pixels black ORed) leaves the same pixels, so both methods take the
// drawing layer's colour-key copy.
bool draw_transparent(ZqErrCtx* ctx, WinDevtbl* dev, const MediaRecord& m, const MediaRect& d, const MediaRect& s) {
  const TransparentEntry entry = transparent_entry(ctx);
  if (entry == nullptr) return false;
  const int32_t w = d.right - d.left, h = d.bottom - d.top;
  uint32_t error = 0;
  void* memory = ExApi_CreateCompatibleDC(dev->draw_dc, &error);
  if (memory == nullptr) {
    bitmap_failure(ctx, result_code("42", 0x02A3), "ExApi_CreateCompatibleDC", __LINE__, error);
    return false;
  }
  void* bitmap = ExApi_CreateCompatibleBitmap(dev->draw_dc, w, h, &error);
  if (bitmap == nullptr) {
    bitmap_failure(ctx, result_code("21", 0x02A1), "ExApi_CreateCompatibleBitmap", __LINE__, error);
    ExApi_DeleteDC(memory, &error);
    return false;
  }
  bool ok = false;
  if (void* initial = ExApi_SelectObject(memory, bitmap, &error); initial == nullptr) {
    bitmap_failure(ctx, result_code("44", 0x0CA6), "ExApi_SelectObject", __LINE__, error);
  } else {
    if (stretch_rows(memory, m, {0, 0, w, h}, s, &error) < 0) {
      bitmap_failure(ctx, result_code("44", 0x02A3), "ExApi_StretchDIBits", __LINE__, error);
    } else {
      const uint32_t colour = dev->transparent_rgb[0] | dev->transparent_rgb[1] << 8 | dev->transparent_rgb[2] << 16;
      ok = ExApi_TransparentBlt(dev->draw_dc, d.left, d.top, w, h, memory, 0, 0, w, h, colour,
                                entry, &error) != 0;
      if (!ok) bitmap_failure(ctx, result_code("44", 0x0CA5), "TransparentBlt", __LINE__, error);
    }
    ExApi_SelectObject(memory, initial, &error);
  }
  ExApi_DeleteObject(bitmap, &error);
  ExApi_DeleteDC(memory, &error);
  return ok;
}

// The stretch recorded with the page as reference (its size and
// resolution, so that nothing beyond a screen's size is cut) and played
// back onto the page.
bool draw_recorded(ZqErrCtx* ctx, WinDevtbl* dev, const MediaRecord& m, const MediaRect& d, const MediaRect& s) {
  uint32_t error = 0;
  void* recording = ExApi_CreateEnhMetaFile(dev->draw_dc, nullptr, nullptr, nullptr, &error);
  if (recording == nullptr) {
    bitmap_failure(ctx, result_code("CX", 0x02AC), "ExApi_CreateMetaFile", __LINE__, error);
    return false;
  }
  stretch_rows(recording, m, d, s, &error);
  void* metafile = ExApi_CloseEnhMetaFile(recording, &error);
  if (metafile == nullptr) {
    bitmap_failure(ctx, result_code("CX", 0x02AD), "ExApi_CloseMetaFile", __LINE__, error);
    return false;
  }
  const platform::gdi::Rect page{0, 0, ExApi_GetDeviceCaps(dev->draw_dc, kWidthPixels, &error),
                                 ExApi_GetDeviceCaps(dev->draw_dc, kHeightPixels, &error)};
  const bool played = ExApi_PlayEnhMetaFile(dev->draw_dc, metafile, &page, &error) != 0;
  if (!played) bitmap_failure(ctx, result_code("44", 0x02A4), "ExApi_PlayMetaFile", __LINE__, error);
  ExApi_DeleteEnhMetaFile(metafile, &error);
  return played;
}

}  // namespace

bool put_bitmap(ZqErrCtx* ctx, const Ditbl* ditbl, WinDevtbl* dev, const MediaRecord& m, const MediaRect& d,
                const MediaRect& s, uint32_t flags) {
  void* previous = nullptr;
  void* palette = select_palette(dev->draw_dc, m, &previous);
  const uint32_t caps = ditbl->prinf->printer.raster_caps;
  bool ok = false;
  uint32_t error = 0;
  if ((caps & kRasterStretchDib) == 0) {
    ok = draw_recorded(ctx, dev, m, d, s);
  } else if ((caps & kRasterBlockTransfer) != 0 && (flags & kPlaceOpaque) == 0 && dev->transparent_on != 0) {
    ok = draw_transparent(ctx, dev, m, d, s);
  } else {
    ok = stretch_rows(dev->draw_dc, m, d, s, &error) >= 0;
    if (!ok) bitmap_failure(ctx, result_code("44", 0x02A4), "ExApi_StretchDIBits", __LINE__, error);
  }
  if (palette != nullptr) {
    if (previous != nullptr) ExApi_SelectPalette(dev->draw_dc, previous, 0, &error);
    ExApi_DeleteObject(palette, &error);
  }
  return ok;
}

}  // namespace formengine
