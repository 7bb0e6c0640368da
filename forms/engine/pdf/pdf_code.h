// The character-code preparations of the PDF device (also the XLSX
// device's): the iconv library with its conversion handles, registered
// with the platform for UCS-2 output, and the host-code library.
#pragma once

#include "forms/engine/pdf/pdf_device.h"

namespace formengine {

// Loads the iconv library and opens the session's handles (not for code kinds 1 and 16); 0 or -1.
int32_t zqpdf_OpenCode(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device);
// Loads and binds the host-code library for host code kinds 3 to 6 (else switches it off); 0 or -1.
int32_t zqpdf_LoadAsp(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device);
// The handles of the session's code kind.
int32_t zqpdf_IconvOpen(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device);
// A form's code change: to host ASCII (4 or 5) the host kana handles are
// closed and the host ASCII handles opened; any other kind keeps them.
int32_t zqpdf_chgiconv(ZqErrCtx* ctx, Ditbl* ditbl, PdfDevtbl* device, uint8_t kind);
// The session's output code is UCS-2 (code kind 16).
bool pdf_unicode_output(const Ditbl* ditbl);
// Closes every conversion handle and unloads the iconv library.
void zqpdf_CloseCode(PdfDevtbl* device);
// Unloads the host-code library.
void zqpdf_FreeAsp(PdfDevtbl* device);

}  // namespace formengine
