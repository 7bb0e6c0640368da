// The session's folder of web external character glyphs: made on first
// use as a folder of its own under the work folder, removed with what it
// holds when the session closes.
#pragma once

#include "forms/engine/session/session_block.h"

namespace formengine {

// The glyph folder, made on first use (mode 0700, a name no other folder
// has); null after its error ("20", "21" or "18" by the file error class,
// detail 0x40B0 for the work folder, 0x40B2 for the folder itself).
const char* zqfchr520_GetGlyphDir(ZqErrCtx* ctx, Ditbl* ditbl);
// Deletes the glyph folder (at close).
void glyph_folder_delete(Ditbl* ditbl);

}  // namespace formengine
