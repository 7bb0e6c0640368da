// The glyph files of web external characters, written by the session's
// glyph library into the session's glyph folder.
#pragma once

#include <cstdint>

#include "forms/engine/layout/char_field.h"
#include "forms/engine/printer/device/printer_device.h"

namespace formengine {

// The character whose glyph is asked for: the glyph's name (the file is
// this name and ".PNG"), the character's code and glyph reference from the
// character layer, and its height in twips.
struct GlyphCharacter {
  const char* name;
  uint32_t code;
  uint32_t glyph_reference;
  int32_t height;
};

}  // namespace formengine

extern "C" {
// 1 when the glyph file is written, 0 when the library had nothing to
// write; -1 with the session's result code: the library cannot be loaded
// ("9O" 0x02B0) or has no such entry ("9O" 0x02B1), the glyph folder
// cannot be made, or the library refused the glyph (its reason's code; the
// library is then unloaded).
int32_t zqfchr_GetGlyphFile(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::WinDevtbl* dev,
                            const formengine::GlyphCharacter* character);
}

namespace formengine {

// The glyph files of the web external characters of a field (the table
// the layout built; `colour` the field's colour index), one library call
// per character: the field's glyph information byte of a character is 1
// when its file was made. 0, or -1 at the first refusal.
int32_t make_field_glyphs(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const CharField& field, CharCtlTbl* table);

}  // namespace formengine
