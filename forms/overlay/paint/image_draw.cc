/*
 * Puts overlay images on the device through one call, gdi::stretch_dib. A bitmap image is copied
 * between its corners once its header can be read. A raster image is first recoloured: its two
 * colour entries, which sit in the caller's image buffer, are overwritten from the pass context
 * before each copy. It is then placed either in device pixels under a temporary mapping or
 * directly in logical units. The two raster routines share the record check, the colouring and the
 * copy, and differ in placement and in when the dots fall back to index 0.
 */
#include "forms/overlay/paint/image_draw.h"

#include <cstddef>
#include <limits>

#include "forms/overlay/paint/lookups.h"
#include "platform/gdi/dib.h"

namespace backdrop::paint {
namespace {

constexpr uint8_t kLastFixedIndex = 8;
constexpr uint8_t kRasterPaper = 8;
constexpr size_t kRasterEntriesOffset = 40;

bool metafile_device(gdi::DeviceContext* dc) {
  return dc->device_cap(gdi::DeviceCap::kTechnology) == gdi::kTechnologyMetafile;
}
// Two colours or fewer as the system counts them (more than 256 count -1).
bool few_colours(gdi::DeviceContext* dc) { return dc->device_cap(gdi::DeviceCap::kNumColors) <= 2; }

bool usable(const OverlayRasterImage* image) {
  return image != nullptr && image->kind == kRasterRecordKind && image->bitmapInfo != nullptr && image->bits != nullptr;
}

// The bytes of a DIB the raster walker built: its header, colours and rows.
size_t own_dib_size(const uint8_t* info) {
  gdi::DibLayout layout;
  // The size limit is left open because the raster walker built this header itself; an unreadable
  // header gives a size of 0.
  if (!gdi::read_dib_layout(info, std::numeric_limits<size_t>::max(), &layout)) return 0;
  return layout.bits_offset + layout.row_bytes();
}

void put_quad(uint8_t* at, RasterQuad q) {
  at[0] = q.blue;
  at[1] = q.green;
  at[2] = q.red;
  at[3] = 0;
}

// Colour-table entries 0 (the dots) and 1 (the rest).
void set_entries(const OverlayRasterImage& image, uint8_t dots, const OverlayGdiContext& c) {
  put_quad(image.bitmapInfo + kRasterEntriesOffset, RasterColour(dots, c));
  put_quad(image.bitmapInfo + kRasterEntriesOffset + 4, RasterColour(kRasterPaper, c));
}

void draw_raster(gdi::DeviceContext* dc, const OverlayRasterImage& image, const gdi::Rect& place) {
  gdi::stretch_dib(dc, place, image.bitmapInfo, own_dib_size(image.bitmapInfo));
}

}  // namespace

RasterQuad RasterColour(uint8_t index, const OverlayGdiContext& c) {
  OverlayGdiContext colour = c;
  colour.colourMode = 1;
  // Index 17 is white in the fixed table but must be black here, so body forms 0 and 1 are cut off
  // at 8 before the lookup. The context copy in colour mode keeps a monochrome pass from turning
  // the paper black.
  gdi::Color value = c.bodyForm == 2 || index <= kLastFixedIndex ? colour_by_index(index, colour) : gdi::kBlack;
  // A gdi::Color is 0x00BBGGRR, so blue comes from the top of the three bytes.
  return {uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value), 0};
}

int32_t DrawDibElement(gdi::DeviceContext* dc, OverlayPackedPoint corner1, OverlayPackedPoint corner2,
                       const OverlayImageInfo& info) {
  gdi::DibLayout layout;
  // A negative imageBytes must be refused before the cast to size_t below, which would make it
  // huge.
  if (dc == nullptr || info.imageBytes < 0 ||
      !gdi::read_dib_layout(info.bitmapInfo, std::numeric_limits<size_t>::max(), &layout)) {
    return -1;
  }
  // The element holds the header, its colours and imageBytes of data.
  size_t held = layout.bits_offset + size_t(info.imageBytes);
  // Both corners are drawn while the rectangle's far edge is not, hence the 1: corners 10 and 19
  // give 10 to 20.
  gdi::Rect place{corner1.x, corner1.y, corner1.x + (corner2.x - corner1.x + 1), corner1.y + (corner2.y - corner1.y + 1)};
  return gdi::stretch_dib(dc, place, info.bitmapInfo, held) == gdi::kDibError ? -1 : 0;
}

int32_t DrawRasterDevice(gdi::DeviceContext* dc, OverlayRasterImage* image, const OverlayGdiContext& c) {
  if (dc == nullptr || !usable(image)) return -1;
  int32_t s = c.yDown == 1 ? 1 : -1;
  bool metafile = metafile_device(dc);
  set_entries(*image, !metafile && few_colours(dc) ? 0 : image->colourIndex, c);
  gdi::Point p[2] = {{image->corner1.x, s * image->corner1.y}, {image->corner2.x, s * image->corner2.y}};
  // The corners have to be converted while the overlay's own mapping is still in force, before the
  // changes below.
  dc->to_device(p, 2);
  // One logical unit a device pixel for the copy.
  int saved = dc->save();
  if (!metafile && dc->map_mode() == gdi::MapMode::kTwips) {
    dc->set_map_mode(gdi::MapMode::kText);
  } else {
    dc->set_window_extent(dc->mapping().viewport_extent());
  }
  // The converted points already include the viewport origin, so leaving it set would shift the
  // image twice.
  if (!metafile) dc->set_viewport_origin({0, 0});
  auto width = static_cast<uint16_t>(p[1].x - p[0].x), height = static_cast<uint16_t>(p[1].y - p[0].y);
  draw_raster(dc, *image, {p[0].x, p[0].y, p[0].x + width, p[0].y + height});
  dc->restore(saved);
  return 0;
}

int32_t DrawRasterLogical(gdi::DeviceContext* dc, OverlayRasterImage* image, const OverlayGdiContext& c) {
  if (dc == nullptr || !usable(image)) return -1;
  int32_t s = c.yDown == 1 ? 1 : -1;
  bool forced = (c.optionFlags & kOptionForceColour) != 0;
  set_entries(*image, !metafile_device(dc) && !forced && few_colours(dc) ? 0 : image->colourIndex, c);
  int32_t x = image->corner1.x, y = s * image->corner1.y;
  int32_t width = image->corner2.x - image->corner1.x + 1;
  // With y negated the height is negative too: corners at y 100 and 149 give y -100 and height
  // -50, so the far edge is -150.
  int32_t height = s * static_cast<uint16_t>(image->corner2.y - image->corner1.y + 1);
  draw_raster(dc, *image, {x, y, x + width, y + height});
  return 0;
}

}  // namespace backdrop::paint
