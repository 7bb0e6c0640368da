// The page's coordinate system (1/1440 inch, y down) and its origin, moved
// by the printable area's offset, and the background of the page.
#include "forms/engine/printer/overlays/device_overlay.h"
#include "forms/engine/printer/jobs/cycle_steps.h"
#include "forms/engine/printer/jobs/page_cycle.h"
#include "forms/platform/api_members.h"

namespace formengine {
namespace {

constexpr int32_t kMapTwips = 6;
constexpr int32_t kMapAnisotropic = 8;
constexpr int32_t kTransparent = 1;
constexpr int32_t kUnitsPerInch = 1440;
constexpr int32_t kEngineUnitsPerInch = 7200;
constexpr int32_t kPhysicalOffsetX = 112;
constexpr int32_t kPhysicalOffsetY = 113;

}  // namespace
}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfwr_SetMapping(ZqErrCtx*, Ditbl* ditbl, WinDevtbl* dev) {
  void* dc = dev->draw_dc;
  if (dc == nullptr) return 0;
  uint32_t error = 0;
  int32_t x = ditbl->prinf->x_resolution;
  int32_t y = ditbl->prinf->y_resolution;
  if (settings_of(ditbl).metadc_display != 0) {
    // The context's own dots per inch.
    ExApi_SetMapMode(dc, kMapTwips, &error);
    platform::gdi::Point inch{kUnitsPerInch, kUnitsPerInch};
    ExApi_LPtoDP(dc, &inch, 1, &error);
    x = inch.x;
    y = -inch.y;
  }
  ExApi_SetMapMode(dc, kMapAnisotropic, &error);
  ExApi_SetWindowExtEx(dc, kUnitsPerInch, kUnitsPerInch, nullptr, &error);
  ExApi_SetViewportExtEx(dc, x, y, nullptr, &error);
  ExApi_SetBkMode(dc, kTransparent, &error);
  return 0;
}

extern "C" void zqfwr_OriginAdjust(Ditbl* ditbl, WinDevtbl* dev) {
  if (ditbl->device.origin[0][0] == -1) return;
  if (dev->origin_x != dev->remembered_origin[0] || dev->origin_y != dev->remembered_origin[1]) {
    uint32_t error = 0;
    const int32_t x_reso = ditbl->prinf->x_resolution;
    const int32_t y_reso = ditbl->prinf->y_resolution;
    if (dev->printer_dc != nullptr && x_reso > 0 && y_reso > 0) {
      dev->origin_x += ExApi_GetDeviceCaps(dev->printer_dc, kPhysicalOffsetX, &error) * -kEngineUnitsPerInch / x_reso;
      dev->origin_y += ExApi_GetDeviceCaps(dev->printer_dc, kPhysicalOffsetY, &error) * -kEngineUnitsPerInch / y_reso;
    }
    dev->remembered_origin[0] = dev->origin_x;
    dev->remembered_origin[1] = dev->origin_y;
  }
  dev->current_x = dev->origin_x;
  dev->current_y = dev->origin_y;
}

// The page's overlay when the page background is drawn: the kept metafile
// played again, or the overlay put out; a failure stops the page unless the
// session tolerates overlay errors, which keeps the first error for the end
// of the job and drops the overlay. The background pattern of the form is
// not read from the session yet.
extern "C" int32_t zqfwr037_bkptn(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  DeviceState& device = ditbl->device;
  if ((device.overlay_flags & kOverlayDeferred) != 0) return 0;
  if ((settings_of(ditbl).dlg_mode & kDialogNoRanges) != 0 && escape_language(ditbl)) return 0;
  const uint8_t mode = device.overlay_mode;
  const bool pattern = mode == kOvlPattern || mode == kOvlPatternToo;
  if ((device.overlay_flags & kOverlayUnchanged) != 0 && !pattern && mode != kOvlCommands) {
    if (zqfvd033_ovref(ctx, ditbl, dev) == 0 || keep_overlay_error(ctx, ditbl)) return 0;
    cycle_trace(ctx, "zqfwr037_bkptn", "zqfvd033_ovref", __LINE__, 0);
    return -1;
  }
  if ((device.overlay_flags & kOverlayLoad) == 0 && !pattern) return 0;
  if (zqfvd032_ovget(ctx, ditbl, dev) != 0) {
    dev->ovlctl->count = 0;
    if (!keep_overlay_error(ctx, ditbl)) {
      cycle_trace(ctx, "zqfwr037_bkptn", "zqfvd032_ovget", __LINE__, 0);
      return -1;
    }
  }
  ++dev->ovlctl->counter;
  return 0;
}
