// The engine's merge control steps: each goes to the Windows printer
// device's merging and returns its result; on a stream device each returns
// 0 and does nothing.
#pragma once

#include <cstdint>

#include "forms/engine/session/session_block.h"

extern "C" {
int32_t zqcmt100_mtsetmain(ZqErrCtx* ctx, formengine::Ditbl* ditbl, void* work);
int32_t zqcmt101_mtptnchk(ZqErrCtx* ctx, formengine::Ditbl* ditbl, void* work);
int32_t zqcmt110_mtsetmrg(ZqErrCtx* ctx, formengine::Ditbl* ditbl, void* work);
int32_t Zqcmt_MrgPaperArea(ZqErrCtx* ctx, formengine::Ditbl* ditbl, void* work);
int32_t Zqcmt_MrgFormArea(ZqErrCtx* ctx, formengine::Ditbl* ditbl, void* work);
// Six values and a result block.
int32_t Zqcmt_MrgScale(ZqErrCtx* ctx, formengine::Ditbl* ditbl, void* work, const int32_t* values, void* result);
int32_t Zqcmt_MrgLayout(ZqErrCtx* ctx, formengine::Ditbl* ditbl, void* work);
int32_t zqcmt200_mtwrtmain(ZqErrCtx* ctx, formengine::Ditbl* ditbl, void* work);
int32_t Zqcmt_MrgWriteSet(ZqErrCtx* ctx, formengine::Ditbl* ditbl, void* work);
int32_t zqcmt220_mtwrt(ZqErrCtx* ctx, formengine::Ditbl* ditbl, void* work);
int32_t zqcmt221_mtprtwrt(ZqErrCtx* ctx, formengine::Ditbl* ditbl, void* work, const void* page, int32_t flags);
int32_t zqcmt230_mtdel(ZqErrCtx* ctx, formengine::Ditbl* ditbl, void* work);
int32_t zqcmt231_mtpgskp(ZqErrCtx* ctx, formengine::Ditbl* ditbl, void* work);
}

namespace formengine {

// The end of merging at the session's close: a page still in progress
// ends as a page skip while merging, which writes the sheet as it is; after
// a finished page the sheet not yet full is written. A cancelled job writes
// nothing. The page still recorded is closed and every page file deleted,
// also after a failure. 0, or -1 with the error in the context.
int32_t end_merging(ZqErrCtx* ctx, Zelct* session);

}  // namespace formengine
