// Page set: the abort checked, the page ended (or its page file closed)
// between the printer-command overlay's call and register end, the page's
// overlay flags cleared, the fonts of the page released and the window
// messages served.
#include "forms/engine/printer/identification/imd_library.h"
#include "forms/engine/printer/jobs/cycle_steps.h"
#include "forms/engine/printer/jobs/page_cycle.h"
#include "forms/engine/printer/jobs/printer_retry.h"
#include "forms/engine/printer/device/printer_calls.h"
#include "forms/engine/printer/fonts/printer_fonts.h"

namespace formengine {
namespace {

constexpr uint8_t kPageOverlayFlagsKept = 0x0e;

// A cancel pressed while the page printed: the job is marked aborted.
int32_t user_aborted(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const char* callee, int32_t line) {
  dev->user_cancel = 0;
  settings_of(ditbl).abort_in_progress = 0;
  // The page went with the job the platform dropped.
  dev->dev_flags = (dev->dev_flags | kDevJobAborted) & ~(kDevAbortDialogShown | kDevPageStarted);
  return cycle_failed(ctx, result_code("92", 0x12B6), "zqfwr032_pgset", callee, line, settings_of(ditbl).prt_error);
}

bool abort_requested(const Ditbl* ditbl, const WinDevtbl* dev) {
  return (ditbl->flags & kOptionAbortDialog) != 0 && dev->user_cancel == 1;
}

}  // namespace
}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfwr032_pgset(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  if (imd_device(ditbl, dev)) {
    if (zqfwr042_impgset(ctx, ditbl, dev) == 0) return 0;
    cycle_trace(ctx, "zqfwr032_pgset", "zqfwr042_impgset", __LINE__, 0);
    return -1;
  }
  if (zqfwr360_brkchk(ditbl, dev) != 0)
    return cycle_failed(ctx, result_code("92", 0x12B5), "zqfwr032_pgset", "zqfwr360_brkchk", __LINE__);
  page_overlay_call(ditbl, dev);
  if (printer_route(ditbl)) {
    if (zqfpg391_endpage(dev->draw_dc, ditbl, dev) < 0) {
      if (abort_requested(ditbl, dev)) return user_aborted(ctx, ditbl, dev, "zqfpg391_endpage", __LINE__);
      return call_failed(ctx, ditbl, dev, {result_code("92", 0x1AB1), kRowEndPage, result_code("86", 0x0BB6)},
                         "zqfwr032_pgset", "zqfpg391_endpage", __LINE__);
    }
  } else if (zqfwr066_clsemf(ctx, ditbl, dev, 2) == 0) {
    return cycle_failed(ctx, ctx->primary.code, "zqfwr032_pgset", "zqfwr066_clsemf", __LINE__);
  }
  page_overlay_end(ditbl, dev);
  ditbl->device.overlay_flags &= kPageOverlayFlagsKept;
  if (abort_requested(ditbl, dev)) return user_aborted(ctx, ditbl, dev, "zqfwr032_pgset", __LINE__);
  if (printer_route(ditbl)) zqfwr_ReleaseFont(dev, dev->fonttbl);
  zqfwr_PumpMessages(dev);
  return 0;
}
