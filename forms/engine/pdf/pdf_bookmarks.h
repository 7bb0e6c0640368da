// Bookmarks on the PDF device: the bookmark a control write left waiting
// in DITBL becomes an outline entry of the page of the next output.
#pragma once

#include "forms/engine/pdf/pdf_device.h"

namespace formengine {

// Writes the waiting bookmark; a record of more than one bookmark or a
// cut text is refused ("9S" 0x3EB0). The record is cleared either way.
int32_t zqpdf_setbookmark(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device, BookmarkRecord* bookmark);
// The waiting bookmark, when a page is open.
int32_t pdf_take_bookmark(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device);

}  // namespace formengine
