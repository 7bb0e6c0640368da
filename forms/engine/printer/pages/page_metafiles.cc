// The page metafile of the recording routes: made at page control with its
// frame and name, closed at page set (the file stays), and the display
// control that ends one page's metafile and begins the next.
#include "forms/engine/printer/overlays/device_overlay.h"
#include "forms/engine/printer/pages/page_metafiles.h"

#include "forms/engine/merge/merge_state.h"

#include "forms/engine/printer/jobs/cycle_steps.h"
#include "forms/engine/printer/jobs/page_cycle.h"
#include "forms/engine/printer/device/printer_calls.h"
#include "forms/engine/printer/fonts/printer_fonts.h"
#include "forms/engine/result/log_glue.h"
#include "forms/platform/api_members.h"

namespace formengine {
namespace {

constexpr int32_t kHorzSize = 4;     // millimetres
constexpr int32_t kVertSize = 6;
constexpr int32_t kLogPixelsX = 88;
constexpr int32_t kLogPixelsY = 90;

// 1/7200 inch in 0.01 mm, rounded up.
int32_t hundredths_mm(uint32_t value) {
  return static_cast<int32_t>((uint64_t{value} * 2540 + 7199) / 7200);
}

// The frame of the page's metafile in 0.01 mm: the form on the merge
// route and for kinds "F", "R", "M" of a named job, the printer's page
// otherwise (and when no form gives its size).
platform::gdi::Rect page_frame(Ditbl* ditbl, WinDevtbl* dev) {
  const PrinterSettings& settings = settings_of(ditbl);
  const bool merge = settings.draw_mode == kRouteMerge;
  const bool form = merge || (settings.base_name[0] != '\0' && settings.metafile_kind <= kMetaPhysicalStep);
  if (form && ditbl->session != nullptr) {
    const PageForm& page = ditbl->session->pages.form;
    if (page.paper_width != 0 && page.paper_length != 0)
      return {0, 0, hundredths_mm(page.paper_width), hundredths_mm(page.paper_length)};
  }
  uint32_t error = 0;
  return {0, 0, ExApi_GetDeviceCaps(dev->printer_dc, kHorzSize, &error) * 100,
          ExApi_GetDeviceCaps(dev->printer_dc, kVertSize, &error) * 100};
}

}  // namespace
}  // namespace formengine

using namespace formengine;

extern "C" void* zqfwr064_opnemf(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  PrinterSettings& settings = settings_of(ditbl);
  // A device change that failed after deleting the printer's context
  // leaves nothing to record against.
  if (dev->printer_dc == nullptr) {
    set_error(ctx, result_code("GM", 0x02B0), "ExApi_CreateEnhMetaFile", 0);
    metafile_trace(ctx, "zqfwr064_opnemf", "ExApi_CreateEnhMetaFile", __LINE__);
    return nullptr;
  }
  char name[kMetafileName + 1] = {};
  zqfwr_OriginAdjust(ditbl, dev);
  const platform::gdi::Rect frame = page_frame(ditbl, dev);
  const bool named = settings.draw_mode == kRoutePageFiles;
  if (named) {
    // The name's own code ("GM" 0x02B4) says why the page has no file.
    if (zqfwr067_emfname(ctx, ditbl, dev, name) == 0) {
      metafile_trace(ctx, "zqfwr064_opnemf", "zqfwr067_emfname", __LINE__);
      return nullptr;
    }
  } else if (ditbl->merge.active != 0) {
    // A merged page goes into the next page file of the sheet.
    const char* file = zqdmt_NextPageFile(ctx, &ditbl->merge);
    if (file == nullptr) {
      metafile_trace(ctx, "zqfwr064_opnemf", "zqdmt_NextPageFile", __LINE__);
      return nullptr;
    }
    std::snprintf(name, sizeof name, "%s", file);
  } else {
    if (ditbl->device.page_suppressed == 0 || settings.temp_name_given == 0 || settings.temp_name[0] == '\0') {
      if (zqfwr069_gettmpf(ctx, ditbl) == 0) {
        metafile_trace(ctx, "zqfwr064_opnemf", "zqfwr069_gettmpf", __LINE__);
        return nullptr;
      }
      remember_temporary(dev, settings.temp_name);
    }
    std::snprintf(name, sizeof name, "%s", settings.temp_name);
  }
  uint32_t error = 0;
  void* dc = ExApi_CreateEnhMetaFile(dev->printer_dc, name, &frame, nullptr, &error);
  if (dc == nullptr) {
    set_error(ctx, result_code("GM", 0x02B0), "ExApi_CreateEnhMetaFile", error);
    metafile_trace(ctx, "zqfwr064_opnemf", "ExApi_CreateEnhMetaFile", __LINE__, error);
    return nullptr;
  }
  if (named) remember_page_name(dev, name);
  if (settings.refresh_resolution == 1 && settings.metadc_display == 0) {
    ditbl->prinf->x_resolution = static_cast<uint16_t>(ExApi_GetDeviceCaps(dc, kLogPixelsX, &error));
    ditbl->prinf->y_resolution = static_cast<uint16_t>(ExApi_GetDeviceCaps(dc, kLogPixelsY, &error));
  }
  dev->dev_flags |= kDevPageMetafile;
  dev->draw_dc = dc;
  return dc;
}

extern "C" int32_t zqfwr066_clsemf(ZqErrCtx* ctx, Ditbl*, WinDevtbl* dev, int32_t) {
  if ((dev->dev_flags & kDevPageMetafile) == 0 || dev->draw_dc == nullptr) return 1;
  zqfwr_ReleaseFont(dev, dev->fonttbl);
  uint32_t error = 0;
  void* metafile = ExApi_CloseEnhMetaFile(dev->draw_dc, &error);
  dev->dev_flags &= ~kDevPageMetafile;
  dev->draw_dc = nullptr;
  if (metafile == nullptr) {
    set_error(ctx, result_code("GM", 0x02B1), "ExApi_CloseEnhMetaFile", error);
    metafile_trace(ctx, "zqfwr066_clsemf", "ExApi_CloseEnhMetaFile", __LINE__, error);
    return 0;
  }
  if (ExApi_DeleteEnhMetaFile(metafile, &error) == 0) {
    set_error(ctx, result_code("GM", 0x02B3), "ExApi_DeleteEnhMetaFile", error);
    metafile_trace(ctx, "zqfwr066_clsemf", "ExApi_DeleteEnhMetaFile", __LINE__, error);
    return 0;
  }
  return 1;
}

extern "C" int32_t zqfwr055_dspctl(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  if (!printer_route(ditbl) && next_page_metafile(ctx, ditbl, dev) != 0) {
    metafile_trace(ctx, "zqfwr055_dspctl", "zqfwr064_opnemf", __LINE__);
    return -1;
  }
  // Overlays sent as the printer's own commands made their entry already.
  const bool commands = (settings_of(ditbl).dlg_mode & kDialogNoRanges) != 0 && escape_language(ditbl);
  if (!commands && zqfvd094_ovlent(ctx, ditbl, dev, 0) != 0) {
    metafile_trace(ctx, "zqfwr055_dspctl", "zqfvd094_ovlent", __LINE__);
    return -1;
  }
  return 0;
}

int32_t formengine::next_page_metafile(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  return zqfwr066_clsemf(ctx, ditbl, dev, 1) != 0 && zqfwr064_opnemf(ctx, ditbl, dev) != nullptr ? 0 : -1;
}
