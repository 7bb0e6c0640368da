// The close of the Windows printer device: the document ended, or
// abandoned after a cancel, and everything of the device given back,
// whatever failed on the way.
#include "forms/engine/printer/overlays/device_overlay.h"
#include "forms/engine/printer/text/char_output.h"
#include "forms/engine/merge/merge_state.h"
#include "forms/engine/printer/identification/imd_library.h"
#include "forms/engine/printer/jobs/cycle_steps.h"
#include "forms/engine/printer/barcodes/barcode_device.h"
#include "forms/engine/printer/media/media_files.h"
#include "forms/engine/printer/pages/preview_launch.h"
#include "forms/engine/printer/pages/page_metafiles.h"
#include "forms/engine/printer/device/printer_calls.h"
#include "forms/engine/printer/fonts/printer_fonts.h"
#include "forms/engine/printer/device/printer_steps.h"
#include "forms/engine/printer/figures/ruled_lines.h"
#include "forms/engine/result/log_glue.h"
#include "forms/platform/api_members.h"
#include "forms/platform/widths/text_widths.h"

namespace formengine {
namespace {

constexpr const char kSource[] = "Zqwclman";

void close_trace(ZqErrCtx* ctx, const char* routine, int32_t line) {
  ZqLogEnt_CallTrace(ctx->log, kSource, line, routine, ctx, nullptr, 0);
}

// Abandons the document: the page ended when drawing directly, the job
// aborted when it was started.
void abandon_document(Ditbl* ditbl, WinDevtbl* dev) {
  // The open page is ended before the job is aborted. Neither outcome is checked, since the
  // document is given up anyway.
  if (settings_of(ditbl).draw_mode == 1) zqfpg391_endpage(dev->draw_dc, ditbl, dev);
  uint32_t error = 0;
  if ((dev->dev_flags & kDevDocumentStarted) != 0) ExApi_AbortDoc(dev->printer_dc, &error);
}

void close_progress_dialog(WinDevtbl* dev) {
  uint32_t error = 0;
  // The owner is enabled before the dialog is destroyed; otherwise Windows could not activate it
  // and would bring another window to the front.
  if (dev->owner_window != nullptr) ExApi_EnableWindow(dev->owner_window, 1, &error);
  if (dev->abort_dialog != nullptr) ExApi_DestroyWindow(dev->abort_dialog, &error);
  // Cleared so that a later call does not destroy the same window twice.
  dev->abort_dialog = nullptr;
}

// False comes only from a failed zqfwr393_enddoc; an abandoned document counts as properly closed.
// A session cancel is handled first, then a cancel from the abort dialog, then the normal end.
bool end_document(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  Zelct* session = ditbl->session;
  if ((ditbl->flags & kOptionSessionCancelled) != 0) {
    // The ended flag keeps a document that was already ended or abandoned from being aborted
    // again, while the state below is reset either way.
    if ((dev->dev_flags & kDevDocumentEnded) == 0) {
      abandon_document(ditbl, dev);
      dev->dev_flags |= kDevDocumentEnded;
    }
    dev->user_cancel = 0;
    session->page_started = 0;
    dev->dev_flags &= ~kDevPageInProgress;
    close_progress_dialog(dev);
    return true;
  }
  bool ok = true;
  const bool started = (dev->dev_flags & kDevDocumentStarted) != 0 && (dev->dev_flags & kDevDocumentEnded) == 0;
  if ((ditbl->flags & kOptionAbortDialog) != 0) {
    if (dev->user_cancel != 0) {
      abandon_document(ditbl, dev);
      dev->user_cancel = 0;
      session->page_started = 0;
      // Setting the ended flag in the same step as clearing the page flag marks the document as
      // finished for any later check.
      dev->dev_flags = (dev->dev_flags & ~kDevPageInProgress) | kDevDocumentEnded;
    } else if (started && zqfwr393_enddoc(ctx, ditbl, dev) == 0) {
      close_trace(ctx, "zqfcl305_enddoc", __LINE__);
      ok = false;
    }
    close_progress_dialog(dev);
    return ok;
  }
  if ((dev->dev_flags & kDevDocumentStarted) != 0 && (dev->dev_flags & kDevDocumentEnded) == 0 &&
      zqfwr393_enddoc(ctx, ditbl, dev) == 0) {
    close_trace(ctx, "zqfcl305_enddoc", __LINE__);
    ok = false;
  }
  return ok;
}

bool release_contexts(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  const bool screen = (settings_of(ditbl).display_out & 1) != 0;
  bool ok = true;
  uint32_t error = 0;
  // Outside direct drawing a draw_dc still set is closed by zqfwr066_clsemf, and this happens
  // before the printer context goes away.
  if (settings_of(ditbl).draw_mode != 1 && dev->draw_dc != nullptr && zqfwr066_clsemf(ctx, ditbl, dev, 1) == 0) {
    close_trace(ctx, "zqfwr066_clsemf", __LINE__);
    ok = false;
  }
  // An identification printer's context is its library's to close.
  if ((ditbl->prinf->imd_opened & kImdOpenedBit) != 0) {
    if (zqfcl302_imdcls(ctx, ditbl, dev) != 0) ok = false;
    return ok;
  }
  if (dev->printer_dc != nullptr) {
    // Windows requires a context obtained from a window or the screen to be released and a created
    // one to be deleted; bit 0 of display_out tells which kind this is.
    if (screen) ExApi_ReleaseDC(nullptr, dev->printer_dc, &error);
    else ExApi_DeleteDC(dev->printer_dc, &error);
  }
  // Both handles are cleared together so that neither is used after the release.
  dev->printer_dc = dev->draw_dc = nullptr;
  if (!screen) release_printer_resources(dev);
  return ok;
}

// A failed step only clears ok and the later releases still run, so one error does not keep the
// rest of the device from being given back. The result is 0 or -1.
int32_t close_body(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  bool ok = true;
  // Overlays sent as printer commands end their register before the
  // document ends.
  closing_overlay_end(ditbl, dev);
  // A printer-resident overlay is cleared in the printer before it closes.
  if (ditbl->device.overlay_mode == kOvlResident && dev->overlays != nullptr && dev->overlays->resident != nullptr &&
      zqfvd036_devovlclr(ctx, dev) != 0)
    ok = false;
  delete_brushes(dev);
  // The document has to end while printer_dc is still valid, so this precedes release_contexts.
  if (!end_document(ctx, ditbl, dev)) ok = false;
  zqfwr_ReleaseFont(dev, dev->fonttbl);
  unload_overlay_library(dev);
  release_bar_libraries(dev);
  unload_conversion_library(dev);
  zqfmd029_vdend(ctx, ditbl, dev);
  uint32_t error = 0;
  // Only a window flagged as the device's own is destroyed, and only after end_document, which may
  // still enable it.
  if ((dev->dev_flags & kDevOwnWindow) != 0 && dev->owner_window != nullptr)
    ExApi_DestroyWindow(dev->owner_window, &error);
  if (!release_contexts(ctx, ditbl, dev)) ok = false;
  release_page_metafiles(dev);
  release_overlay_device(dev);
  release_code_libraries(dev);
  zqfwr_uspfree(dev);
  release_glyph_library(dev);
  unload_extension_libraries(dev);
  free_capability_map(&dev->caps);
  if (dev->win32_started != 0) ExApi_EndWin32Api(dev->module);
  dev->win32_started = 0;
  // A job with recorded pages is previewed; a cancelled one never is.
  const bool cancelled = (ditbl->flags & kOptionSessionCancelled) != 0 || dev->user_cancel != 0;
  // The viewer starts only after a close without errors and with at least one page counted. With
  // page_counter 0 it is skipped and the close still succeeds; a viewer failure turns the result
  // into -1.
  if (ok && !cancelled && ditbl->page_counter > 0 && zqfpv_callviewer(ditbl, dev) != 0) ok = false;
  return ok ? 0 : -1;
}

}  // namespace
}  // namespace formengine

using namespace formengine;

// A null device means there is nothing to close and counts as success. Otherwise the device is
// freed here, so the caller must not use the pointer afterwards.
extern "C" int32_t zqfcl_wincls(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  if (dev == nullptr) return 0;
  // A merging job's last sheet is written before its document ends.
  const bool merged = zqdmt_MergeFinish(ctx, ditbl, dev) == 0;
  // close_body stands left of the && so that it runs even when the merge failed; either failure
  // gives -1.
  const int32_t result = close_body(ctx, ditbl, dev) == 0 && merged ? 0 : -1;
  // Pages recorded for a sheet that was never written are deleted.
  zqdmt_mtfree(&ditbl->merge);
  free_device(dev);
  return result;
}

// Returns 1 for success and 0 for failure, unlike the 0 and -1 of the close itself. Outside direct
// drawing it returns 1 at once and leaves the ended flag alone.
extern "C" int32_t zqfwr393_enddoc(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  if (settings_of(ditbl).draw_mode != 1) return 1;
  // The ended flag is set only when the call succeeds, that is, for any result from 0 up.
  if (zqfpg393_enddoc(dev->draw_dc, ditbl, dev) >= 0) {
    dev->dev_flags |= kDevDocumentEnded;
    return 1;
  }
  const uint32_t value = settings_of(ditbl).prt_error;
  // A cancel at the spooler is reported under its own code. Other failures start from a general
  // code, which zqfwr_PrtErrorCode receives by address together with the print error.
  if (dev->spooler_cancelled != 0) {
    set_error(ctx, result_code("92", 0x1BB4), "zqfwr393_enddoc", value);
  } else {
    uint32_t code = result_code("86", 0x0222);
    zqfwr_PrtErrorCode(&code, value, kCallEndDoc);
    set_error(ctx, code, "zqfwr393_enddoc", value);
  }
  device_trace(ctx, "zqfwr393_enddoc", "ExApi_EndDoc", __LINE__, value);
  return 0;
}
