// The end of merging when the session closes.
#include "forms/engine/devices/device_dispatch.h"
#include "forms/engine/merge/merge_control.h"
#include "forms/engine/merge/merge_state.h"

namespace formengine {

int32_t end_merging(ZqErrCtx* ctx, Zelct* session) {
  Ditbl* ditbl = session->ditbl;
  MergeState& merge = ditbl->merge;
  if (session->pages.merging == 0 && merge.name_count == 0) return 0;
  void* work = session->device_work;
  const bool cancelled = session->cancelled != 0 || (ditbl->flags & kDitblCancel) != 0;
  // The job's end ends the sheet being filled: it is written as it is.
  merge.sheet_end = 1;
  if (!cancelled && session->page_started == 0 && merge.name_count != 0)
    return zqcmt231_mtpgskp(ctx, ditbl, work) < 0 ? -1 : 0;
  int32_t result = 0;
  if (!cancelled && zqcmt200_mtwrtmain(ctx, ditbl, work) < 0) result = -1;
  // A cancelled job's pages and what a failed write left are deleted, the
  // page still being recorded closed first.
  if (zqfmt001_deltmpf(ctx, ditbl, work, 1) < 0) result = -1;
  return result;
}

}  // namespace formengine
