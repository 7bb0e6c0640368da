// The merged write of a full sheet on the Windows printer device: the
// sheet's page started, the recorded pages played into their cells, the
// page ended; the page files are deleted whatever happened.
#include "forms/engine/merge/merge_state.h"
#include "forms/engine/printer/jobs/page_cycle.h"
#include "forms/engine/printer/printer_device.h"
#include "forms/engine/result/log_glue.h"

using namespace formengine;

extern "C" int32_t zqdmt200_mtwrtmain(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, int32_t force) {
  MergeState& merge = ditbl->merge;
  if (dev == nullptr || merge.name_count == 0) return 0;
  if (force == 0 && merge.name_count < merge.cells) return 0;
  int32_t result = zqfwr031_pgctl(ctx, ditbl, dev);
  if (result == 0) result = zqdmt220_mtwrt(ctx, &merge, dev->draw_dc);
  if (result == 0) result = zqfwr032_pgset(ctx, ditbl, dev);
  zqdmt_mtdel(&merge);
  merge.index = 0;
  ++merge.sheets;
  if (result == 0) return 0;
  ZqLogEnt_CallTrace(ctx->log, "Zqwmtmrg", __LINE__, "zqdmt200_mtwrtmain err rtn", ctx, nullptr, 0);
  return -1;
}
