// The font table of the PDF device: every face the library offers, in
// four styles, with the metrics of a 1050-unit em, and the default faces
// of the eight roles.
#pragma once

#include "forms/engine/pdf/pdf_device.h"

namespace formengine {

// Asks the library for its faces in four styles, fills the font table and chooses the roles; 0 or -1.
int32_t zqpdf_InitFontTbl(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device);
// Frees the font table and its side table.
void zqpdf_ReleaseFonts(PdfDevtbl* device);

}  // namespace formengine
