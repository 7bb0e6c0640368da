// The overlay as the printer driver's own form (printer family 9 with the
// command language "ESC", "EC3" or "EG3"): the driver form library makes the
// overlay file the form of a settings record and the printer's context is
// made again with it, once per device.
#include <cstdlib>
#include <cstring>

#include "forms/engine/printer/overlays/device_overlay.h"
#include "forms/engine/session/engine_strings.h"
#include "forms/engine/session/session_table.h"
#include "forms/platform/api_members.h"

namespace formengine {
namespace {

constexpr uint32_t kWindowClassString = 171;
constexpr uint32_t kWindowStyle = 0x08CF0000;
constexpr int32_t kDefaultPlace = static_cast<int32_t>(0x80000000);
constexpr int32_t kHide = 0;
constexpr int32_t kLogPixelsX = 88;
constexpr int32_t kLogPixelsY = 90;
constexpr int32_t kPrinterContextSlot = 1;
// "ｶｼｵｵｰﾊﾞﾚｲ" in the system's code.
constexpr char kWindowTitle[] = "\xB6\xBC\xB5\xB5\xB0\xCA\xDE\xDA\xB2";
constexpr uint32_t kFormCodes[3] = {result_code("20", 0x02A2), result_code("21", 0x02AD), result_code("18", 0x02A2)};

using GetPrinterOp = int32_t (*)(void*, void*, void*, const char*, const char*);
using SetFormOp = int32_t (*)(void*, void*, void*, const char*, const char*, const char*, int32_t, int32_t, int32_t);

// The driver's form applied to a settings record of the printer and the
// printer's context made with it.
int32_t apply_form(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, void* record) {
  OverlayDevice* ovl = dev->overlays;
  const int16_t got = static_cast<int16_t>(reinterpret_cast<GetPrinterOp>(ovl->form_entries[kPoptGetCurPrinterOp])(
      ovl->window, dev->printer, record, dev->printer_name, dev->port_name));
  if (got != 0) return overlay_failed(ctx, result_code("91", 0x12A6), "zqfvd310_ovcso", "dv_getprint", __LINE__, 0);
  const OverlayEntry& first = dev->ovlctl->entries[0];
  char found[sizeof first.name] = {};
  if (find_overlay_file(ctx, ditbl, dev, first.name, sizeof first.name, found, result_code("91", 0x12A7),
                        "zqfvd310_ovcso", __LINE__) != 0 ||
      check_trace_copy(ctx, found, kFormCodes, "zqfvd310_ovcso", __LINE__) != 0)
    return -1;
  const int16_t set = static_cast<int16_t>(reinterpret_cast<SetFormOp>(ovl->form_entries[kPoptSetFormOp])(
      ovl->window, dev->printer, record, dev->printer_name, dev->port_name, found, settings_of(ditbl).copies, 0, 0));
  if (set != 0)
    return overlay_failed(ctx, result_code("91", 0x12A4), "zqfvd310_ovcso", "dv_setform", __LINE__,
                          static_cast<uint16_t>(set));
  uint32_t error = 0;
  void* dc = ExApi_CreateDC(dev->driver_name, dev->printer_name, nullptr, record, &error);
  if (dc == nullptr)
    return overlay_failed(ctx, result_code("21", 0x02AC), "zqfvd310_ovcso", "ExApi_CreateDC", __LINE__, error);
  dev->draw_dc = dev->printer_dc = dc;
  ditbl->prinf->x_resolution = static_cast<uint16_t>(ExApi_GetDeviceCaps(dc, kLogPixelsX, &error));
  ditbl->prinf->y_resolution = static_cast<uint16_t>(ExApi_GetDeviceCaps(dc, kLogPixelsY, &error));
  Zqccm_SesTblSet(ditbl->session_entry, kPrinterContextSlot, reinterpret_cast<uintptr_t>(dc));
  ditbl->prinf->printer.overlay_flags |= kDriverFormSet;
  // The device's own records name the form too, so that a context made or
  // reset with them later (a new job for the next page) prints it as well.
  const uint32_t form = static_cast<const printplatform::DevMode*>(record)->driver_form;
  for (printplatform::DevMode* own : {dev->devmode.record, dev->copies[0].record, dev->copies[1].record})
    if (own != nullptr) own->driver_form = form;
  return 0;
}

}  // namespace
}  // namespace formengine

using namespace formengine;

extern "C" int32_t zqfvd_CreateOvlWindow(WinDevtbl* dev, const void* instance) {
  OverlayDevice* ovl = overlay_device(dev);
  if (ovl == nullptr) return -1;
  uint32_t error = 0;
  ovl->window =
      ExApi_CreateWindow(engine_string(kWindowClassString), kWindowTitle, kWindowStyle, kDefaultPlace, kDefaultPlace,
                         kDefaultPlace, kDefaultPlace, nullptr, nullptr, instance, nullptr, &error);
  if (ovl->window == nullptr) {
    ovl->system_error = static_cast<int32_t>(error);
    return -1;
  }
  ExApi_ShowWindow(ovl->window, kHide, &error);
  return 0;
}

extern "C" intptr_t zqfvd_OvlWndProc(void* window, uint32_t message, uintptr_t first, intptr_t second) {
  uint32_t ignored = 0;
  return ExApi_DefWindowProc(window, message, first, second, &ignored);
}

extern "C" int32_t zqfvd310_ovcso(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev) {
  if (settings_of(ditbl).draw_mode != 1) return 0;
  OverlayDevice* ovl = overlay_device(dev);
  if (ovl == nullptr)
    return overlay_failed(ctx, result_code("21", 0x02A4), "zqfvd310_ovcso", "ExZqMemAlloc", __LINE__, 0);
  if (ovl->window == nullptr && zqfvd_CreateOvlWindow(dev, ditbl->instance) != 0)
    return overlay_failed(ctx, result_code("86", 0x02A3), "zqfvd310_ovcso", nullptr, __LINE__,
                          static_cast<uint32_t>(ovl->system_error));
  uint32_t error = 0;
  if (dev->draw_dc != nullptr) ExApi_DeleteDC(dev->draw_dc, &error);
  if (dev->printer_dc == dev->draw_dc) dev->printer_dc = nullptr;
  dev->draw_dc = nullptr;
  if (zqfvd355_csold(ctx, dev) != 0) {
    overlay_trace(ctx, "zqfvd310_ovcso", __LINE__);
    return -1;
  }
  const size_t size =
      dev->devmode_size > sizeof(printplatform::DevMode) ? dev->devmode_size : sizeof(printplatform::DevMode);
  void* record = std::calloc(1, size);
  if (record == nullptr)
    return overlay_failed(ctx, result_code("21", 0x02A4), "zqfvd310_ovcso", "ExZqMemAlloc", __LINE__, 12);
  const int32_t result = apply_form(ctx, ditbl, dev, record);
  std::free(record);
  return result;
}
