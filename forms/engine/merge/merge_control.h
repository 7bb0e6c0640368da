// The engine's merge control steps: each goes to the Windows printer
// device's merging and returns its result; on a stream device each returns
// 0 and does nothing.
#pragma once

#include <cstdint>

#include "forms/engine/session/session_block.h"

extern "C" {
// The merge set-up of the page: whether its pages are recorded for a merged sheet.
int32_t zqcmt100_mtsetmain(ZqErrCtx* ctx, formengine::Ditbl* ditbl, void* work);
// Whether merging applies to the form: 1, 0 not, -1 error.
int32_t zqcmt101_mtptnchk(ZqErrCtx* ctx, formengine::Ditbl* ditbl, void* work);
// Makes the work block of the layout's cells.
int32_t zqcmt110_mtsetmrg(ZqErrCtx* ctx, formengine::Ditbl* ditbl, void* work);
// The printable area of the sheet's paper.
int32_t Zqcmt_MrgPaperArea(ZqErrCtx* ctx, formengine::Ditbl* ditbl, void* work);
// The area of the form's page.
int32_t Zqcmt_MrgFormArea(ZqErrCtx* ctx, formengine::Ditbl* ditbl, void* work);
// The scale of the pages in their cells: six values and a result block.
int32_t Zqcmt_MrgScale(ZqErrCtx* ctx, formengine::Ditbl* ditbl, void* work, const int32_t* values, void* result);
// Lays out the cells of the pages on the sheet.
int32_t Zqcmt_MrgLayout(ZqErrCtx* ctx, formengine::Ditbl* ditbl, void* work);
// Writes the merged sheet when it is full.
int32_t zqcmt200_mtwrtmain(ZqErrCtx* ctx, formengine::Ditbl* ditbl, void* work);
// Sets the sheet's orientation and paper size before a merged write.
int32_t Zqcmt_MrgWriteSet(ZqErrCtx* ctx, formengine::Ditbl* ditbl, void* work);
// Plays the recorded pages into their cells, the page files deleted after.
int32_t zqcmt220_mtwrt(ZqErrCtx* ctx, formengine::Ditbl* ditbl, void* work);
// A recorded page's write with its flags; the printer family does nothing for it (0).
int32_t zqcmt221_mtprtwrt(ZqErrCtx* ctx, formengine::Ditbl* ditbl, void* work, const void* page, int32_t flags);
// Deletes every recorded page file.
int32_t zqcmt230_mtdel(ZqErrCtx* ctx, formengine::Ditbl* ditbl, void* work);
// A page skip while merging: the sheet written as it is.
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
