// The request the printer device hands the session's glyph library for a
// web external character: the library writes the character's glyph as a
// PNG file named after the glyph into the session's glyph folder. The
// layout is shared with the library, which is built apart from the engine.
#pragma once

#include <cstdint>

namespace formengine {

inline constexpr uint32_t kGlyphRequestVersion = 1;
inline constexpr uint32_t kGlyphKindPng = 2;

// How the glyph is to be drawn: the device's horizontal resolution (dots
// per inch), the character's height in twips, its colour (0x00BBGGRR) and
// three bytes of 255 (the background, white).
struct GlyphFont {
  int32_t resolution;
  int32_t height;
  uint32_t colour;
  uint8_t background[3];
  uint8_t reserved[25];
};
static_assert(sizeof(GlyphFont) == 40);

// The library's answer: a non-zero result is success; on a zero result
// `reason` tells why (1 bad request, 2 no such glyph, 3 the glyph cannot be
// drawn, 4 the library cannot start, 5 the file cannot be written, 6 and 7
// nothing to write, 8 out of memory, 9 the library's own failure); a
// `warning` may come with either.
struct GlyphRequest {
  uint32_t version;
  uint32_t kind;
  const char* folder;
  const char* name;
  uint32_t code;
  uint32_t glyph_reference;
  const GlyphFont* font;
  uint32_t reason;
  uint32_t warning;
  uint8_t reserved[16];
};
static_assert(sizeof(GlyphRequest) == 64);

using GlyphEntry = int32_t (*)(GlyphRequest* request);

}  // namespace formengine
