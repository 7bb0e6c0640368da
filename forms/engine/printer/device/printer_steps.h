// The steps of the Windows printer device's open and close that its files
// share.
#pragma once

#include <cstdint>

#include "forms/engine/printer/device/printer_device.h"

namespace formengine {

// The print dialog before the printer is chosen: 0, or -1 with the device
// allocation given back (a cancel that ends the job).
int32_t dialog_step(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev);
// The settings record a dialog handed over, freed.
void free_dialog_settings(WinDevtbl* dev);
// Unloads the settings-record extension and exit libraries and clears their entries.
void unload_extension_libraries(WinDevtbl* dev);
// Whether a library the settings name may be loaded: a bare name of the
// installation's own libraries (no folder, no drive), never one chosen by a
// printer information read from a URL.
bool installed_library_name(const char* name, uint8_t from_url);
// The glyph library of web external characters, unloaded.
void release_glyph_library(WinDevtbl* dev);
// Closes the conversion handles and unloads iconv, the character information and host-code libraries.
void release_code_libraries(WinDevtbl* dev);
// What the iconv library's open answers for a conversion it cannot make.
inline void* const kNoConversion = reinterpret_cast<void*>(static_cast<intptr_t>(-1));
// One conversion handle of the iconv library (kNoConversion when it cannot
// be made), and one closed (the handle cleared).
void* open_conversion(WinDevtbl* dev, const char* target, const char* source);
// Closes a conversion handle (no call for a null or failed one) and clears it.
void close_conversion(WinDevtbl* dev, void*& handle);
// The settings buffers, the level-2 record and the printer handle.
void release_printer_resources(WinDevtbl* dev);
// The 11 shading brushes: 8 x 8 monochrome patterns, from none to all ink.
int32_t make_brushes(ZqErrCtx* ctx, WinDevtbl* dev);
// Deletes the shading brushes and their pattern bitmaps.
void delete_brushes(WinDevtbl* dev);
// Frees the device's work area (nothing for null).
void free_device(WinDevtbl* dev);
// Gives back all that a failed open made: brushes, libraries, contexts, metafiles, settings, the work area.
void release_failed_open(Ditbl* ditbl, WinDevtbl* dev);
// The warning of a named printer that could not be opened, in the event
// log, the context's own result left as it was.
void warn_default_printer(ZqErrCtx* ctx);

}  // namespace formengine

extern "C" {
// The session's current form settings (orientation, paper, copies, source,
// or the explicit bin and paper) applied to `mode` with the printer's
// capabilities `map`; the change bits.
uint32_t zqfpg_ApplyForm(formengine::Ditbl* ditbl, formengine::WinDevtbl* dev, printplatform::DevMode* mode,
                         formengine::CapabilityMap* map);
}
