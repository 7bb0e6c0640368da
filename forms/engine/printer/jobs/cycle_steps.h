// What the steps of the page cycle share: the report of a failed printer
// call and the contexts a page is drawn on.
#pragma once

#include <cstdint>

#include "forms/engine/printer/device/printer_device.h"

namespace formengine {

// The codes of one call site: the cancel code ("92") used when the spooler
// cancelled the job, the mapping row of the first error, and the site's own
// code ("86") when the error has no class.
struct CallSite {
  uint32_t cancelled;
  int32_t row;
  uint32_t own;
};

// The site's code for the job's first error: the cancel code when the
// spooler cancelled the job, else the error's class by the site's mapping
// row (none below 0), else the site's own.
uint32_t site_code(const Ditbl* ditbl, const WinDevtbl* dev, const CallSite& site);
// Sets the site's code with the first error as its detail and traces
// `routine` naming `callee`; -1.
int32_t call_failed(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const CallSite& site, const char* routine,
                    const char* callee, int32_t line);
// A call trace of the page cycle's source, the context's code untouched.
void cycle_trace(ZqErrCtx* ctx, const char* routine, const char* callee, int32_t line, uint32_t value);
// A code of this device with a call trace of `routine`; -1.
int32_t cycle_failed(ZqErrCtx* ctx, uint32_t code, const char* routine, const char* callee, int32_t line,
                     uint32_t value = 0);

// True when pages are drawn straight on the printer's context, not recorded into page files.
inline bool printer_route(const Ditbl* ditbl) { return ditbl->printer.draw_mode == 1; }
// The context pages start and end on: the page's own on the printer route,
// the printer's otherwise.
inline void* page_context(const Ditbl* ditbl, const WinDevtbl* dev) {
  return printer_route(ditbl) ? dev->draw_dc : dev->printer_dc;
}

// The page's printer-command overlay at page set (overlay output mode 3,
// the page's overlay put out or replayed, none suppressed): the overlay
// call with the page's copy count before the page ends, and the end of the
// overlay register after it.
void page_overlay_call(Ditbl* ditbl, WinDevtbl* dev);
// After the page ended: the plug-in's end of the overlay register for the page's overlay.
void page_overlay_end(Ditbl* ditbl, WinDevtbl* dev);
// At the close of a device whose overlays went as printer commands, the
// plug-in's last end of the overlay register (overlay 1), before the
// document ends.
void closing_overlay_end(Ditbl* ditbl, WinDevtbl* dev);

}  // namespace formengine
