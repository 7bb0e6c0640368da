// Form overlays on the Windows printer device: the overlay read through the
// overlay loader and its plug-in, its output in each overlay output mode (a
// kept metafile, the GDI pass, printer command strings, the background
// pattern, the printer's own overlay, the driver's form), the overlay entry
// of a page and the background overlay. Source "ZQWVDMAN".
#pragma once

#include <cstdint>

#include "forms/engine/printer/device/printer_device.h"
#include "forms/overlay/loader/backdroploader.h"
#include "forms/overlay/overlay.h"

namespace formengine {

// Overlay output modes.
inline constexpr uint8_t kOvlMetafile = 0;
inline constexpr uint8_t kOvlPattern = 1;
inline constexpr uint8_t kOvlDrawn = 2;
inline constexpr uint8_t kOvlCommands = 3;
inline constexpr uint8_t kOvlDrawnToo = 4;
inline constexpr uint8_t kOvlPatternToo = 5;
inline constexpr uint8_t kOvlResident = 6;

// Pieces of printer commands sent through one pass-through escape.
inline constexpr uint32_t kPieceLimit = 32765;

// The entries of the overlay loader in their binding order.
enum LoaderEntry {
  kFoPrintLoad, kFoPrintDelete, kFoReadD33, kFoGetId, kFoPrintGdi, kFoGetWork1, kFoGetWork2, kFoVdiToFm,
  kFoPrintOve1, kFoPrintOve0, kFoPrintCovcm1, kFoPrintOvcm0, kFoPrintOvcl, kFoSetHatch, kFoGetDpi, kFoPrintDch,
  kFoCreateEnhMeta, kFoGetReadSize, kLoaderEntries
};
// overlayprintlib's and printoptdlg's entries.
enum ResidentEntry { kPrSetOverlay, kPrClearOverlay, kPrSetScale, kPrClearScale, kResidentEntries };
enum FormEntry { kPoptGetCurPrinterOp, kPoptSetFormOp, kPoptSetCurPrinterOp, kFormEntries };

// The memory of one overlay read and the kept metafile.
struct OverlayAreaSet {
  uint8_t** areas;               // every kind-1 and kind-2 area, kind 1 first
  OverlayWorkArea* kind1_nodes;
  OverlayWorkArea* kind2_nodes;
  uint8_t* state_block;          // the nodes and areas of the 4,096-byte kind
  int16_t area_count;
  uint8_t* read_buffer;
  char* name_buffer;             // 1,040 bytes: the found overlay file
  void* kept_metafile;
};

struct OverlayDevice {
  ModHandle loader;
  void* loader_entries[kLoaderEntries];
  ModHandle resident;
  void* resident_entries[kResidentEntries];
  ModHandle form_library;
  void* form_entries[kFormEntries];
  OverlayPluginHandle plugin;
  OverlayReadRequest request;
  OverlayAreaSet set;
  OverlayWorkArea* kind1_list;   // the areas the command conversion fills
  int32_t system_error;
  void* window;                  // the hidden window of the driver's form
};

template <typename Entry>
// A bound entry of the overlay loader, typed as the loader declares it.
Entry loader_entry(const OverlayDevice* ovl, LoaderEntry which) {
  return reinterpret_cast<Entry>(ovl->loader_entries[which]);
}
#define OVERLAY_ENTRY(ovl, which, name) formengine::loader_entry<decltype(&name)>(ovl, which)

// The device's overlay state, made at the first use; null when no memory.
OverlayDevice* overlay_device(WinDevtbl* dev);
// Unloads the libraries and frees the state and the kept metafile.
void release_overlay_device(WinDevtbl* dev);

// Sets `code` with `detail` and traces `routine` naming `callee`; -1.
int32_t overlay_failed(ZqErrCtx* ctx, uint32_t code, const char* routine, const char* callee, int32_t line,
                       uint32_t detail);
// A trace of `routine` after a callee failed, the code kept.
void overlay_trace(ZqErrCtx* ctx, const char* routine, int32_t line);
// An overlay or member name that names nothing but a file: no "/", "\",
// ".." and not empty.
bool plain_overlay_name(const char* name, size_t limit);
// The handle's fields of a page overlay (`dc`, origin, flags, scales,
// colour, URL parameters, font definitions, mapping and pen bytes).
void fill_page_handle(Ditbl* ditbl, WinDevtbl* dev, OverlayPluginHandle* handle);
// What a draw adds: substitutes, conversion and output code flags, glyph
// variant (when `glyphs`) and the y direction.
void complete_draw_handle(Ditbl* ditbl, OverlayPluginHandle* handle, bool glyphs);
// The trace copy of a found file: 0, or -1 with the code of its class (the
// three codes of disk full, resource shortage and any other error).
int32_t check_trace_copy(ZqErrCtx* ctx, const char* found, const uint32_t (&codes)[3], const char* routine,
                         int32_t line);
// A failed overlay step when the session tolerates overlay errors: the
// first error kept for the end of the job, the overlay suppressed for the
// rest of it; true. False when errors are not tolerated.
bool keep_overlay_error(ZqErrCtx* ctx, Ditbl* ditbl);
// The current overlay's entry of the overlay control table.
inline OverlayEntry& current_overlay(WinDevtbl* dev) {
  return dev->ovlctl->entries[dev->ovlctl->current % kOverlayEntries];
}
// The printer's command language is "ESC", "EC3" or "EG3" (in any case).
bool escape_language(const Ditbl* ditbl);
// The printer family 9 whose command language makes the overlay the
// driver's form.
bool driver_form_route(const Ditbl* ditbl);
// Finds `name` along the session's overlay folders into `found` (1,040
// bytes): 0, or -1 with `code` ("ZqFindFile" and the system error) for a
// name that is not a plain file name or is not found.
int32_t find_overlay_file(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const char* name, size_t limit, char* found,
                          uint32_t code, const char* routine, int32_t line);
// Where the sheet's corner lies from the printable area's (the device's
// origin), in dots; 0 for overlays sent as printer commands.
void origin_dots(const Ditbl* ditbl, int16_t* x, int16_t* y);
// The overlay control table takes the page's overlay selection of the
// engine core: the overlays the page prints (their whole names from the
// session's overlay list), the current one, their numbers, and the output
// mode of the overlay before a change of mode.
void take_overlay_selection(Ditbl* ditbl, WinDevtbl* dev);

}  // namespace formengine

extern "C" {
// A page's overlay entry: the last overlay ended and the current one read when asked, counted when `count_flag`.
int32_t zqfvd094_ovlent(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, uint8_t count_flag);
// Reads the current overlay file (found in the overlay folders) through the loader and its plug-in; 0 or -1.
int32_t zqfvd030_ovlrd(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev);
// Reads the found overlay into the request, a group's first member in its place; the loader's result, < 0 failed.
int32_t zqfvd300_d33rd(Ditbl* ditbl, WinDevtbl* dev);
// Loads the overlay plug-in of the mode `letter` through the overlay loader; 0, or -1 with the code set.
int32_t zqfvd301_dllld(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, char letter);
// Binds the overlay loader's entries unless bound already; 0, or -1 with the code set.
int32_t zqfvd350_ovlld(ZqErrCtx* ctx, WinDevtbl* dev);
// Puts out the read overlay in the page's output mode (metafile, drawing, commands or pattern); 0 or -1.
int32_t zqfvd032_ovget(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev);
// Plays the kept overlay metafile on the page from the sheet's corner (metafile mode only); 0, or -1 with it deleted.
int32_t zqfvd033_ovref(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev);
// Frees the work areas and name buffer of the last overlay read and clears the plug-in's pointers to them.
void zqfvd_FreeOvlWork(WinDevtbl* dev);
// Sets the current overlay as the printer's own (the last one cleared first when asked); 0 or -1.
int32_t zqfvd035_devovl(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev);
// Clears the printer's own overlay through the printer overlay library; 0, or -1 with the code set.
int32_t zqfvd036_devovlclr(ZqErrCtx* ctx, WinDevtbl* dev);
// Binds the printer overlay library's entries unless bound already; 0, or -1 with the code set.
int32_t zqfvd351_devovlld(ZqErrCtx* ctx, WinDevtbl* dev);
// On the printer route, makes the first overlay the driver's form and a new printer context with it; 0 or -1.
int32_t zqfvd310_ovcso(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev);
// Binds the driver form library's entries unless bound already; 0, or -1 with the code set.
int32_t zqfvd355_csold(ZqErrCtx* ctx, WinDevtbl* dev);
// Creates the hidden window the driver's form dialogs are owned by; 0, or -1 with the system error kept.
int32_t zqfvd_CreateOvlWindow(WinDevtbl* dev, const void* instance);
// The hidden form window's procedure: every message handled by default.
intptr_t zqfvd_OvlWndProc(void* window, uint32_t message, uintptr_t first, intptr_t second);
// In the printer's-own mode, 1 when its overlay must be set or cleared (a clear marked after one of its own), else 0.
int32_t zqfvd_DevOvlPending(Ditbl* ditbl, WinDevtbl* dev);
// Draws the overlay file `file_name` as the page's background through a plug-in of its own; 1, or 0 with the code set.
int32_t zqfvd040_bkovl(Ditbl* ditbl, WinDevtbl* dev, const char* file_name);
// The end of the previous page's overlay, by the mode it was put out in
// (the mode before a change of mode): the kept metafile deleted (mode 0),
// the printer commands' overlay cleared (mode 3, not after a change).
int32_t zqfvd095_ovlend(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev);
}
