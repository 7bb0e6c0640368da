// The glyph files of web external characters, written by the session's
// glyph library into the session's glyph folder.
#pragma once

#include <cstdint>

#include "forms/engine/printer/printer_device.h"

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
// 0 when the glyph file is written, or when the library had nothing to
// write; -1 with the session's result code: the library cannot be loaded
// ("9O" 0x02B0) or has no such entry ("9O" 0x02B1), the glyph folder
// cannot be made, or the library refused the glyph (its reason's code; the
// library is then unloaded).
int32_t zqfchr_GetGlyphFile(ZqErrCtx* ctx, formengine::Ditbl* ditbl, formengine::WinDevtbl* dev,
                            const formengine::GlyphCharacter* character);
}
