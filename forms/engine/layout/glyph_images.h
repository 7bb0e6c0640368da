// Characters drawn as images through the device's vector-data routines, in
// their cells: a user-defined character (its code has its bit in the
// session's bitmap) from its bitmap file in the external character folder
// ("F040.BMP", "VF040.BMP" for a character turned by 90 degrees), a web
// external character from the PNG file the printer made for it in the
// session's glyph folder ("4E9C.PNG").
#pragma once

#include <cstdint>

#include "forms/engine/layout/char_field.h"

namespace formengine {

// The request of an image drawn into a rectangle (1/7200 inch, less the
// page origin): "A" a user-defined character, "a" a web external one.
struct GlyphImageDraw {
  char letter;
  const char* file;
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

// The bitmap file of a two-byte code in the glyph folder, into `path`
// (room for kDevicePath bytes); false when it does not fit.
bool glyph_image_file(const Ditbl* ditbl, const CharField& field, uint32_t code, char* path);

// Draws the table's current entry (`run_start`) as its image at the x of
// `cur_x` and advances `cur_x` past it. A turned field, and a web external
// character without its glyph file, draw nothing but still advance. 0, or -1 when the image cannot be read or drawn.
int32_t zqfchr400_GaijiBitMap(ZqErrCtx* ctx, Ditbl* ditbl, CharField* field, CharCtlTbl* table, uint32_t code);

}  // namespace formengine
