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
int32_t printer_char_info(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const PdfTextField& text, CharCtlTbl* table);
int32_t printer_char_write(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const PdfTextField& text,
                           CharCtlTbl* table);

}  // namespace formengine
