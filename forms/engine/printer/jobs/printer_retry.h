// The printer calls of the Windows printer device's page layer, each
// repeated by the session's retry settings: a document's and a page's start
// and end and the device context's reset (the call retries), the printer's
// open and its settings query (the printer-handle retries). Every failed try
// leaves a retry record, the first error of the call stays in `prt_error`
// of the printer settings, and a job cancelled by the spooler (error 63)
// sets the device's `spooler_cancelled` byte.
#pragma once

#include <cstdint>

#include "forms/engine/printer/device/printer_device.h"
#include "forms/platform/members/drawing_records.h"

namespace formengine {

// The operation rows of the printer-error mapping.
enum PrinterErrorRow : int32_t { kRowDisplayOpen = 0, kRowDeviceLookup = 1, kRowCreateDc = 2, kRowDevModeEdit = 3,
                                 kRowDeviceOpen = 4, kRowStartDoc = 5, kRowEndDoc = 6, kRowStartPage = 7,
                                 kRowEndPage = 8 };

}  // namespace formengine

extern "C" {
// Retries used (0 or more) on success, -1 when every try failed, -2 when
// the user cancelled, -3 when the spooler cancelled the job. StartPage makes
// no call while a page is open, EndPage none while none is.
int32_t zqfpg390_startpage(void* dc, Ditbl* ditbl, WinDevtbl* dev);
// Ends the open page on `dc` with the call retries and marks none open.
int32_t zqfpg391_endpage(void* dc, Ditbl* ditbl, WinDevtbl* dev);
// Starts the document described by `info` on `dc`, with the call retries.
int32_t zqfpg392_startdoc(void* dc, Ditbl* ditbl, WinDevtbl* dev, const printplatform::DocInfoA* info);
// Ends the document on `dc`, with the call retries.
int32_t zqfpg393_enddoc(void* dc, Ditbl* ditbl, WinDevtbl* dev);
// The device context on success (it must be the one passed), else null.
void* zqfpg394_resetdc(void* dc, Ditbl* ditbl, WinDevtbl* dev);
// Retried only while the error is 87: retries used, -1 failure, -2 user
// cancel.
int32_t zqfpg395_OpenPrinter(Ditbl* ditbl, WinDevtbl* dev, const char* name, void** printer, const void* defaults);
// The call's own result (0 or more) on success, -1 or -2 as above.
int32_t zqfpg396_DocumentProperties(Ditbl* ditbl, WinDevtbl* dev, void* window, void* printer, const char* name,
                                    printplatform::DevMode* output, const printplatform::DevMode* input,
                                    uint32_t mode);
// The code of a printer error for the operation of `row` in the context's
// primary slot: 1, or 0 (nothing set) for an error of no class or a row past 8.
int32_t zqfpg_PrtErrCode(ZqErrCtx* ctx, uint32_t error, int32_t row);
// The "PRT" timing line of a call from its start times (-1: unknown).
void zqfpg_ApiTime(const char* name, int32_t clock_seconds, int32_t clock_microseconds, int32_t tick_seconds,
                   int32_t tick_microseconds, WinDevtbl* dev);
}
