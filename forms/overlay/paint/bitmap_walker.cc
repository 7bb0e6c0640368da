// The bitmap image walker of the G form and the image records the walkers
// start with.
#include "forms/overlay/paint/element_walkers.h"

namespace backdrop::paint {
namespace {

constexpr int32_t kImageTypeNotDrawn = 6;
constexpr uint8_t kOptionRefuseType6 = 0x20;
constexpr int32_t kRefusedType6 = -16;
constexpr int32_t kDefaultPrinterColour = 7;

}  // namespace

void reset_image_records(ImageRecords& r, bool g_form) {
  r.raster = {};
  r.bitmap = {};
  if (g_form) {
    r.bitmap.formatWord = kImageTypeDib;
    r.bitmap.imageFlags = kDefaultPrinterColour << 8;
  }
}

int32_t walk_bitmap(const ElementWalk& w) {
  if (w.images == nullptr) return kOverlayPastData;
  OverlayPackedPoint first{}, second{};
  OverlayBitmapOutput out{&first, &second};
  OverlayImageInfo& info = w.images->bitmap;
  if (fordbmpimg(w.cursor, w.remaining, &info, kPassUnit, &out, w.state) != 0) return kOverlayPastData;
  int32_t type = info.formatWord & 0xFFFF;
  if (type == kImageTypeDib) {
    // An image that cannot be drawn fails itself, not the figures after it.
    const int16_t drawn = static_cast<int16_t>(DrawDibElement(w.context->dc, first, second, info));
    if (drawn < 0 && w.images->failed_image == 0) w.images->failed_image = drawn;
    return kOverlayOk;
  }
  if (type == kImageTypeNotDrawn && (w.context->optionFlags & kOptionRefuseType6) != 0) return kRefusedType6;
  return kOverlayOk;
}

}  // namespace backdrop::paint
