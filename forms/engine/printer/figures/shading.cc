// Shaded rectangles: one of the device's shading brushes (or a solid brush
// for kind 10) in the shading colour over the rectangle's pixels.
#include <algorithm>
#include <utility>

#include "forms/engine/printer/device/printer_calls.h"
#include "forms/engine/printer/figures/ruled_lines.h"
#include "forms/platform/api_members.h"

namespace formengine {
namespace {

constexpr int32_t kTextMapping = 1;
constexpr int32_t kNullPen = 8;
constexpr int32_t kHorzRes = 8;
constexpr int32_t kVertRes = 10;
constexpr uint32_t kPatternAndDestination = 0x00A000C9;
constexpr uint8_t kSolidShading = 10;

}  // namespace
}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfvd02A_ami(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const ShadingRequest* shading) {
  if (figure_cancelled(ctx, ditbl, dev, 0x12A0, "zqfvd02A_ami", "zqfwr360_brkchk")) return -1;
  if (shading->kind < 1 || shading->kind > kSolidShading) {
    figure_refused(ctx, "zqfvd02A_ami", "zqfvd02A_chkami", shading->kind);
    return -1;
  }
  auto [left, top, right, bottom] = page_pixels(ditbl, dev, shading->left, shading->top, shading->right, shading->bottom);
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);

  uint32_t error = 0;
  void* dc = dev->draw_dc;
  const uint32_t colour = session_colour(dev, shading->colour);
  const int32_t saved = ExApi_SaveDC(dc, &error);
  ExApi_SetMapMode(dc, kTextMapping, &error);
  ExApi_SetTextColor(dc, colour, &error);
  void* solid = shading->kind == kSolidShading ? ExApi_CreateSolidBrush(colour, &error) : nullptr;
  void* brush = solid != nullptr ? solid : dev->brushes[shading->kind].brush;
  ExApi_SelectObject(dc, brush, &error);
  ExApi_SelectObject(dc, ExApi_GetStockObject(kNullPen, &error), &error);
  if ((ditbl->prinf->printer.raster_caps & kRasterBlockTransfer) != 0) {
    ExApi_PatBlt(dc, left, top, right - left, bottom - top, kPatternAndDestination, &error);
  } else {
    // A rectangle without a pen leaves its right and bottom edges: each
    // edge goes one pixel further out where the page has room.
    if (left > 0) --left;
    if (top > 0) --top;
    if (right < ExApi_GetDeviceCaps(dc, kHorzRes, &error)) ++right;
    if (bottom < ExApi_GetDeviceCaps(dc, kVertRes, &error)) ++bottom;
    ExApi_Rectangle(dc, left, top, right, bottom, &error);
  }
  ExApi_RestoreDC(dc, saved, &error);
  if (solid != nullptr) ExApi_DeleteObject(solid, &error);
  return 0;
}
