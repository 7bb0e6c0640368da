// Printer-resident overlays (mode 6): the overlay file registered in the
// printer through the printer overlay library, and cleared again.
#include <cstring>

#include "forms/engine/log_entries/log_folder.h"
#include "forms/engine/printer/overlays/device_overlay.h"
#include "forms/platform/files/file_services.h"

namespace formengine {
namespace {

using SetOverlay = int32_t (*)(const char*, const char*, const int32_t*, const void*, int32_t*);
using ClearOverlay = int32_t (*)(const char*, const void*, int32_t*);

// The code of the library's error value 1 to 5; other values keep the code.
void resident_failed(ZqErrCtx* ctx, const uint32_t (&codes)[3], int32_t error, const char* routine,
                     const char* label, int32_t line) {
  if (error >= 1 && error <= 5) {
    // Error 1 takes the first code, 3 the second, and 2, 4 and 5 share the third. From
    // zqfvd035_devovl an error of 4 is therefore reported with result_code("09", 0x32B1).
    const uint32_t code = error == 1 ? codes[0] : error == 3 ? codes[1] : codes[2];
    overlay_failed(ctx, code, routine, label, line, static_cast<uint32_t>(error));
  } else {
    // Only the value changes here, because set_error is not called. Zero lands here too, when the
    // library fails without giving an error.
    ctx->primary.value = static_cast<uint32_t>(error);
    overlay_trace(ctx, routine, line);
  }
}

const void* settings_record(const WinDevtbl* dev) { return dev->devmode.record; }

}  // namespace
}  // namespace formengine

using namespace formengine;

// Returns 0 when the overlay is registered or nothing is asked for, and -1 after a failure, which
// is already traced by then.
extern "C" int32_t zqfvd035_devovl(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  if (zqfvd351_devovlld(ctx, dev) != 0) {
    overlay_trace(ctx, "zqfvd035_devovl", __LINE__);
    return -1;
  }
  const uint8_t flags = ditbl->device.overlay_flags;
  // The release runs before the load, so a page that asks for both clears first and then registers
  // its own overlay. A failed clear ends the routine and nothing is registered.
  if ((flags & kOverlayRelease) != 0 && zqfvd036_devovlclr(ctx, dev) != 0) {
    overlay_trace(ctx, "zqfvd035_devovl", __LINE__);
    return -1;
  }
  // A page with only the release flag is finished here, and the current entry is not looked at.
  if ((flags & (kOverlayLoad | kOverlayUnchanged)) == 0) return 0;
  const OverlayEntry& entry = current_overlay(dev);
  // The name is checked before the folder search because it is joined to no path of its own: an
  // empty name, a separator or ".." ends the load.
  if (!plain_overlay_name(entry.name, sizeof entry.name))
    return overlay_failed(ctx, result_code("91", 0x12A0), "zqfvd035_devovl", "ZqFindFile", __LINE__, 0);
  // An overlay the folders do not hold goes to the printer by its name.
  char found[sizeof entry.name] = {};
  uint32_t error = 0;
  if (ZqFindFile(dev->module, ditbl->device.page.overlay_folder, entry.name, found, 0, &error) != 1)
    std::memcpy(found, entry.name, sizeof found - 1);
  ZqLogTrc_DownloadFile(ctx, 1, found);
  OverlayDevice* ovl = dev->overlays;
  const int32_t offsets[2] = {0, 0};
  // Cleared so that resident_failed cannot read the error of an earlier call.
  ovl->system_error = 0;
  // The library's result runs opposite to this routine's: nonzero is success and becomes 0.
  if (reinterpret_cast<SetOverlay>(ovl->resident_entries[kPrSetOverlay])(dev->printer_name, found, offsets,
                                                                         settings_record(dev), &ovl->system_error) != 0)
    return 0;
  resident_failed(ctx, {result_code("9F", 0x02B1), result_code("86", 0x0CB9), result_code("09", 0x32B1)},
                  ovl->system_error, "zqfvd035_devovl", "dv_Setoverlay", __LINE__);
  return -1;
}

// Loads the library itself, so it can be called without zqfvd035_devovl before it. It clears by
// printer name and settings alone and needs no overlay entry.
extern "C" int32_t zqfvd036_devovlclr(ZqErrCtx* ctx, WinDevtbl* dev) {
  if (zqfvd351_devovlld(ctx, dev) != 0) {
    overlay_trace(ctx, "zqfvd036_devovlclr", __LINE__);
    return -1;
  }
  OverlayDevice* ovl = dev->overlays;
  ovl->system_error = 0;
  if (reinterpret_cast<ClearOverlay>(ovl->resident_entries[kPrClearOverlay])(dev->printer_name, settings_record(dev),
                                                                             &ovl->system_error) != 0)
    return 0;
  resident_failed(ctx, {result_code("9F", 0x02B0), result_code("86", 0x0CB8), result_code("09", 0x32B0)},
                  ovl->system_error, "zqfvd036_devovlclr", "dv_Clearovl", __LINE__);
  return -1;
}
