// The fallback chains that choose the face a run of characters is drawn in
// on the Windows printer device: each step asks the font creation for one
// face of the current request and the chain ends at the first one made.
#pragma once

#include <cstdint>

#include "forms/engine/printer/text/char_run.h"
#include "forms/engine/printer/fonts/printer_fonts.h"

namespace formengine {

// One step: true when the face was created and selected. An empty face is
// never found. A drawing request that carries no face of its own takes
// the step's face.
bool try_face(Ditbl* ditbl, WinDevtbl* dev, const char* face, FontRequest* request);
// The font-state bit a device font leaves when the face was not completed.
void mark_device_font(WinDevtbl* dev);
// The face the enumeration or a fallback settled on, remembered for later
// searches.
void remember_fallback(WinDevtbl* dev, const char* face);
// The system font's face selected: 0, or -1 with the status "9J" 688, 689
// or 690.
int32_t select_system_font(Ditbl* ditbl, WinDevtbl* dev, FontRequest* request);
// The chains' faces the session has not set, from the printer information
// and the page's faces (at the device open).
void take_chain_faces(Ditbl* ditbl);

}  // namespace formengine

extern "C" {
// Selects the single-byte font: the field's face, OCR-B or Gothic by kind, the default, then Mincho; 0 or -1.
int32_t zqfwr355_slakft(Ditbl* ditbl, WinDevtbl* dev, const ZqCharRun* run, FontRequest* request);
// Selects the double-byte font: a plane's own face, the field's, Gothic, the default, then Mincho; 0 or -1.
int32_t zqfwr356_sljpft(Ditbl* ditbl, WinDevtbl* dev, const ZqCharRun* run, FontRequest* request);
// The Gothic chain: the session's Gothic face, a device Gothic font, the edition's Gothic face; 0 or -1.
int32_t zqfwr351_Gothic(Ditbl* ditbl, WinDevtbl* dev, FontRequest* request);
// The Mincho chain: own and default faces, a device font, the edition's Mincho, the system font; 0 or -1.
int32_t zqfwr352_Mincho(Ditbl* ditbl, WinDevtbl* dev, FontRequest* request);
// Selects the maker's special face of the current extra plane (an "@" form when drawn across); 0 or -1.
int32_t zqfwr350_YmkFont(Ditbl* ditbl, WinDevtbl* dev, const ZqCharRun* run, FontRequest* request);
// Creates and selects the special face `face` for the request; 0, or -1 traced.
int32_t zqfwr_CrtYmkFont(Ditbl* ditbl, WinDevtbl* dev, const char* face, FontRequest* request);
// `family` 1 Mincho (from the Mincho chain), 2 Gothic.
int32_t zqfwr358_devft(Ditbl* ditbl, WinDevtbl* dev, FontRequest* request, int32_t family);
// Selects the page's default font (Mincho chain, last resort); 0, or -1 with no status left.
int32_t zqfwr_SetDefaultFont(Ditbl* ditbl, WinDevtbl* dev);
// Empties the asked and the last tried face names kept for the font error's text.
void zqfwr_ClearFontNames(WinDevtbl* dev);
// For a font status ("9J"), writes the face asked for and the face selected into the context's message.
void zqfwr_SetFontErrText(ZqErrCtx* ctx, WinDevtbl* dev);
}
