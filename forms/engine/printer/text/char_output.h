// Measuring and drawing the characters of a field on the Windows printer
// device: the character boxes, the font facts of each width class, the
// advance widths, and the runs drawn with their advance arrays, origins and
// alignments, the plane characters in their planes' fonts and single
// characters in their JIS90 or JIS2004 glyph forms. Positions handed to the
// device context are the engine's (1/7200 inch) divided by 5; widths it
// answers are multiplied by 5.
#pragma once

#include <cstdint>

#include "forms/engine/printer/text/char_run.h"
#include "forms/engine/printer/fonts/printer_fonts.h"

namespace formengine {

// Text alignments of the device context.
inline constexpr uint32_t kAlignTopLeft = 0;
inline constexpr uint32_t kAlignTopRight = 2;
inline constexpr uint32_t kAlignBottomLeft = 8;
inline constexpr uint32_t kAlignBottomRight = 10;

// The advances of `count` characters of one pitch in whole device units,
// no fifth lost; the array ends with 0 (count + 1 values).
void zqfwr_SetPitchDx(int32_t pitch, int32_t count, int32_t* advances);
// The advances of the run's double-byte characters: each width less the
// next character's leading reduction, one carry shared; ends with 0. Adds
// every advance times 5 to the run's drawn total.
void zqfwr_SetReducedDx(ZqCharRun* run, int32_t count, int32_t* advances);
// The origin of a run drawn with box height `h` and the alignment it is
// drawn with, set in the device context.
void zqfwr_SetTextOrigin(Ditbl* ditbl, WinDevtbl* dev, const ZqCharRun* run, const CharAttrSet& attr, int32_t h,
                         int32_t* x, int32_t* y);
// The request of a width class's attribute set.
FontRequest font_request(const CharAttrSet& attr, int32_t nominal_width, uint8_t char_kind);

}  // namespace formengine

extern "C" {
// Draws the run's characters from `first` for `count` in the current colour, single- or double-byte; 0 or -1.
int32_t zqfwr_CharWrite(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, ZqCharRun* run);
// Measures the run's single-byte characters in their font: each width times 5, marked measured; 0 or -1.
int32_t zqfwr_SetAnkCharInfo(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, ZqCharRun* run);
// Measures the run's double-byte characters plane by plane, each in its plane's font, widths times 5; 0 or -1.
int32_t zqfwr_SetJpnCharInfo(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, ZqCharRun* run);
// Sets the run's box (pitch, width, height) of `char_class` from the set's size, size flags, scales and turn.
void zqfwr_CalcCharBox(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, ZqCharRun* run, const formengine::CharAttrSet* attr,
                       int32_t char_class);
// Loads usp10.dll and binds its entries into the device; 0, or -1 with it unloaded again.
int32_t zqfwr_uspload(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev);
// Unloads usp10.dll and clears its entries in the device.
void zqfwr_uspfree(WinDevtbl* dev);
// Selects the single-byte measuring font and keeps its facts in the run's single-byte font block; 0 or -1.
int32_t zqfwr_AnkCharInfo(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, ZqCharRun* run);
// Selects the double-byte measuring font: its facts into the run's block, or (`mode` 2) its descent only; 0 or -1.
int32_t zqfwr_JpnCharInfo(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, ZqCharRun* run, int32_t mode);
// Draws single-byte `text` at the run's origin in its font, a fixed pitch by an advance array; 0 or -1.
int32_t zqfwr_Ank(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, ZqCharRun* run, const char* text, int32_t length);
// Draws double-byte `text` in the plane's font (pitch, reduced advances or glyph forms), 4-byte codes apart; 0/-1.
int32_t zqfwr_Jpn(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, ZqCharRun* run, const char* text, int32_t length,
                  int32_t mode);
// Draws 4-byte codes: the plane from the first, each code's last two bytes in that plane's font; 0 or -1.
int32_t zqfwr_ExSjis(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, ZqCharRun* run, const char* text, int32_t length);
// 1 not applicable, 0 drawn, -1 failed.
int32_t zqfwr_JisGlyphTextOut(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const char* text, int32_t length, int32_t x,
                              int32_t y, uint32_t options);
}
