// The lines of a rectangle field, shared by its layout and its reduction
// trials.
#pragma once

#include "forms/engine/layout/char_field.h"

namespace formengine {

// The rectangle's text area: where its lines start, their width and how
// many there are (none when the pitch is 0 or the margins leave no room).
struct RectLines {
  int32_t left;
  int32_t top;
  uint32_t avail;
  uint32_t lines;
};

// The text area of a rectangle field at the table's origin, inside the field's margins.
RectLines rect_geometry(const Ditbl* ditbl, const CharField& field, const CharCtlTbl& table);
// Lays the text out line by line from its first character (the measuring
// pass): the characters placed; *used the lines used. An undecided
// device-dot correction becomes 1 as soon as a line needs it.
uint32_t lay_lines(ZqErrCtx* ctx, Ditbl* ditbl, const CharField& field, CharCtlTbl* table, const RectLines& r,
                   uint32_t* used);
// The reduction trials of a text that does not fit: pitches first, then
// the size. `dot_mode` is the correction mode the field had before them.
int32_t zqfchr800_rectRdct(ZqErrCtx* ctx, Ditbl* ditbl, CharField* field, CharCtlTbl* table, uint8_t dot_mode);

}  // namespace formengine
