// The rectangle of an extended linear symbol fitted to what the library
// draws: the length asked of the library when the module width is known,
// else a trial drawing into a 1 x 1 memory bitmap, and the rectangle moved
// back to the requested corner.
#include "forms/engine/printer/barcodes/barcode_device.h"
#include "forms/engine/printer/device/printer_device.h"

namespace formengine {
namespace {

using namespace barsymbols;

constexpr uint32_t kAreaSystem = result_code("44", 0x02BD);

int32_t library_failed(ZqErrCtx* ctx, uint16_t error, const char* routine, int32_t line) {
  const uint32_t code = error >= 1 && error <= 4 ? result_code("44", 0x02BE) : result_code("47", 0x02BC);
  keep_bar_error(ctx, code, error, routine);
  bar_trace(ctx, routine, "dv_bcodmdraw || dv_bcodsize || dv_bcodsize2ex || dv_bcoddraw || dv_bcoddrawex", line,
            error);
  return 0;
}

// The margin the bars' rectangle leaves, widened by the symbology's quiet
// zone arithmetic.
int32_t widened(int32_t x, uint32_t type, bool multi) {
  if (!multi && (type == kTypeEan2 || type == kTypeEan13 || type == kTypeUpcA)) return x + (x + 6) / 11 * 7 - 1;
  if (multi && (type == kTypeEan13 || type == kTypeUpcA)) return x + (x + 6) / 11 * 5 - 1;
  if (multi && (type == kTypeEan8 || type == kTypeUpcE)) return x + (x + 4) / 7 * 5 - 1;
  return 2 * x - 1;
}

}  // namespace

}  // namespace formengine

using namespace formengine;
using namespace barsymbols;

extern "C" int32_t zqfwr107_BcdArea(int32_t multi, ZqErrCtx* ctx, Ditbl*, WinDevtbl* dev, const ZqBarItemEx*,
                                    uint32_t type, uint32_t length, const char* data, void* options,
                                    BarCodeRect* rect) {
  const char* routine = "zqfwr107_BcdArea";
  if (type == kTypeCode39DataIdLenient || type == kTypeGs1_128Payment) return 1;
  auto* single = static_cast<BarCodeOptions2*>(options);
  auto* request = static_cast<BarCodeMultiRequest*>(options);
  const BarCodeOptions& main = multi != 0 ? request->main : single->options;
  if ((main.flags & kFlagAtOrigin) == 0) return 1;
  const bool given_width = (main.flags & kFlagModuleWidth) != 0;
  const int32_t angle = (main.flags & kFlagRotation) != 0 ? main.rotation : 0;
  const bool turned = angle == 90 || angle == 270;
  const auto dc = static_cast<Hdc>(dev->draw_dc);
  uint16_t error = 0;
  if (multi == 0 && given_width) {
    BarCodeOptions2 copy = *single;
    const int32_t l =
        length != 0
            ? reinterpret_cast<GetSize2ExEntry>(dev->bars.entries[kGetSize2Ex])(dc, type, data, length, &copy, &error)
            : reinterpret_cast<GetSize2Entry>(dev->bars.entries[kGetSize2])(dc, type, data, &copy, &error);
    if (l == 0) return library_failed(ctx, error, routine, __LINE__);
    if (turned) rect->bottom = rect->top + l + 1;
    else if (angle == 0 || angle == 180) rect->right = rect->left + l + 1;
    return 1;
  }
  const BarMeasureDc trial(dev->draw_dc, true);
  if (trial.failed_call() != nullptr) {
    keep_bar_error(ctx, kAreaSystem, trial.error(), routine);
    bar_trace(ctx, routine, trial.failed_call(), __LINE__, trial.error());
    return 0;
  }
  BarCodeRect d = *rect;
  if (multi != 0 && given_width)
    d = turned ? BarCodeRect{0, 0, rect->right - rect->left, trial.vert_res() - 1}
               : BarCodeRect{0, 0, trial.horz_res() - 1, rect->bottom - rect->top};
  BarCodeRect r = d;
  int32_t drawn = 0;
  if (multi != 0) {
    BarCodeMultiRequest copy = *request;
    drawn = reinterpret_cast<MultiDrawEntry>(dev->bars.entries[kMultiDraw])(trial.dc(), &r, type, data, &copy, &error);
  } else {
    BarCodeOptions2 copy = *single;
    drawn = length != 0 ? reinterpret_cast<Draw2ExEntry>(dev->bars.entries[kDraw2Ex])(trial.dc(), &r, type, data,
                                                                                    length, &copy, &error)
                        : reinterpret_cast<Draw2Entry>(dev->bars.entries[kDraw2])(trial.dc(), &r, type, data, &copy,
                                                                                &error);
  }
  if (drawn == 0) return library_failed(ctx, error, routine, __LINE__);
  int32_t t = 0, u = 0;
  if ((main.flags & kFlagBarsOnly) != 0) {
    if (angle == 90) u = d.top - r.top;
    else if (angle == 180) t = r.right - d.right;
    else if (angle == 270) u = r.bottom - d.bottom;
    else t = d.left - r.left;
    if (t != 0) t = widened(t, type, multi != 0);
    else if (u != 0) u = widened(u, type, multi != 0);
  }
  const int32_t left0 = rect->left, top0 = rect->top;
  rect->right = r.right + left0 - r.left - t + 2;
  rect->bottom = r.bottom + top0 - r.top - u + 2;
  rect->left = left0;
  rect->top = top0;
  return 1;
}
