// The page cycle of the Windows printer device: page control before the
// first output of a page (the document started at the first page, the page
// opened in 1/1440-inch units from the printable area's origin) and page set
// when the page is complete (the page ended, the abort checked, the window
// messages served); the printer window, the abort dialog with its cancel
// button, and the abort procedure the spooler asks between pages.
#pragma once

#include <cstdint>

#include "forms/engine/printer/device/printer_device.h"

namespace formengine {

// `dev_flags` bits of the page cycle besides those of printer_device.h.
inline constexpr uint32_t kDevJobAborted = kDevDocumentEnded;      // 0x100: the user cancelled the job
inline constexpr uint32_t kDevAbortDialogShown = kDevPageInProgress;  // 0x200
inline constexpr uint32_t kDevBlankPagePending = 0x40000000;

// The session's printer route.
inline constexpr uint8_t kRoutePrinter = 1;
inline constexpr uint8_t kRoutePageFiles = 2;
inline constexpr uint8_t kRouteMerge = 3;

// The abort dialog's template and its items.
inline constexpr char kAbortDialogTemplate[] = "k4tuzqdlg";
inline constexpr int32_t kItemPrinting = 601;
inline constexpr int32_t kItemDocument = 602;
inline constexpr int32_t kItemCancel = 603;

// The printer settings of the page cycle, read from the printer information
// at the session's open: the dialog flags of the option word (abort dialog,
// cancel button), the route ("METAOUT"), the spool data type
// ("WINSPLTYP!!!"), the device context's own resolution ("METADC" "DSP")
// and the document's name.
void read_job_settings(Zelct* session, Ditbl* ditbl);

}  // namespace formengine

extern "C" {
// Opens a page: the document and page started, origin, mapping, default font and background overlay set; 0 or -1.
int32_t zqfwr031_pgctl(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev);
// Ends the page (or closes its page file) with its overlay calls, checks the cancel, serves messages; 0 or -1.
int32_t zqfwr032_pgset(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev);
// Takes or makes the owner window; at the first page starts the document and shows the abort dialog; 0 or -1.
int32_t zqfwr320_crwin(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev);
// On the printer route, opens the page on the drawing context unless one is open; 0, or -1 with the code set.
int32_t zqfpg_StartFirstPage(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev);
// Puts out a pending blank page (the open page ended, a new one opened) and clears the pending bit; 0 or -1.
int32_t zqfpg_BlankPageOut(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev);
// Puts out one page once the document started, leaving the page open or not as it was; 0 or -1.
int32_t zqfpg293_pgskip(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev);
// Maps the drawing context to 1/1440 inch at the printer's (or the context's own) resolution, transparent; 0.
int32_t zqfwr_SetMapping(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev);
// Moves a changed page origin back by the printer's physical offset and starts the current position there.
void zqfwr_OriginAdjust(Ditbl* ditbl, WinDevtbl* dev);
// Puts the page's background overlay: an unchanged one replayed, else loaded when asked; 0, or -1 unless kept.
int32_t zqfwr037_bkptn(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev);
// 1 the printer takes the data type, 0 it does not, -1 a query failed.
int32_t zqfpg273_winsplchk(ZqErrCtx* ctx, WinDevtbl* dev, const char* type);

// Creates the hidden printer window that owns the job's dialogs; 0, or -1 with the error in `window_error`.
int32_t zqfwr_CreatePrinterWindow(WinDevtbl* dev, const void* instance);
// 1 shown or not wanted, 0 failure.
int32_t zqfwr093_abtdlg(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev);
// Moves `dialog` to the centre of the desktop, keeping its size.
void zqfwr_CenterDialog(void* dialog);
// 1 the job is aborted, 0 not.
int32_t zqfwr360_brkchk(Ditbl* ditbl, WinDevtbl* dev);
// Hands each waiting window message to the abort dialog or dispatches it, until none is left.
void zqfwr_PumpMessages(WinDevtbl* dev);
}
