// Printer calls of the page layer with their retry schemes.
#include "forms/engine/printer/printer_calls.h"

#include "forms/engine/result/log_glue.h"
#include "forms/platform/api_members.h"
#include "forms/platform/text_services.h"

namespace formengine {
namespace {

// Each printer call runs as a lambda inside one of two retry loops, which share a result scheme: 0
// or more is the number of retries a success took, -1 a final failure, -2 a cancel by the user
// and, for page and document end only, -3 a job cancelled in the spooler. The system error stays
// in the settings' prt_error, where callers fetch it for their report. The device flags record
// which page, document or metafile is open, and the closing routines rely on them to decide
// whether there is work to do.
constexpr uint32_t kErrorInvalidParameter = 87;
constexpr uint32_t kErrorPrintCancelled = 63;
constexpr uint32_t kRetryStepMs = 100;
// Every trace written through device_trace carries this source name, those of the preview launch
// included.
constexpr const char kSource[] = "Zqwopman";

void wait(uint16_t interval) {
  uint32_t error = 0;
  // The interval counts steps of 100 ms: 5 waits half a second.
  ExApi_Sleep(interval * kRetryStepMs, &error);
}

// A null device counts as not cancelled, so the retry loops also run without one.
bool user_cancelled(const WinDevtbl* dev) { return dev != nullptr && dev->user_cancel != 0; }

// Runs `call` (true on success) while it fails with "invalid parameter",
// up to the session's open retries; the last error goes to `prt_error`.
template <typename Call>
int32_t retried_on_parameter(Ditbl* ditbl, WinDevtbl* dev, Call call) {
  PrinterSettings& settings = settings_of(ditbl);
  // The counter holds the retries already made: with open_retries 3 the call runs at most four
  // times, and no wait follows the last failure.
  for (int32_t retries = 0;; ++retries) {
    uint32_t error = 0;
    if (call(&error)) {
      settings.prt_error = 0;
      return retries;
    }
    settings.prt_error = error;
    if (user_cancelled(dev)) return -2;
    // Any error other than "invalid parameter" ends the loop at once, whatever retries remain.
    if (error != kErrorInvalidParameter || retries >= ditbl->device.open_retries) return -1;
    wait(ditbl->device.open_interval);
  }
}

// The page and document end: every error is retried up to the call
// retries, except a cancelled print job.
template <typename Call>
int32_t retried_end(Ditbl* ditbl, WinDevtbl* dev, Call call) {
  PrinterSettings& settings = settings_of(ditbl);
  for (int32_t retries = 0;; ++retries) {
    uint32_t error = 0;
    // Success leaves prt_error untouched, so after a retry it can still hold the error of a failed
    // try; it has a meaning only with a negative result.
    if (call(&error)) return retries;
    settings.prt_error = error;
    // Tested before the user's cancel, so -3 wins when both apply.
    if (error == kErrorPrintCancelled) {
      if (dev != nullptr) dev->spooler_cancelled = 1;
      return -3;
    }
    if (user_cancelled(dev)) return -2;
    if (retries >= ditbl->device.call_retries) return -1;
    wait(ditbl->device.call_interval);
  }
}

}  // namespace

void device_trace(ZqErrCtx* ctx, const char* routine, const char* callee, int32_t line, uint32_t value) {
  ZqLogEnt_CallTrace(ctx->log, kSource, line, routine, ctx, callee, value);
}

void printer_failure(ZqErrCtx* ctx, int32_t kind, uint32_t fallback, uint32_t value, const char* routine,
                     const char* callee, int32_t line) {
  uint32_t code = fallback;
  // Overwrites the fallback only when the error's class is known; otherwise the caller's code
  // stands.
  zqfwr_PrtErrorCode(&code, value, kind);
  set_error(ctx, code, callee, value);
  device_trace(ctx, routine, callee, line, value);
}

}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfpg395_OpenPrinter(Ditbl* ditbl, WinDevtbl* dev, const char* name, void** printer,
                                        const void* defaults) {
  *printer = nullptr;
  // A call that reports success but gives no handle counts as failed.
  return retried_on_parameter(ditbl, dev, [&](uint32_t* error) {
    return prt_timed(ditbl, "OpenPrinter",
                     [&] { return ExApi_OpenPrinter(name, printer, defaults, error) != 0 && *printer != nullptr; });
  });
}

extern "C" int32_t zqfpg396_DocumentProperties(Ditbl* ditbl, WinDevtbl* dev, void* window, void* printer,
                                               const char* name, printplatform::DevMode* output,
                                               const printplatform::DevMode* input, uint32_t mode) {
  // The loop returns only a retry count, so the call's own value is carried out through this
  // variable. Callers get that value, or the loop's negative code.
  int32_t result = 0;
  const int32_t retries = retried_on_parameter(ditbl, dev, [&](uint32_t* error) {
    result = prt_timed(ditbl, "DocumentProperties",
                       [&] { return ExApi_DocumentProperties(window, printer, name, output, input, mode, error); });
    return result >= 0;
  });
  return retries < 0 ? retries : result;
}

// Returns 1 when the code was written and 0 when it was left alone. The detail fills the high half
// and the two status characters the low half: kind 1 with class 2 ("21") gives 0x52103231.
extern "C" int32_t zqfwr_PrtErrorCode(uint32_t* code, uint32_t error, int32_t kind) {
  static constexpr uint16_t kDetails[] = {0x5214, 0x5210, 0x5211, 0x5212, 0x5213, 0x52B0, 0x52B1, 0x52B2, 0x52B3};
  if (kind < 0 || kind > 8) return 0;
  const char* status = nullptr;
  switch (ExZqPrtErrorChk(error)) {
    case 1: status = "20"; break;
    case 2: status = "21"; break;
    case 3: status = "18"; break;
    case 5: status = "97"; break;
    default: return 0;
  }
  *code = (static_cast<uint32_t>(kDetails[kind]) << 16) | (static_cast<uint32_t>(status[0]) << 8) |
          static_cast<uint8_t>(status[1]);
  return 1;
}

extern "C" int32_t zqfpg391_endpage(void* dc, Ditbl* ditbl, WinDevtbl* dev) {
  if ((dev->dev_flags & kDevPageStarted) == 0) return 0;
  const int32_t result = retried_end(ditbl, dev, [&](uint32_t* error) { return ExApi_EndPage(dc, error) > 0; });
  // Cleared only on success, so after a failure the page still counts as open and can be ended
  // again.
  if (result >= 0) dev->dev_flags &= ~kDevPageStarted;
  return result;
}

// Leaves kDevDocumentStarted set; the caller clears it after a good result.
extern "C" int32_t zqfpg393_enddoc(void* dc, Ditbl* ditbl, WinDevtbl* dev) {
  return retried_end(ditbl, dev, [&](uint32_t* error) { return ExApi_EndDoc(dc, error) > 0; });
}

extern "C" int32_t zqfwr066_clsemf(ZqErrCtx* ctx, Ditbl*, WinDevtbl* dev, int32_t mode) {
  // No open page metafile is a success, so callers may close without checking first.
  if ((dev->dev_flags & kDevPageMetafile) == 0 || dev->draw_dc == nullptr) return 1;
  uint32_t error = 0;
  void* metafile = ExApi_CloseEnhMetaFile(dev->draw_dc, &error);
  // Closing ends the life of the drawing context, so the flag and pointer are reset before the
  // result is tested; a second call then finds nothing to close.
  dev->dev_flags &= ~kDevPageMetafile;
  dev->draw_dc = nullptr;
  if (metafile == nullptr) {
    set_error(ctx, result_code("GM", 0x02B1), "ExApi_CloseEnhMetaFile", error);
    device_trace(ctx, "zqfwr066_clsemf", "ExApi_CloseEnhMetaFile", __LINE__, error);
    return 0;
  }
  // Mode 3 also draws the page on the printer, which has to happen while the metafile handle still
  // exists.
  if (mode == 3 && dev->printer_dc != nullptr) ExApi_PlayEnhMetaFile(dev->printer_dc, metafile, nullptr, &error);
  // Frees the handle only; a metafile recorded to disk keeps its file.
  if (ExApi_DeleteEnhMetaFile(metafile, &error) == 0) {
    set_error(ctx, result_code("GM", 0x02B3), "ExApi_DeleteEnhMetaFile", error);
    device_trace(ctx, "zqfwr066_clsemf", "ExApi_DeleteEnhMetaFile", __LINE__, error);
    return 0;
  }
  return 1;
}

// Returns 1 when the document is over and the caller should stop, 0 to go on.
extern "C" int32_t zqfwr_PageCheck(Ditbl* ditbl, WinDevtbl* dev) {
  if ((ditbl->flags & kOptionAbortDialog) == 0) return 0;
  if (dev->user_cancel != 0) {
    uint32_t error = 0;
    // user_cancel is still set here, so a failing page end gives up after one try instead of
    // waiting through its retries.
    if (settings_of(ditbl).draw_mode == 1) zqfpg391_endpage(dev->draw_dc, ditbl, dev);
    if ((dev->dev_flags & kDevDocumentStarted) != 0) ExApi_AbortDoc(dev->printer_dc, &error);
    // The request is used up here; kDevDocumentEnded, set next, makes later checks return 1
    // without aborting again.
    dev->user_cancel = 0;
    dev->dev_flags = (dev->dev_flags | kDevDocumentEnded) & ~kDevPageInProgress;
    return 1;
  }
  return (dev->dev_flags & kDevDocumentEnded) != 0 ? 1 : 0;
}
