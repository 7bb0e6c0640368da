// The text of the PDF device: the choice of the fonts of a field write,
// their metrics for the character layout, and the write of a placed run
// of the character control table with its text matrix, position and
// colour.
#pragma once

#include "forms/engine/characters/char_ctl_table.h"
#include "forms/engine/pdf/pdf_device.h"

namespace formengine {

// Style bits of a width class (the character layout's).
inline constexpr uint8_t kStyleHalfWidth = 0x01;
inline constexpr uint8_t kStyleSubscript = 0x02;
inline constexpr uint8_t kStyleSuperscript = 0x04;
inline constexpr uint8_t kStyleDoubleWidth = 0x10;
inline constexpr uint8_t kStyleDoubleHeight = 0x20;
// Emphasis bits of a width class, as the device command stream's emphasis
// (code 10) sets them: 1 italic, 2 bold.
inline constexpr uint8_t kEmphasisItalic = 0x01;
inline constexpr uint8_t kEmphasisBold = 0x02;
inline constexpr uint8_t kEmphasisSlant = 0x04;

// What a field write asks of one width class.
struct PdfTextClass {
  uint32_t size;            // 1/10 point
  uint8_t style;            // kStyle*
  uint8_t emphasis;         // kEmphasis*
  uint8_t vertical;         // written vertically
  uint8_t font_kind;        // half-width: 1 extended Gothic, 2 Mincho, 3 Gothic; full-width: 1 Gothic
  uint8_t factor_on;        // explicit enlargement
  uint16_t factor_w;        // percent
  uint16_t factor_h;
};

struct PdfTextField {
  PdfTextClass half;
  PdfTextClass full;
  uint8_t rotation;         // quarter turns 0 to 3
  uint8_t colour;           // index into the session's palette
  uint8_t fixed_pitch;      // 1: proportional faces are used at fixed pitch
  uint8_t centre_vertically;
};

// Chooses the font entries of the write (the names the write gives are
// in the device table's two font-name buffers, half-width first).
void zqpdf_SelectFont(Ditbl* ditbl, PdfDevtbl* device, const PdfTextField& field);
// Writes the chosen fonts' metrics and each character's glyph width (its
// character size on entry) into the table.
void zqpdf_SetFontMetrics(Ditbl* ditbl, PdfDevtbl* device, const PdfTextField& field, CharCtlTbl* table);
// Writes the table's current run; a run longer than one text call holds
// goes out in further calls, each placed after the characters before it.
int32_t zqpdf_write(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device, const CharCtlTbl* table,
                    const PdfTextField& field);

}  // namespace formengine
