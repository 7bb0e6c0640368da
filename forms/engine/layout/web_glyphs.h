// Web external characters: a field whose characters are printed as glyph
// images that the printer has the session's glyph library make, one PNG
// file per character in the session's glyph folder, named by the
// character's code. The layout keeps one information byte per character
// (1: its glyph file was made), draws the made glyphs in place of the
// characters and removes the field's files after its write.
#pragma once

#include <cstdint>

#include "forms/engine/layout/char_field.h"

namespace formengine {

// The glyph information buffer of a web external character field, of at
// least max(size, 256) bytes, reused while large enough; null after its
// error ("09" 0x00B2 for another field, "21" 0x40B1 without memory).
uint8_t* zqfchr511_GetGlyphInfoAddr(ZqErrCtx* ctx, Ditbl* ditbl, uint8_t web_gaiji, uint32_t size);
// Frees the glyph information buffer.
void free_glyph_info(Ditbl* ditbl);

// The metrics of a web external character field: both width classes take
// the full-width values and one device call per character, and the field
// draws no underline or strike-out. Stream devices cannot print such
// characters: -1 with "9P" 0x0BB1.
int32_t zqfchr005_webgaijiinfo(ZqErrCtx* ctx, Ditbl* ditbl, CharField* field, CharCtlTbl* table);

// Has the printer make the glyph files of the table's characters and fill
// the glyph information buffer; 0 or -1 (the glyphs made so far are kept
// in the buffer for their removal).
int32_t prepare_web_glyphs(ZqErrCtx* ctx, Ditbl* ditbl, CharField* field, CharCtlTbl* table);

// The glyph's name: the code as four upper-case hexadecimal digits (`name`
// of 5 bytes); its file is the name and ".PNG".
void web_glyph_name(const CharField& field, const CharCtlEntry& entry, char* name);
// The path of an entry's glyph file in the glyph folder, into `path` (room
// for kDevicePath bytes); false when there is no folder or it does not fit.
bool web_glyph_file(const Ditbl* ditbl, const CharField& field, const CharCtlEntry& entry, char* path);

// Deletes the glyph files the buffer marks for the table's characters and
// clears their marks; nothing for another field.
void remove_field_glyphs(Ditbl* ditbl, const CharField& field, const CharCtlTbl& table);

}  // namespace formengine
