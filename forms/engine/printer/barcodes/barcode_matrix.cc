// Matrix codes of command 67 (codes 216 to 218: the QR engine's kinds 1, 2
// and 4): the two-dimensional option record from the item, the rectangle
// measured on a memory context when a module width is given, the draw.
#include "forms/engine/printer/barcodes/barcode_device.h"
#include "forms/engine/printer/device/printer_device.h"

namespace formengine {
namespace {

using namespace barsymbols;

// Rounds the requested level down to a step the symbol has, with the lowest step as floor. Code
// 218 has 0, 7, 15 and 25, the other codes 7, 15, 25 and 30: level 20 gives 15 for both, level 5
// gives 0 for code 218 but 7 for the rest.
int32_t error_level(uint8_t code, uint8_t level) {
  if (code == 218) return level < 7 ? 0 : level < 15 ? 7 : level < 25 ? 15 : 25;
  return level < 15 ? 7 : level < 25 ? 15 : level < 30 ? 25 : 30;
}

}  // namespace

// Right and bottom are left and top plus the full size, without the one-pixel deduction the
// extended linear symbols make.
BarCodeRect item_rect_2d(const Ditbl* ditbl, const WinDevtbl* dev, const ZqBarItemEx* item) {
  const int32_t left = bar_pixels(dev->current_x, dpi_x(ditbl));
  const int32_t top = bar_pixels(dev->current_y, dpi_y(ditbl));
  return {left, top, left + bar_pixels(item->width, dpi_x(ditbl)), top + bar_pixels(item->height, dpi_y(ditbl))};
}

}  // namespace formengine

using namespace formengine;
using namespace barsymbols;

// Returns 1 with the rectangle filled, 0 with an error kept. It may also add flags to the options,
// so it has to run before the draw.
extern "C" int32_t zqfwr104_BcdAreaQR(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const ZqBarItemEx* item,
                                      uint32_t kind, const TwoDCodeItem* block, TwoDCodeOptions* options,
                                      BarCodeRect* rect) {
  const char* routine = "zqfwr104_BcdAreaQR";
  *rect = item_rect_2d(ditbl, dev, item);
  if ((options->flags & k2DFlagModuleSize) == 0) {
    // The caller has already set 0x05 for this item option, so 90 degrees adds 0x08, 180 adds 0x0A
    // and any other angle 0x02.
    if ((item->options & 0x02) != 0 && (options->flags & k2DFlagRotation) != 0)
      options->flags |= options->rotation == 90 ? 0x0D : options->rotation == 180 ? 0x0F : 0x07;
    return 1;
  }
  const BarMeasureDc trial(dev->draw_dc);
  if (trial.failed_call() != nullptr) {
    keep_bar_error(ctx, result_code("44", 0x02B3), trial.error(), routine);
    bar2d_trace(ctx, routine, trial.failed_call(), __LINE__, trial.error());
    return 0;
  }
  const TwoDCodeOptions copy = *options;
  int32_t size[2] = {};
  uint16_t error = 0;
  if (reinterpret_cast<Get2DSizeEntry>(dev->bars.entries[kGet2DSize])(trial.dc(), kind, 1, block, &copy, size,
                                                                       &error) == 0) {
    keep_bar_error(ctx, error >= 1 && error <= 4 ? result_code("44", 0x02B4) : result_code("47", 0x02B8), error,
                   routine);
    bar2d_trace(ctx, routine, "dv_bcod2dSize", __LINE__, error);
    return 0;
  }
  // The measured size replaces the item's width and height; only the top left corner from the
  // current position stays.
  rect->right = rect->left + size[0];
  rect->bottom = rect->top + size[1];
  return 1;
}

// Returns 1 when drawn and 0 otherwise. The command only traces a 0, so a failed symbol does not
// stop the job.
extern "C" int32_t zqfwr101_wr2dbar(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const ZqBarItemEx* item) {
  const char* routine = "zqfwr101_wr2dbar";
  if (!bar_library_bound(ctx, dev, routine, true)) return 0;
  const uint32_t kind = item->code == 216 ? 1 : item->code == 217 ? 2 : 4;
  // An unsupported kind is traced but keeps no error.
  if ((reinterpret_cast<GetFuncEntry>(dev->bars.entries[k2DGetFunc])() & kind) == 0) {
    bar2d_trace(ctx, routine, "F2DCodeGetFunc", __LINE__, kind);
    return 0;
  }
  TwoDCodeOptions options{};
  options.flags = k2DFlagErrorCorrection;
  options.error_correction = error_level(item->code, item->level_2d);
  const bool turned = item->rotation == 1 || item->rotation == 3;
  if (item->rotation != 0) {
    options.flags |= k2DFlagRotation;
    options.rotation = bar_angle(item->rotation);
  }
  if (item->count_2d >= 2) {
    options.flags |= k2DFlagStructuredAppend;
    options.append_total = item->count_2d;
    options.append_position = item->option_2d == 1 ? -1 : -3;
  }
  const int32_t u = item->module_width;
  // Mode 2 drops the quiet zone in every case, mode 0 only when the item gives a module width.
  if (item->text_mode == 2 || (item->text_mode == 0 && u != 0)) options.flags |= k2DFlagNoQuietZone;
  if ((item->options & 0x02) != 0 || u != 0) options.flags |= 0x05;
  if (u != 0) {
    options.flags |= k2DFlagModuleSize;
    // A quarter turn lays the symbol's width along the page's vertical axis, so the resolutions
    // swap: at 600 by 300 dpi a turned symbol converts its width with 300 and its height with 600.
    options.module_width = bar_pixels(u, turned ? dpi_y(ditbl) : dpi_x(ditbl));
    options.module_height = bar_pixels(u, turned ? dpi_x(ditbl) : dpi_y(ditbl));
  }
  const TwoDCodeItem block{0, item->length, item->data};
  BarCodeRect rect;
  if (zqfwr104_BcdAreaQR(ctx, ditbl, dev, item, kind, &block, &options, &rect) == 0) {
    bar2d_trace(ctx, routine, "zqfwr104_BcdAreaQR", __LINE__);
    return 0;
  }
  const BarDrawState state(dev->draw_dc);
  if (!bar_state_ready(ctx, state, result_code("44", 0x02B2), routine, true)) return 0;
  uint16_t error = 0;
  if (reinterpret_cast<TwoDDrawEntry>(dev->bars.entries[k2DDraw])(static_cast<Hdc>(dev->draw_dc), &rect, kind, 1,
                                                                   &block, &options, &error) != 0)
    return 1;
  // Drawing counts 256 as a data error besides 1 to 4, while measuring accepts only 1 to 4 as
  // such.
  const bool data_error = (error >= 1 && error <= 4) || error == 256;
  keep_bar_error(ctx, data_error ? result_code("44", 0x02B2) : result_code("47", 0x02B5), error, routine);
  bar2d_trace(ctx, routine, "dv_bcod2dDraw", __LINE__, error);
  return 0;
}
