// The recording routes' side of the printer's device context: the merge
// route's page control, which records each page against a reference
// context of the printer, and the context of a device change (reset within
// the job, or the document ended and the context deleted for a new job).
#include "forms/engine/printer/settings/device_change.h"
#include "forms/engine/printer/overlays/device_overlay.h"
#include "forms/engine/printer/fonts/font_chains.h"
#include "forms/engine/printer/jobs/cycle_steps.h"
#include "forms/engine/printer/jobs/page_cycle.h"
#include "forms/engine/printer/jobs/printer_retry.h"
#include "forms/engine/printer/pages/page_metafiles.h"
#include "forms/engine/printer/device/printer_calls.h"
#include "forms/engine/result/log_glue.h"
#include "forms/platform/api_members.h"

namespace formengine {
namespace {

constexpr int32_t kLogPixelsX = 88;
constexpr int32_t kLogPixelsY = 90;
constexpr int32_t kTransparent = 1;
constexpr int32_t kNoMappingRow = -1;
constexpr int32_t kInAndOut = 10;  // DM_IN_BUFFER | DM_OUT_BUFFER

int32_t device_failed(ZqErrCtx* ctx, uint32_t code, const char* routine, const char* callee, int32_t line,
                      uint32_t value = 0) {
  set_error(ctx, code, callee, value);
  metafile_trace(ctx, routine, callee, line, value);
  return -1;
}

// The merge route's reference context, made once from the device's
// settings record ("METADC" "DSP": the printer's own context).
void* reference_context(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  if (settings_of(ditbl).metadc_display != 0) return dev->printer_dc;
  if (dev->merge_dc != nullptr) return dev->merge_dc;
  uint32_t error = 0;
  dev->merge_dc = ExApi_CreateDC(dev->driver_name, dev->printer_name, nullptr, dev->devmode.record, &error);
  if (dev->merge_dc == nullptr)
    device_failed(ctx, result_code("21", 0x02B0), "zqfwr038_emfctl", "ExApi_CreateDC", __LINE__, error);
  return dev->merge_dc;
}

void read_resolution(Ditbl* ditbl, void* dc) {
  uint32_t error = 0;
  ditbl->prinf->x_resolution = static_cast<uint16_t>(ExApi_GetDeviceCaps(dc, kLogPixelsX, &error));
  ditbl->prinf->y_resolution = static_cast<uint16_t>(ExApi_GetDeviceCaps(dc, kLogPixelsY, &error));
}

}  // namespace
}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfwr038_emfctl(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  const PrinterSettings& settings = settings_of(ditbl);
  void* reference = reference_context(ctx, ditbl, dev);
  if (reference == nullptr) return -1;
  // A page changing the merge's settings record is recorded for a
  // reference context made again from it.
  if (settings.metadc_display == 0 && zqfpg_DevmodeUpdate(ditbl, dev) != 0) {
    uint32_t error = 0;
    ExApi_DeleteDC(dev->merge_dc, &error);
    dev->merge_dc = nullptr;
    if (zqfpg396_DocumentProperties(ditbl, dev, dev->owner_window, dev->printer, dev->printer_name,
                                    dev->devmode.record, dev->copies[1].record, kInAndOut) < 0)
      return device_failed(ctx, result_code("86", 0x0ABD), "zqfwr038_emfctl", "zqfpg396_DocumentProperties",
                           __LINE__, settings.prt_error);
    reference = reference_context(ctx, ditbl, dev);
    if (reference == nullptr) return -1;
  }
  if (zqfwr066_clsemf(ctx, ditbl, dev, 1) == 0) {
    metafile_trace(ctx, "zqfwr038_emfctl", "zqfwr066_clsemf", __LINE__);
    return -1;
  }
  // With the resolution read from each page, the page is recorded for the
  // reference context rather than the printer's.
  void* printer = dev->printer_dc;
  if (settings.refresh_resolution == 1 && settings.metadc_display == 0) dev->printer_dc = reference;
  void* dc = zqfwr064_opnemf(ctx, ditbl, dev);
  dev->printer_dc = printer;
  if (dc == nullptr)
    return device_failed(ctx, result_code("21", 0x02B0), "zqfwr038_emfctl", "zqfwr064_opnemf", __LINE__);
  uint32_t error = 0;
  zqfwr_SetMapping(ctx, ditbl, dev);
  ExApi_SetBkMode(dc, kTransparent, &error);
  zqfwr_SetDefaultFont(ditbl, dev);
  zqfwr_OriginAdjust(ditbl, dev);
  if (ditbl->device.page_suppressed != 0) return 0;
  if (zqfvd094_ovlent(ctx, ditbl, dev, 0) != 0) {
    metafile_trace(ctx, "zqfwr038_emfctl", "zqfvd094_ovlent", __LINE__);
    return -1;
  }
  if (zqfwr037_bkptn(ctx, ditbl, dev) != 0) {
    metafile_trace(ctx, "zqfwr038_emfctl", "zqfmd037_bkptn", __LINE__);
    return -1;
  }
  return 0;
}

extern "C" int32_t zqfwr063_deldcemf(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, int32_t mode) {
  ZqErrCtx scratch{};
  if (mode == 1) {
    zqfwr066_clsemf(&scratch, ditbl, dev, 1);
    if (dev->printer_dc == nullptr || zqfpg394_resetdc(dev->printer_dc, ditbl, dev) != dev->printer_dc) {
      const CallSite site{result_code("92", 0x1BBA), kNoMappingRow, result_code("86", 0x0ABE)};
      return device_failed(ctx, site_code(ditbl, dev, site), "zqfwr063_deldcemf", "zqfpg394_resetdc", __LINE__,
                           settings_of(ditbl).prt_error);
    }
    read_resolution(ditbl, dev->printer_dc);
    return 0;
  }
  uint32_t error = 0;
  if ((dev->dev_flags & kDevDocumentStarted) != 0) {
    if (zqfpg393_enddoc(dev->printer_dc, ditbl, dev) < 0) {
      const CallSite site{result_code("92", 0x1BB7), kRowEndDoc, result_code("86", 0x0ABE)};
      return device_failed(ctx, site_code(ditbl, dev, site), "zqfwr063_deldcemf", "zqfpg393_enddoc", __LINE__,
                           settings_of(ditbl).prt_error);
    }
    dev->dev_flags &= ~kDevDocumentStarted;
  }
  if ((dev->dev_flags & kDevAbortDialogShown) != 0 && dev->abort_dialog != nullptr)
    ExApi_DestroyWindow(dev->abort_dialog, &error);
  dev->abort_dialog = nullptr;
  dev->dev_flags &= ~kDevAbortDialogShown;
  zqfwr066_clsemf(&scratch, ditbl, dev, 1);
  if (dev->printer_dc != nullptr) ExApi_DeleteDC(dev->printer_dc, &error);
  dev->printer_dc = nullptr;
  dev->draw_dc = nullptr;
  return 0;
}
