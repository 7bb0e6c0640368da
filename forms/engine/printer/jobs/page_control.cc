// Page control: the page is marked, the document started at the first page
// (printer window, abort procedure, StartDoc with the spool data type, abort
// dialog), the page opened, a blank page put out for the duplex side, and
// the page's coordinate system set.
#include "forms/engine/printer/settings/device_change.h"
#include "forms/engine/printer/overlays/device_overlay.h"
#include "forms/engine/printer/fonts/font_chains.h"
#include "forms/engine/printer/identification/imd_library.h"
#include "forms/engine/printer/jobs/cycle_steps.h"
#include "forms/engine/printer/jobs/page_cycle.h"
#include "forms/engine/printer/jobs/printer_retry.h"
#include "forms/engine/printer/pages/page_metafiles.h"
#include "forms/engine/session/session_entries.h"
#include "forms/engine/session/session_table.h"
#include "forms/platform/api_members.h"

namespace formengine {
namespace {

constexpr int32_t kLogPixelsX = 88;
constexpr int32_t kLogPixelsY = 90;
constexpr int32_t kPrinterContextSlot = 1;
constexpr int32_t kDocInfoSize = 20;

// Opens a page on `dc`, or reports the site's code.
int32_t open_page(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, void* dc, const CallSite& site, const char* routine,
                  int32_t line) {
  if (zqfpg390_startpage(dc, ditbl, dev) < 0) return call_failed(ctx, ditbl, dev, site, routine, "zqfpg390_startpage", line);
  return 0;
}

int32_t close_page(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, void* dc, const CallSite& site, const char* routine,
                   int32_t line) {
  if (zqfpg391_endpage(dc, ditbl, dev) < 0) return call_failed(ctx, ditbl, dev, site, routine, "zqfpg391_endpage", line);
  return 0;
}

// The page's own origin from the page set-up, moved by the printable area.
void take_page_origin(Ditbl* ditbl, WinDevtbl* dev) {
  if (ditbl->session != nullptr) {
    dev->origin_x = ditbl->session->work.origin_x;
    dev->origin_y = ditbl->session->work.origin_y;
  }
  zqfwr_OriginAdjust(ditbl, dev);
}

}  // namespace
}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfwr031_pgctl(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  dev->page_mark = 1;
  take_overlay_selection(ditbl, dev);
  // An identification printer's pages are the library's.
  if (imd_device(ditbl, dev)) {
    if (zqfwr041_impgctl(ctx, ditbl, dev) == 0) return 0;
    cycle_trace(ctx, "zqfwr031_pgctl", "zqfwr041_impgctl", __LINE__, 0);
    return -1;
  }
  if (ditbl->printer.draw_mode == kRouteMerge) {
    if (zqfwr038_emfctl(ctx, ditbl, dev) == 0) return 0;
    cycle_trace(ctx, "zqfwr031_pgctl", "zqfwr038_emfctl", __LINE__, 0);
    return -1;
  }
  // A device change that could not make the printer's context again
  // leaves the job without one: its pages fail, none is drawn.
  if (dev->printer_dc == nullptr)
    return cycle_failed(ctx, result_code("21", 0x02B0), "zqfwr031_pgctl", "ExApi_CreateDC", __LINE__);
  if (printer_route(ditbl)) dev->draw_dc = dev->printer_dc;
  if (zqfwr360_brkchk(ditbl, dev) != 0)
    return cycle_failed(ctx, result_code("92", 0x12B4), "zqfwr031_pgctl", "zqfwr360_brkchk", __LINE__);
  // The device follows the page's settings; on the recording route the
  // page goes into its own page metafile.
  if (zqfpg261_pgdoc(ctx, ditbl, dev) != 0) {
    cycle_trace(ctx, "zqfwr031_pgctl", "zqfpg261_pgdoc", __LINE__, 0);
    return -1;
  }
  take_page_origin(ditbl, dev);
  const PrinterSettings& settings = settings_of(ditbl);
  if (settings.refresh_resolution == 1 && settings.metadc_display == 0 && dev->draw_dc != nullptr) {
    uint32_t error = 0;
    ditbl->prinf->x_resolution = static_cast<uint16_t>(ExApi_GetDeviceCaps(dev->draw_dc, kLogPixelsX, &error));
    ditbl->prinf->y_resolution = static_cast<uint16_t>(ExApi_GetDeviceCaps(dev->draw_dc, kLogPixelsY, &error));
  }
  const bool output = ditbl->device.page_suppressed == 0;
  if (output) {
    if (zqfwr320_crwin(ctx, ditbl, dev) != 0 || zqfpg_StartFirstPage(ctx, ditbl, dev) != 0 ||
        zqfpg_BlankPageOut(ctx, ditbl, dev) != 0)
      return -1;
  }
  zqfwr_SetMapping(ctx, ditbl, dev);
  // The page's fonts were released: the cached font state goes at the next
  // character write, and the fresh page gets its default font (the page
  // goes on without one).
  dev->reset_pending = 1;
  if (output && dev->draw_dc != nullptr) zqfwr_SetDefaultFont(ditbl, dev);
  if (output && zqfwr037_bkptn(ctx, ditbl, dev) != 0) return -1;
  return 0;
}

extern "C" int32_t zqfwr320_crwin(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  if ((ditbl->flags & kDitblOwnerWindow) != 0) {
    dev->owner_window = ditbl->owner_window;
  } else if ((ditbl->flags & kOptionAbortDialog) != 0 && (dev->dev_flags & kDevOwnWindow) == 0) {
    if (zqfwr_CreatePrinterWindow(dev, ditbl->instance) != 0)
      return cycle_failed(ctx, result_code("86", 0x0AB8), "zqfwr320_crwin", "zqfwr_CreatePrinterWindow", __LINE__,
                          dev->window_error);
    dev->dev_flags |= kDevOwnWindow;
  }
  if (!printer_route(ditbl)) {
    if ((dev->dev_flags & kDevAbortDialogShown) == 0 && zqfwr093_abtdlg(ctx, ditbl, dev) == 0) return -1;
    return 0;
  }
  if ((dev->dev_flags & kDevDocumentStarted) != 0) return 0;
  PrinterSettings& settings = settings_of(ditbl);
  const char* type = nullptr;
  if (settings.spool_type[0] != '\0' && zqfpg273_winsplchk(ctx, dev, settings.spool_type) == 1)
    type = settings.spool_type;
  const printplatform::DocInfoA info{kDocInfoSize, settings.document_name, nullptr, type, 0};
  uint32_t error = 0;
  Zqccm_SesTblSet(ditbl->session_entry, kPrinterContextSlot, reinterpret_cast<uintptr_t>(dev->draw_dc));
  ExApi_SetAbortProc(dev->draw_dc, &zqfcm301_abprc, &error);
  if (zqfpg392_startdoc(dev->draw_dc, ditbl, dev, &info) < 0)
    return call_failed(ctx, ditbl, dev, {result_code("92", 0x1BB2), kRowStartDoc, result_code("86", 0x0ABA)},
                       "zqfwr320_crwin", "zqfpg392_startdoc", __LINE__);
  if (zqfwr093_abtdlg(ctx, ditbl, dev) == 0) return -1;
  dev->dev_flags = (dev->dev_flags & ~kDevJobAborted) | kDevDocumentStarted;
  return 0;
}

extern "C" int32_t zqfpg_StartFirstPage(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  if (!printer_route(ditbl)) return 0;
  return open_page(ctx, ditbl, dev, dev->draw_dc, {result_code("92", 0x1AB2), kRowStartPage, result_code("86", 0x0AB4)},
                   "zqfpg_StartFirstPage", __LINE__);
}

extern "C" int32_t zqfpg_BlankPageOut(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  if ((dev->dev_flags & kDevBlankPagePending) == 0) return 0;
  const bool printer = printer_route(ditbl);
  void* dc = page_context(ditbl, dev);
  const CallSite end = printer ? CallSite{result_code("92", 0x1ABC), kRowEndPage, result_code("86", 0x02B9)}
                               : CallSite{result_code("92", 0x1ABD), kRowEndPage, result_code("86", 0x0BB5)};
  const CallSite start = printer ? CallSite{result_code("92", 0x1AB4), kRowStartPage, result_code("86", 0x0AB6)}
                                 : CallSite{result_code("92", 0x1AB5), kRowStartPage, result_code("86", 0x0AB7)};
  if (close_page(ctx, ditbl, dev, dc, end, "zqfpg_BlankPageOut", __LINE__) != 0) return -1;
  dev->dev_flags &= ~kDevBlankPagePending;
  return open_page(ctx, ditbl, dev, dc, start, "zqfpg_BlankPageOut", __LINE__);
}

extern "C" int32_t zqfpg293_pgskip(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  if ((dev->dev_flags & kDevDocumentStarted) == 0) return 0;
  const bool printer = printer_route(ditbl);
  void* dc = page_context(ditbl, dev);
  const bool was_open = (dev->dev_flags & kDevPageStarted) != 0;
  const uint32_t own_start = result_code("86", printer ? 0x0AB6 : 0x0AB7);
  if (!was_open && open_page(ctx, ditbl, dev, dc, {result_code("92", printer ? 0x1AB6 : 0x1AB7), kRowStartPage, own_start},
                             "zqfpg293_pgskip", __LINE__) != 0)
    return -1;
  if (close_page(ctx, ditbl, dev, dc,
                 {result_code("92", printer ? 0x1BB0 : 0x1BB1), kRowEndPage, result_code("86", printer ? 0x02B9 : 0x0BB5)},
                 "zqfpg293_pgskip", __LINE__) != 0)
    return -1;
  if (was_open) {
    return open_page(ctx, ditbl, dev, dc, {result_code("92", printer ? 0x1AB8 : 0x1AB9), kRowStartPage, own_start},
                     "zqfpg293_pgskip", __LINE__);
  }
  return 0;
}
