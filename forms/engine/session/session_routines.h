// The routines behind the session entries: read, write, page control,
// overlay change and line write of an entered session.
#pragma once

#include <cstdint>

#include "forms/engine/session/session_block.h"

namespace formengine {

// The advancing word of an "FW" or "PW" write into the session's advancing
// mode, count and code; 0, or -1 with "26" in the context.
int32_t take_advancing_word(ZqErrCtx* ctx, Zelct* session, uint8_t kind, const uint8_t* word);
// The result fields of the control record: line plus one, page and long
// page (plus one when asked), block and last block, line position; all
// zero for the SIA stream printer.
void store_position(forms::ZelpCtlRec* ctlrec, const Zelct* session, bool page_plus_one, uint32_t line_position);

}  // namespace formengine

extern "C" {
// Changes to the control record's form and reads its named input record's field from the device; 0 or -1.
int32_t zqcrd000_read(ZqErrCtx* ctx, formengine::Zelct* session, forms::ZelpCtlRec* ctlrec, void* data);
// Writes the caller's record by the control record's write kind, then stores the position; 0 or -1.
int32_t zqcwr000_write(ZqErrCtx* ctx, formengine::Zelct* session, forms::ZelpCtlRec* ctlrec, void* data);
// Keeps a page control request's settings and changes or clears the form, skipping the page; 0 or -1.
int32_t zqclb001_pgwrt(ZqErrCtx* ctx, formengine::Zelct* session, forms::ZelpCtlRec* ctlrec, const uint8_t* request);
// Stores the request's overlay names (16 at most) after ending a page with output on it; 0 or -1.
int32_t zqclb002_ovchg(ZqErrCtx* ctx, formengine::Zelct* session, forms::ZelpCtlRec* ctlrec, const uint8_t* request);
// Hands one line of data to line write sequencing (refused for XLSX output); 0 or -1.
int32_t zqclb003_lnwrt(ZqErrCtx* ctx, formengine::Zelct* session, forms::ZelpCtlRec* ctlrec, void* line);
}
