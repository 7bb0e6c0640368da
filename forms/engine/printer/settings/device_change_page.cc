// Document page control: before each page the working settings record is
// brought in line with the page; a change, or a printer-resident overlay
// to set or end, changes the device within the job or with a new one as
// "CONTSPOOL" allows; then the origin and the page's overlay entry.
#include "forms/engine/devices/device_dispatch.h"
#include "forms/engine/log_entries/device_entries.h"
#include "forms/engine/printer/settings/device_change.h"
#include "forms/engine/printer/overlays/device_overlay.h"
#include "forms/engine/printer/jobs/cycle_steps.h"
#include "forms/engine/printer/jobs/page_cycle.h"
#include "forms/engine/printer/pages/page_metafiles.h"

namespace formengine {
namespace {

constexpr int32_t kChangedRecordLevel = 2;

int32_t step_failed(ZqErrCtx* ctx, const char* step, int32_t line) {
  cycle_trace(ctx, "zqfpg261_pgdoc", step, line, 0);
  return -1;
}

// The device changed for the page: within the job or by a new one.
int32_t change_device(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, uint32_t changes, int32_t pending) {
  const int32_t way = zqfpg292_chgsel(ctx, ditbl, dev, changes, pending);
  if (way < 0) return step_failed(ctx, "zqfpg292_chgsel", __LINE__);
  if (way == 1 && zqfpg291_chgresetdc(ctx, ditbl, dev) != 0) return step_failed(ctx, "zqfpg291_chgresetdc", __LINE__);
  if (way == 0 && zqfpg290_chgdeldc(ctx, ditbl, dev) != 0) return step_failed(ctx, "zqfpg290_chgdeldc", __LINE__);
  if (changes != 0) ZqLogEnt_Devmode(dev, dev->copies[0].record, kChangedRecordLevel);
  return 0;
}

// The printer's unprintable margin as the page's context has it: the
// overlays, whose positions count from the sheet's corner, are drawn that
// much up and to the left of the context's origin (the printable area's
// corner), and a printer that counts the page's positions from the sheet
// has its origin moved by it (the page set-up).
void take_physical_offset(Ditbl* ditbl, WinDevtbl* dev) {
  int32_t x = 0, y = 0;
  if (dev->printer_dc != nullptr) Zqcdv_GetPhysOffset(ditbl, dev->printer_dc, &x, &y);
}

}  // namespace
}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfpg261_pgdoc(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  const PrinterSettings& settings = settings_of(ditbl);
  // Overlays as the printer's own commands enter before the device changes.
  const bool early_overlay =
      settings.draw_mode != kRoutePageFiles && (settings.dlg_mode & kDialogNoRanges) != 0 && escape_language(ditbl);
  if (early_overlay && zqfvd094_ovlent(ctx, ditbl, dev, 1) != 0) return step_failed(ctx, "zqfvd094_ovlent", __LINE__);
  const bool dialog_settings = (dev->dev_flags & kDevDialogRanges) != 0;
  if ((ditbl->prinf->printer.overlay_flags & kDriverFormSet) != 0 || settings.metadc_display != 0 || dialog_settings) {
    take_physical_offset(ditbl, dev);
    zqfwr_OriginAdjust(ditbl, dev);
    if ((settings.metadc_display != 0 || dialog_settings) && zqfwr055_dspctl(ctx, ditbl, dev) != 0)
      return step_failed(ctx, "zqfwr055_dspctl", __LINE__);
    return 0;
  }
  const uint32_t changes = zqfpg_DevmodeUpdate(ditbl, dev);
  const int32_t pending = zqfvd_DevOvlPending(ditbl, dev);
  // The exit library may ask for a change before every page.
  const bool exit_request = dev->exit_entry != nullptr && settings.exit_change_request == 1;
  if (changes != 0 || pending != 0 || exit_request) {
    if (change_device(ctx, ditbl, dev, changes, pending) != 0) return -1;
  } else if (settings.draw_mode == kRoutePageFiles && next_page_metafile(ctx, ditbl, dev) != 0) {
    return step_failed(ctx, "zqfwr064_opnemf", __LINE__);
  }
  take_physical_offset(ditbl, dev);
  zqfwr_OriginAdjust(ditbl, dev);
  if (!early_overlay && zqfvd094_ovlent(ctx, ditbl, dev, 0) != 0) return step_failed(ctx, "zqfvd094_ovlent", __LINE__);
  return 0;
}
