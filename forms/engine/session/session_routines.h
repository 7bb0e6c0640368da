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
int32_t zqcrd000_read(ZqErrCtx* ctx, formengine::Zelct* session, forms::ZelpCtlRec* ctlrec, void* data);
int32_t zqcwr000_write(ZqErrCtx* ctx, formengine::Zelct* session, forms::ZelpCtlRec* ctlrec, void* data);
int32_t zqclb001_pgwrt(ZqErrCtx* ctx, formengine::Zelct* session, forms::ZelpCtlRec* ctlrec, const uint8_t* request);
int32_t zqclb002_ovchg(ZqErrCtx* ctx, formengine::Zelct* session, forms::ZelpCtlRec* ctlrec, const uint8_t* request);
int32_t zqclb003_lnwrt(ZqErrCtx* ctx, formengine::Zelct* session, forms::ZelpCtlRec* ctlrec, void* line);
}
