// The printer's device context of a device change: reset within the print
// job, or deleted with its document and made again for a new job.
#include <cstring>

#include "forms/engine/printer/settings/device_change.h"
#include "forms/engine/printer/overlays/device_overlay.h"
#include "forms/engine/printer/jobs/cycle_steps.h"
#include "forms/engine/printer/jobs/page_cycle.h"
#include "forms/engine/printer/jobs/printer_retry.h"
#include "forms/engine/printer/pages/page_metafiles.h"
#include "forms/engine/session/session_table.h"
#include "forms/platform/api_members.h"

namespace formengine {
namespace {

constexpr int32_t kLogPixelsX = 88;
constexpr int32_t kLogPixelsY = 90;
constexpr uint32_t kInAndOut = 10;
constexpr int32_t kPrinterContextSlot = 1;
constexpr int32_t kNoMappingRow = -1;

void read_resolution(Ditbl* ditbl, void* dc) {
  uint32_t error = 0;
  ditbl->prinf->x_resolution = static_cast<uint16_t>(ExApi_GetDeviceCaps(dc, kLogPixelsX, &error));
  ditbl->prinf->y_resolution = static_cast<uint16_t>(ExApi_GetDeviceCaps(dc, kLogPixelsY, &error));
}

int32_t end_open_page(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, uint32_t cancelled, const char* routine) {
  if (zqfpg391_endpage(dev->draw_dc, ditbl, dev) >= 0) return 0;
  return call_failed(ctx, ditbl, dev, {cancelled, kRowEndPage, result_code("86", 0x0CB7)}, routine, "zqfpg391_endpage",
                     __LINE__);
}

// A printer-resident overlay goes to the printer with the settings the
// new device context is made from.
int32_t set_resident_overlay(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const char* routine) {
  if (ditbl->device.overlay_mode != kOvlResident || zqfvd035_devovl(ctx, ditbl, dev) == 0) return 0;
  cycle_trace(ctx, routine, "zqfvd035_devovl", __LINE__, 0);
  return -1;
}

int32_t next_metafile(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const char* routine) {
  if (zqfwr064_opnemf(ctx, ditbl, dev) != nullptr) return 0;
  cycle_trace(ctx, routine, "zqfwr064_opnemf", __LINE__, 0);
  return -1;
}

}  // namespace
}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfpg340_intdv(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  // An extension library adjusts the working record for the page to come:
  // the settings library, else the exit library, handed the printer
  // information's file name without its folder and the page's number.
  if (SetDevModeExtraEntry extra = dev->ext_entry != nullptr ? dev->ext_entry : dev->exit_entry; extra != nullptr) {
    const char* base = settings_of(ditbl).base_name;
    const char* cut = std::strrchr(base, '/');
    if (const char* backslash = std::strrchr(base, '\\'); backslash != nullptr && (cut == nullptr || backslash > cut))
      cut = backslash;
    const char* file = cut != nullptr ? cut + 1 : base;
    extra(dev->copies[0].record, 0, file, static_cast<int32_t>(ditbl->page_counter + 1));
  }
  // The working settings record is the first of the device's two copies.
  if (zqfpg396_DocumentProperties(ditbl, dev, dev->owner_window, dev->printer, dev->printer_name, dev->devmode.record,
                                  dev->copies[0].record, kInAndOut) >= 0)
    return 0;
  return cycle_failed(ctx, result_code("86", 0x02B4), "zqfpg340_intdv", "zqfpg396_DocumentProperties", __LINE__,
                      settings_of(ditbl).prt_error);
}

extern "C" int32_t zqfpg291_chgresetdc(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  const bool printer = printer_route(ditbl);
  if (printer && (dev->dev_flags & kDevDocumentStarted) != 0 &&
      end_open_page(ctx, ditbl, dev, result_code("92", 0x1ABF), "zqfpg291_chgresetdc") != 0)
    return -1;
  if (set_resident_overlay(ctx, ditbl, dev, "zqfpg291_chgresetdc") != 0) return -1;
  if (zqfpg340_intdv(ctx, ditbl, dev) != 0) return -1;
  if (!printer) {
    if (zqfwr063_deldcemf(ctx, ditbl, dev, 1) != 0) return -1;
    return next_metafile(ctx, ditbl, dev, "zqfpg291_chgresetdc");
  }
  if (dev->draw_dc == nullptr || zqfpg394_resetdc(dev->draw_dc, ditbl, dev) != dev->draw_dc)
    return cycle_failed(ctx, site_code(ditbl, dev, {result_code("92", 0x1BB9), kNoMappingRow, result_code("86", 0x02B5)}),
                        "zqfpg291_chgresetdc", "zqfpg394_resetdc", __LINE__, settings_of(ditbl).prt_error);
  read_resolution(ditbl, dev->draw_dc);
  return 0;
}

extern "C" int32_t zqfpg290_chgdeldc(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  const bool printer = printer_route(ditbl);
  uint32_t error = 0;
  // The old context goes once the new one is made: a driver's form goes
  // with the last context that prints it, and the new one prints it too.
  void* old_dc = nullptr;
  if (!printer) {
    if (zqfwr063_deldcemf(ctx, ditbl, dev, 0) != 0) return -1;
  } else if (dev->draw_dc != nullptr) {
    if ((dev->dev_flags & kDevDocumentStarted) != 0) {
      if (end_open_page(ctx, ditbl, dev, result_code("92", 0x1ABE), "zqfpg290_chgdeldc") != 0) return -1;
      if (zqfpg393_enddoc(dev->draw_dc, ditbl, dev) < 0)
        return call_failed(ctx, ditbl, dev, {result_code("92", 0x1BB6), kRowEndDoc, result_code("86", 0x02B5)},
                           "zqfpg290_chgdeldc", "zqfpg393_enddoc", __LINE__);
      dev->dev_flags &= ~kDevDocumentStarted;
    }
    if ((dev->dev_flags & kDevAbortDialogShown) != 0 && dev->abort_dialog != nullptr)
      ExApi_DestroyWindow(dev->abort_dialog, &error);
    dev->abort_dialog = nullptr;
    dev->dev_flags &= ~kDevAbortDialogShown;
    old_dc = dev->draw_dc;
    dev->draw_dc = dev->printer_dc = nullptr;
  }
  const auto drop_old = [&old_dc] {
    uint32_t ignored = 0;
    if (old_dc != nullptr) ExApi_DeleteDC(old_dc, &ignored);
    old_dc = nullptr;
  };
  if (set_resident_overlay(ctx, ditbl, dev, "zqfpg290_chgdeldc") != 0 || zqfpg340_intdv(ctx, ditbl, dev) != 0) {
    drop_old();
    return -1;
  }
  void* dc = ExApi_CreateDC(dev->driver_name, dev->printer_name, nullptr, dev->devmode.record, &error);
  drop_old();
  if (dc == nullptr)
    return cycle_failed(ctx, result_code("21", 0x02B0), "zqfpg290_chgdeldc", "ExApi_CreateDC", __LINE__, error);
  dev->draw_dc = dev->printer_dc = dc;
  read_resolution(ditbl, dc);
  Zqccm_SesTblSet(ditbl->session_entry, kPrinterContextSlot, reinterpret_cast<uintptr_t>(dc));
  if (!printer) return next_metafile(ctx, ditbl, dev, "zqfpg290_chgdeldc");
  return 0;
}
