// The merge set-up of each page on the Windows printer device: when the
// form's pages merge, the page files and cells are made ready, the
// printer's pages are recorded into the page files from then on, and the
// sheet keeps the settings of its first page.
#include "forms/engine/merge/merge_settings.h"
#include "forms/engine/merge/merge_state.h"
#include "forms/engine/printer/jobs/page_cycle.h"
#include "forms/engine/printer/device/printer_device.h"

namespace formengine {
namespace {

constexpr uint16_t kDefaultPaper = 4;   // A4 when the printer names no paper of the table

// The sheet is the printer's paper unless a size was given.
void take_sheet_size(Ditbl* ditbl, MergeState& m) {
  if (m.sheet_width > 0 && m.sheet_length > 0) return;
  const PageSettings& page = ditbl->device.page;
  int32_t length = 0;
  int32_t width = 0;
  const int32_t landscape = (m.flags & kMergeLandscape) != 0 ? 1 : 0;
  Zqcmt_GetPaperSize(landscape, page.paper_size, &length, &width);
  if (length <= 0 || width <= 0) Zqcmt_GetPaperSize(landscape, kDefaultPaper, &length, &width);
  m.sheet_width = width - kMergeMargin;
  m.sheet_length = length - kMergeMargin;
}

}  // namespace
}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqdmt_MergeSetup(ZqErrCtx* ctx, Ditbl* ditbl) {
  MergeState& m = ditbl->merge;
  take_page_merge_form(ditbl);
  const int32_t applies = zqdmt101_mtptnchk(ctx, &m, &ditbl->merge_form);
  if (applies != 1) return applies;
  take_sheet_size(ditbl, m);
  if (zqdmt110_mtsetmrg(ctx, &m, &ditbl->merge_form) != 0) return -1;
  // The first page of a sheet gives the sheet its settings.
  if (m.name_count == 0 && m.sheet_settings != nullptr) *m.sheet_settings = ditbl->device.page;
  m.active = 1;
  ditbl->printer.draw_mode = kRouteMerge;
  return 1;
}
