// What the Windows printer device's open and close need of its page layer:
// the retried printer calls (jobs/printer_retry.h), the classification of
// printer errors into result codes, the page metafile close and the cancel
// check.
#pragma once

#include <cstdint>

#include "forms/engine/log_entries/call_timer.h"
#include "forms/engine/printer/jobs/printer_retry.h"
#include "forms/engine/printer/device/printer_device.h"

namespace formengine {

// Call kinds of the printer-error classification.
enum PrinterCallKind : int32_t { kCallGetPrinter = 0, kCallOpenPrinter = 1, kCallCreateDc = 2,
                                 kCallDocumentProperties = 3, kCallEndDoc = 6 };

// The result code of a failed printer call: the classified code, else
// `fallback`; recorded with `value` and a call trace of `routine`.
void printer_failure(ZqErrCtx* ctx, int32_t kind, uint32_t fallback, uint32_t value, const char* routine,
                     const char* callee, int32_t line);
template <typename Call>
// Runs a printer call, timed under `name` as a "PRT" line when the
// session's switch asks for it.
auto prt_timed(Ditbl* ditbl, const char* name, Call call) {
  const CallTimer timer;
  auto result = call();
  timer.line("PRT", ditbl->timing_prt != 0, name, ditbl->session);
  return result;
}

// A call trace under the device's source name.
void device_trace(ZqErrCtx* ctx, const char* routine, const char* callee, int32_t line, uint32_t value = 0);

}  // namespace formengine

extern "C" {
// The code of a printer error of call `kind` (0-8) into `code` by its class: 1 set, 0 none of a class.
int32_t zqfwr_PrtErrorCode(uint32_t* code, uint32_t error, int32_t kind);
// Closes and deletes the page metafile being drawn, its fonts freed; 1 (also with none), 0 with the code set.
int32_t zqfwr066_clsemf(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, int32_t mode);
// The cancel check before drawing: 1 the job is aborted, 0 not.
int32_t zqfwr_PageCheck(Ditbl* ditbl, WinDevtbl* dev);
}
