// The character layout's calls on the Windows printer device over the
// character control table: the character information of a field and the
// write of its current run.
#pragma once

#include "forms/engine/characters/char_ctl_table.h"
#include "forms/engine/pdf/pdf_text.h"
#include "forms/engine/printer/printer_device.h"

namespace formengine {

int32_t printer_char_info(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const PdfTextField& text, CharCtlTbl* table);
int32_t printer_char_write(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const PdfTextField& text,
                           CharCtlTbl* table);

}  // namespace formengine
