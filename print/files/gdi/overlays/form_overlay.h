// Form overlays of GDI print files: the plug-in route (an overlay plug-in
// bound through backdroploader draws the overlay on the page, or turns it
// into printer commands sent through the pass-through escape) and the route
// of the overlay print library (PRINTMONITOR), which prints the overlay
// file itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "print/files/gdi/gdi_file_state.h"

struct OverlayPluginHandle;
struct OverlayWorkArea;

namespace printfiles {

// The plug-in's file name; the registry letter takes the place of its eighth
// character. Letter F loads this system's printer-command plug-in (the name
// pair "backdrpG.dll", "backdrpF.dll"); every other letter the plug-in of
// this name.
inline constexpr const char* kOverlayPluginName = "backdroG.dll";
inline constexpr const char* kCommandPluginName = "backdrpG.dll";
// The registry key whose value named after the printer holds its letter.
inline constexpr const char* kPrinterModeKey = "Software\\Karnell\\COBOL\\RTS_ENVIRONMENT\\PRINTER_MODE";

// The plug-in route (print_page_overlay, declared with the WRITE path):
// 0, or 97 (overlay name, folder or file unusable), 98 (no memory, work
// areas refused), 99 (the plug-in or the printer refused the output), 100
// (the plug-in does not load).

// The letter of a printer: the first byte of its PRINTER_MODE value; "G"
// when the key or the value is missing, or the byte is no capital letter.
char printer_mode_letter(const char* printer_name);

// The overlay file name of a route: folder, type prefix, name and suffix.
// Empty when a part cannot be used (a folder too long, a name holding a
// path separator, "..", or NUL), which the callers answer with 97.
enum class OverlayRoute { kPlugin, kLibrary };
std::string overlay_file_name(PCB* pcb, GdiFileState* state, OverlayRoute route, std::string_view name);
// The name of a group member (8 bytes, NULs removed at the end) after the
// folder of `file_name`, with the file's suffix; empty when unusable.
std::string member_file_name(const GdiFileState* state, std::string_view file_name, const char* member);

// The printer command table: its count, then the kind-1 areas, each a
// 16-bit length word and 65,504 bytes of commands.
struct PrinterCommandTable {
  uint32_t count;
  uint8_t* areas[1];                    // `count` of them
};

// Hands a block (its 16-bit length word and the bytes behind it) to the
// printer through the pass-through escape: `size` when sent, 0 when not
// (no device context or document, or the job refused it; the system error
// is set).
int32_t pass_through(GdiFileState* state, const uint8_t* block, uint32_t size);
// Area 1 of the command table, which every single command uses.
uint8_t* first_area(const GdiFileState* state);
// Sends area 1 when its length word is not 0: 0, or 99 (a length beyond the
// area is refused, nothing of it sent).
int32_t send_first_area(GdiFileState* state);

// The route of the overlay print library for an accepted "I1" or "S1"
// control record: 0, or 97.
int32_t apply_overlay_library(PROGRAM_CONTROL_AREA* area, std::string_view record, GdiFileState* state,
                              PrinterSettings* saved);

// At CLOSE, after the last page: the plug-in's closing printer commands
// (letters other than "G"). Nothing is sent without a device context.
void end_overlay_output(GdiFileState* state);
// At the first page of a restarted document: the closing commands an
// overlay printed through the plug-in left owing, then the mark cleared.
// 0, or 99 (the printer refused a command).
int32_t send_owed_overlay_commands(GdiFileState* state);
// Unloads the plug-in and frees its handle, work areas, the command table,
// the kind-1 chain and the overlay data buffer.
void release_overlay_blocks(RCB* rcb, GdiFileState* state);

}  // namespace printfiles
