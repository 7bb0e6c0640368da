// The device context of the Windows printer device: the printer's (with
// the first page's metafile), or the screen's for a preview; what the
// device can do, read into the output description.
#include <strings.h>

#include <cstring>

#include "forms/engine/printer/device/printer_calls.h"
#include "forms/engine/printer/device/printer_steps.h"
#include "forms/engine/session/session_table.h"
#include "forms/platform/api_members.h"
#include "forms/platform/text_services.h"

namespace formengine {
namespace {

using printplatform::kFieldColor;
using printplatform::kFieldDuplex;

constexpr int32_t kRasterCaps = 38;
constexpr int32_t kPlanes = 14;
constexpr int32_t kLogPixelsX = 88;
constexpr int32_t kLogPixelsY = 90;
constexpr int32_t kMapTwips = 6;
constexpr int32_t kTwipsPerInch = 1440;
constexpr uint16_t kCapabilityFields = 1;
constexpr int32_t kRcBitBlt = 0x1;
constexpr int32_t kRcStretchDib = 0x2000;
constexpr int32_t kSessionDcSlot = 1;
constexpr uint8_t kDeviceTypeNine = 9;

// Bits are only added to output.raster_caps and none are cleared. A query that answers 0 adds
// nothing, and its error is not passed on.
void raster_caps(void* dc, PrinterOutput& output) {
  uint32_t error = 0;
  const int32_t caps = ExApi_GetDeviceCaps(dc, kRasterCaps, &error);
  if ((caps & kRcBitBlt) != 0) output.raster_caps |= kRasterBlockTransfer;
  if ((caps & kRcStretchDib) != 0) output.raster_caps |= kRasterStretchDib;
}

// The pixels of 1,440 twips on the context: its pixels per inch.
bool twips_pixels(void* dc, int32_t* x, int32_t* y, uint32_t* error) {
  // In twips mode 1,440 logical units are one inch and the vertical axis points up, so a positive
  // y converts to a negative pixel count and is negated below. At 96 pixels per inch the point
  // (1440, 1440) becomes (96, -96), and the caller gets 96 and 96. The mode stays set on the
  // context afterwards.
  ExApi_SetMapMode(dc, kMapTwips, error);
  platform::gdi::Point point{kTwipsPerInch, kTwipsPerInch};
  if (ExApi_LPtoDP(dc, &point, 1, error) == 0) return false;
  *x = point.x;
  *y = -point.y;
  return true;
}

}  // namespace

}  // namespace formengine

using namespace formengine;

// The settings record comes first because the context is created from it; the driver and printer
// names must be in place by then. On -1 a context or metafile already made stays in dev, and
// zqfop020_open passes it to release_failed_open.
extern "C" int32_t zqfop040_schop(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  if (zqfop302_edvmd(ctx, ditbl, dev) != 0) {
    device_trace(ctx, "zqfop040_schopd", "zqfop302_edvmd", __LINE__);
    return -1;
  }
  uint32_t error = 0;
  dev->printer_dc = ExApi_CreateDC(dev->driver_name, dev->printer_name, nullptr, dev->devmode.record, &error);
  if (dev->printer_dc == nullptr) {
    printer_failure(ctx, kCallCreateDc, result_code("10", 0x0213), error, "zqfop040_schop", "ExApi_CreateDC",
                    __LINE__);
    // release_failed_open calls this again for the same device, so the release has to bear a
    // second call.
    release_printer_resources(dev);
    return -1;
  }
  dev->draw_dc = dev->printer_dc;
  Zqccm_SesTblSet(ditbl->session_entry, kSessionDcSlot, reinterpret_cast<uintptr_t>(dev->printer_dc));
  // With draw_mode 1 drawing goes straight to the printer context. Any other mode records into a
  // metafile that takes the printer as its reference device, while printer_dc keeps the printer
  // context either way.
  if (settings_of(ditbl).draw_mode != 1) {
    const platform::gdi::Rect frame{0, 0, kTwipsPerInch, kTwipsPerInch};
    void* metafile = ExApi_CreateEnhMetaFile(dev->printer_dc, nullptr, &frame, nullptr, &error);
    if (metafile == nullptr) {
      printer_failure(ctx, kCallGetPrinter, result_code("10", 0x0214), error, "zqfop040_schop",
                      "ExApi_CreateEnhMetaFile", __LINE__);
      return -1;
    }
    dev->draw_dc = metafile;
    // release_failed_open closes a metafile only when this bit is set, so it is set only once the
    // metafile exists.
    dev->dev_flags |= kDevPageMetafile;
  }
  if (zqfop304_stprt(ctx, ditbl, dev) != 0) return -1;   // the caller gives back what was made
  return 0;
}

// Needs draw_dc set beforehand: the raster and resolution queries go to that context, which is the
// metafile's when one is being recorded.
extern "C" int32_t zqfop304_stprt(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  PrinterSettings& settings = settings_of(ditbl);
  Prinf* prinf = ditbl->prinf;
  PrinterOutput& output = prinf->printer;
  void* dc = dev->draw_dc;
  raster_caps(dc, output);

  uint32_t error = 0;
  char answer[16] = {};
  // The section is the driver's name and the default answer is NO, so a driver without an entry
  // counts as not continuous. Case is ignored: "yes" and "YES" both give 1, other text 0.
  const uint32_t length = ExApi_GetPrivateProfileString(dev->driver_name, "RENCHOU", "NO", answer, sizeof answer,
                                                        "contformcfg.INI", &error);
  output.continuous_form = length != 0 && strcasecmp(answer, "YES") == 0 ? 1 : 0;

  const int32_t y = ExApi_GetDeviceCaps(dc, kLogPixelsY, &error);
  // The next query reuses error, so the vertical query's value is kept aside for the report.
  const uint32_t y_error = error;
  const int32_t x = ExApi_GetDeviceCaps(dc, kLogPixelsX, &error);
  // Both values go into 16-bit fields: 600 fits, while 70000 would be cut to 4464, so a value
  // outside 1 to 65535 fails the open.
  if (y <= 0 || x <= 0 || y > 0xFFFF || x > 0xFFFF) {
    printer_failure(ctx, kCallGetPrinter, result_code("10", 0x021D), y <= 0 ? y_error : error, "zqfop304_stprt",
                    "ExApi_GetDeviceCaps", __LINE__);
    return -1;
  }
  prinf->y_resolution = static_cast<uint16_t>(y);
  prinf->x_resolution = static_cast<uint16_t>(x);
  if (zqfop355_getreso(ctx, ditbl, dev) != 0) return -1;

  const printplatform::DevMode* mode = dev->devmode.record;
  // The session's setting wins over the settings record, and the record over the driver. With
  // color_mode 0, a record that declares the colour field and holds 1 gives 0, and the driver is
  // not asked.
  if (settings.color_mode == 1) {
    output.colour = 1;
  } else if (settings.color_mode == 2) {
    output.colour = 0;
  } else if (mode != nullptr && (mode->fields & kFieldColor) != 0) {
    output.colour = mode->color == 2 ? 1 : 0;
  } else {
    const int32_t fields = prt_timed(ditbl, "DeviceCapabilities", [&] {
      return ExApi_DeviceCapabilities(dev->printer_name, nullptr, kCapabilityFields, nullptr, nullptr, &error);
    });
    // DeviceCapabilities answers -1 on failure, which as an unsigned number has every bit set; the
    // test for a positive value keeps that from passing as colour support.
    output.colour = fields > 0 && (static_cast<uint32_t>(fields) & kFieldColor) != 0 ? 1 : 0;
  }
  // The duplex bit is also the feature the page settings ask for.
  if (mode != nullptr && (mode->fields & kFieldDuplex) != 0) {
    // This tells that the record carries a duplex field, not that duplex is on. The state below
    // tells that: 1 for one-sided, 2 for two-sided, 0 without the field.
    output.duplex = 1;
    settings.duplex_state = mode->duplex == 1 ? 1 : 2;
  } else {
    output.duplex = 0;
    settings.duplex_state = 0;
  }
  // Works from the colour and duplex found above, so it has to follow them.
  printer_features(ditbl);
  if (ditbl->not_japan != 0) output.position_flags &= ~kPositionJapanese;
  // A copy count is taken only from settings chosen in the dialog; -1 marks that there is none.
  settings.copies = (dev->dev_flags & kDevDialogSettings) != 0 && mode != nullptr ? mode->copies : -1;
  if (prinf->device_type == kDeviceTypeNine) ditbl->flags |= kOptionTypeNine;
  return 0;
}

extern "C" int32_t zqfop355_getreso(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  if (settings_of(ditbl).image_reso != 1) return 0;
  uint32_t error = 0;
  void* screen = ExApi_GetDC(nullptr, &error);
  if (screen == nullptr) {
    printer_failure(ctx, kCallGetPrinter, result_code("10", 0x021A), error, "zqfop355_getreso", "ExApi_GetDC",
                    __LINE__);
    return -1;
  }
  dev->screen_logical[0] = ExApi_GetDeviceCaps(screen, kLogPixelsX, &error);
  dev->screen_logical[1] = ExApi_GetDeviceCaps(screen, kLogPixelsY, &error);
  // The failing call is only noted here, so the screen context is released on one path before the
  // failure is reported.
  const char* failed = dev->screen_logical[0] <= 0 || dev->screen_logical[1] <= 0 ? "ExApi_GetDeviceCaps" : nullptr;
  if (failed == nullptr && !twips_pixels(screen, &dev->screen_ppi[0], &dev->screen_ppi[1], &error))
    failed = "ExApi_LPtoDP";
  // A separate variable keeps the release from overwriting the error still to be reported.
  uint32_t ignored = 0;
  ExApi_ReleaseDC(nullptr, screen, &ignored);
  if (failed != nullptr) {
    printer_failure(ctx, kCallGetPrinter, result_code("10", 0x021A), error, "zqfop355_getreso", failed, __LINE__);
    return -1;
  }
  return 0;
}

// Both context fields hold the same screen context, so it is given back once, and with ReleaseDC
// rather than DeleteDC; release_failed_open chooses by bit 0 of display_out.
extern "C" int32_t zqfop042_dspop(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  uint32_t error = 0;
  void* screen = ExApi_GetDC(nullptr, &error);
  if (screen == nullptr) {
    printer_failure(ctx, kCallGetPrinter, result_code("10", 0x3215), error, "zqfop042_dspop", "ExApi_GetDC",
                    __LINE__);
    return -1;
  }
  dev->draw_dc = dev->printer_dc = screen;
  Zqccm_SesTblSet(ditbl->session_entry, kSessionDcSlot, reinterpret_cast<uintptr_t>(screen));
  int32_t x = 0, y = 0;
  if (!twips_pixels(screen, &x, &y, &error) || x <= 0 || y <= 0 || x > 0xFFFF || y > 0xFFFF) {
    printer_failure(ctx, kCallGetPrinter, result_code("10", 0x021A), error, "zqfop042_dspop", "ExApi_LPtoDP",
                    __LINE__);
    return -1;   // the failed open releases the screen context
  }
  Prinf* prinf = ditbl->prinf;
  prinf->x_resolution = static_cast<uint16_t>(x);
  prinf->y_resolution = static_cast<uint16_t>(y);
  dev->screen_ppi[0] = x;
  dev->screen_ppi[1] = y;
  raster_caps(screen, prinf->printer);
  // Colour is only switched on here; an answer of zero leaves the value as it was.
  if (ExApi_GetDeviceCaps(screen, kPlanes, &error) != 0) prinf->printer.colour = 1;
  printer_features(ditbl);
  return 0;
}

// The capability map of the printer in use.
extern "C" int32_t zqfop305_gtmap(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  uint32_t error = 0;
  // The map lands in dev->caps, from which zqfop020_open next builds the paper bin map;
  // release_failed_open frees it.
  if (query_capability_map(dev->printer_name, &dev->caps, ditbl, &error) != 0) {
    set_error(ctx, result_code("21", 0x0216), "ExZqMemSpget", error);
    device_trace(ctx, "zqfop305_gtmap", "ExZqMemSpget", __LINE__, error);
    return -1;
  }
  return 0;
}
