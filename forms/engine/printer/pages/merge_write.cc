// The merged write of a full sheet on the Windows printer device: the
// sheet's page started on the printer with the settings of its first page,
// its fixed images drawn, the recorded pages played into their cells, the
// page ended; the page files are deleted whatever happened. The end of a
// merging job writes the sheet that is not full yet, unless the job was
// cancelled.
#include "forms/engine/merge/merge_state.h"
#include "forms/engine/printer/jobs/page_cycle.h"
#include "forms/engine/printer/media/media_routes.h"
#include "forms/engine/printer/pages/page_metafiles.h"
#include "forms/engine/printer/device/printer_calls.h"
#include "forms/engine/printer/device/printer_device.h"
#include "forms/engine/result/log_glue.h"

namespace formengine {
namespace {

// The sheet is a page of the printer: while it is written the page control
// and the page set draw on the printer's context, whatever the route the
// job's pages are recorded on.
class PrinterRouteForSheet {
 public:
  explicit PrinterRouteForSheet(Ditbl* ditbl) : settings_(settings_of(ditbl)), route_(settings_.draw_mode) {
    settings_.draw_mode = kRoutePrinter;
  }
  ~PrinterRouteForSheet() { settings_.draw_mode = route_; }
  PrinterRouteForSheet(const PrinterRouteForSheet&) = delete;
  PrinterRouteForSheet& operator=(const PrinterRouteForSheet&) = delete;

 private:
  PrinterSettings& settings_;
  uint8_t route_;
};

}  // namespace
}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqdmt200_mtwrtmain(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, int32_t force) {
  MergeState& merge = ditbl->merge;
  if (dev == nullptr || merge.name_count == 0) return 0;
  if (force == 0 && merge.sheet_end == 0 && merge.name_count < merge.cells) return 0;
  zqdmt_MrgWriteSet(ditbl);
  if (merge.sheet_settings != nullptr && merge.active != 0) ditbl->device.page = *merge.sheet_settings;
  int32_t result = 0;
  {
    const PrinterRouteForSheet route(ditbl);
    result = zqfwr031_pgctl(ctx, ditbl, dev);
    // The sheet's fixed images lie under its pages.
    if (result == 0 && ditbl->device.fixed_image_count != 0) result = draw_fixed_images(ctx, ditbl, dev);
    if (result == 0) result = zqdmt220_mtwrt(ctx, &merge, dev->draw_dc);
    if (result == 0) result = zqfwr032_pgset(ctx, ditbl, dev);
  }
  zqdmt_mtdel(&merge);
  merge.index = 0;
  ++merge.sheets;
  if (result == 0) return 0;
  ZqLogEnt_CallTrace(ctx->log, "Zqwmtmrg", __LINE__, "zqdmt200_mtwrtmain err rtn", ctx, nullptr, 0);
  return -1;
}

extern "C" int32_t zqdmt_MergeFinish(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  MergeState& merge = ditbl->merge;
  if (dev == nullptr || merge.active == 0 || settings_of(ditbl).draw_mode != kRouteMerge) return 0;
  int32_t result = 0;
  // A page still being recorded is one of the sheet's; a cancelled job
  // prints no further sheet.
  if (zqfwr066_clsemf(ctx, ditbl, dev, 1) == 0) result = -1;
  const bool cancelled = (ditbl->flags & kOptionSessionCancelled) != 0 || dev->user_cancel != 0;
  if (result == 0 && !cancelled && zqdmt200_mtwrtmain(ctx, ditbl, dev, 1) != 0) result = -1;
  zqdmt_mtdel(&merge);
  // The sheets were printed in a document of the printer's context: its
  // end is the printer route's.
  settings_of(ditbl).draw_mode = kRoutePrinter;
  dev->draw_dc = dev->printer_dc;
  return result;
}

extern "C" int32_t zqdmt_MrgWriteSet(Ditbl* ditbl) {
  MergeState& merge = ditbl->merge;
  if (merge.sheet_settings == nullptr || merge.sheet_width <= 0 || merge.sheet_length <= 0) return 0;
  PageSettings& sheet = *merge.sheet_settings;
  const bool side_by_side = (merge.flags & kMergeTwoUp) != 0 && (merge.flags & kMergeDownColumns) != 0;
  sheet.print_format = (merge.flags & kMergeLandscape) != 0 || side_by_side ? 2 : 1;
  sheet.page_width = static_cast<uint32_t>(merge.sheet_width + kMergeMargin);
  sheet.page_length = static_cast<uint32_t>(merge.sheet_length + kMergeMargin);
  return 0;
}

extern "C" int32_t zqdmt231_mtpgskp(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  MergeState& merge = ditbl->merge;
  if (dev == nullptr || merge.active == 0) return 0;
  int32_t result = 0;
  // The page being recorded is one of the sheet's.
  if ((dev->dev_flags & kDevPageMetafile) != 0 && zqfwr032_pgset(ctx, ditbl, dev) != 0) result = -1;
  if (result == 0 && zqdmt200_mtwrtmain(ctx, ditbl, dev, 1) != 0) result = -1;
  merge.index = 0;
  merge.remaining = 0;
  if (ditbl->session != nullptr) ditbl->session->page_started = 1;
  ++ditbl->page_counter;
  if (result == 0) return 0;
  ZqLogEnt_CallTrace(ctx->log, "Zqwmtmrg", __LINE__, "zqdmt231_mtpgskp err rtn", ctx, nullptr, 0);
  return -1;
}
