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
int32_t zqfwr355_slakft(Ditbl* ditbl, WinDevtbl* dev, const ZqCharRun* run, FontRequest* request);
int32_t zqfwr356_sljpft(Ditbl* ditbl, WinDevtbl* dev, const ZqCharRun* run, FontRequest* request);
int32_t zqfwr351_Gothic(Ditbl* ditbl, WinDevtbl* dev, FontRequest* request);
int32_t zqfwr352_Mincho(Ditbl* ditbl, WinDevtbl* dev, FontRequest* request);
int32_t zqfwr350_YmkFont(Ditbl* ditbl, WinDevtbl* dev, const ZqCharRun* run, FontRequest* request);
int32_t zqfwr_CrtYmkFont(Ditbl* ditbl, WinDevtbl* dev, const char* face, FontRequest* request);
// `family` 1 Mincho (from the Mincho chain), 2 Gothic.
int32_t zqfwr358_devft(Ditbl* ditbl, WinDevtbl* dev, FontRequest* request, int32_t family);
int32_t zqfwr_SetDefaultFont(Ditbl* ditbl, WinDevtbl* dev);
void zqfwr_ClearFontNames(WinDevtbl* dev);
void zqfwr_SetFontErrText(ZqErrCtx* ctx, WinDevtbl* dev);
}
