// The overlay entry of a page: the previous overlay ended, the new one
// read, a failure dropped from the job when the session tolerates overlay
// errors (the first error kept for the end of the job); and whether a
// printer-resident overlay waits to be set or ended.
#include "forms/engine/printer/overlays/device_overlay.h"

namespace formengine {

bool keep_overlay_error(ZqErrCtx* ctx, Ditbl* ditbl) {
  DeviceState& device = ditbl->device;
  if (device.overlay_defer == 0) return false;
  if (device.deferred_code == 0) {
    device.deferred_code = ctx->primary.code;
    device.deferred_value = ctx->primary.value;
  }
  device.overlay_flags |= kOverlayDeferred;
  return true;
}

}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfvd094_ovlent(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, uint8_t count_flag) {
  DeviceState& device = ditbl->device;
  if (device.page_suppressed != 0 || (device.overlay_flags & kOverlayDeferred) != 0) return 0;
  if ((device.overlay_flags & kOverlayRelease) != 0) zqfvd095_ovlend(ctx, ditbl, dev);
  if ((device.overlay_flags & kOverlayLoad) != 0 && zqfvd030_ovlrd(ctx, ditbl, dev) != 0) {
    dev->ovlctl->count = 0;
    if (!keep_overlay_error(ctx, ditbl)) {
      overlay_trace(ctx, "zqfvd094_ovlent", __LINE__);
      return -1;
    }
  }
  if (count_flag != 0) ++dev->ovlctl->counter;
  return 0;
}

extern "C" int32_t zqfvd_DevOvlPending(Ditbl* ditbl, WinDevtbl* dev) {
  DeviceState& device = ditbl->device;
  if (device.overlay_mode != kOvlResident) return 0;
  if ((device.overlay_flags & (kOverlayLoad | kOverlayRelease)) != 0) return 1;
  if (dev->ovlctl->previous_mode == kOvlResident) {
    device.overlay_flags |= kOverlayRelease;
    return 1;
  }
  return 0;
}
