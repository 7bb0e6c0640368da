// The character layout's calls on the Windows printer device over the
// character control table: the character information of a field and the
// write of its current run.
#pragma once

#include "forms/engine/characters/char_ctl_table.h"
#include "forms/engine/pdf/pdf_text.h"
#include "forms/engine/printer/device/printer_device.h"

namespace formengine {

// Measures the characters of a field taken into the device's run: its
// boxes, then each width class in its font (none for characters turned a
// quarter); a class the field lacks takes the other's font facts.
int32_t measure_field(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, ZqCharRun* run);
// Measures a field into the device's run and puts its widths and font facts into `table`; 0 or -1.
int32_t printer_char_info(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const PdfTextField& text, CharCtlTbl* table);
// Draws the table's current run of a field, its boxes made again unless it is the field measured; 0 or -1.
int32_t printer_char_write(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const PdfTextField& text,
                           CharCtlTbl* table);

}  // namespace formengine
