// PDF417 (code 219) and MaxiCode (code 220) symbols of command 67: the
// option records from the item, the rectangle the library takes in a
// trial drawing on a memory context moved to the current position, the
// draw.
#include "forms/engine/printer/barcodes/barcode_device.h"
#include "forms/engine/printer/device/printer_device.h"

namespace formengine {

namespace {

using namespace barsymbols;

// The status words of one symbology's failures.
struct Failures {
  uint32_t measure_system, measure_data, measure_other;
  uint32_t draw_system, draw_data, draw_other;
  const char* draw_label;
};
constexpr Failures kPdf417{result_code("44", 0x02B5), result_code("44", 0x02B6), result_code("47", 0x02B9),
                           result_code("44", 0x02B7), result_code("44", 0x02B8), result_code("47", 0x02B9),
                           "dv_bcod2dPDFDrawEx"};
constexpr Failures kMaxi{result_code("44", 0x02B9), result_code("44", 0x02BA), result_code("47", 0x02BA),
                         result_code("44", 0x02BB), result_code("44", 0x02BC), result_code("47", 0x02BA),
                         "dv_bcod2dMAXIDrawEx"};

uint32_t by_error(uint16_t error, uint32_t data, uint32_t other) { return error >= 1 && error <= 4 ? data : other; }

// Draws with `draw` (an entry taking the device context and the rectangle)
// on a trial memory context from `trial_rect`, and places the rectangle the
// library used at the item's corner: 1, or 0 with the error kept.
template <typename Draw, typename Trial>
int32_t measure(ZqErrCtx* ctx, WinDevtbl* dev, const Failures& f, const char* routine, bool want_size,
                BarCodeRect* rect, Draw draw, Trial trial_rect) {
  const BarMeasureDc trial(dev->draw_dc, want_size);
  if (trial.failed_call() != nullptr) {
    keep_bar_error(ctx, f.measure_system, trial.error(), routine);
    bar2d_trace(ctx, routine, trial.failed_call(), __LINE__, trial.error());
    return 0;
  }
  BarCodeRect r = trial_rect(trial, *rect);
  uint16_t error = 0;
  if (draw(trial.dc(), &r, &error) == 0) {
    keep_bar_error(ctx, by_error(error, f.measure_data, f.measure_other), error, routine);
    bar2d_trace(ctx, routine, f.draw_label, __LINE__, error);
    return 0;
  }
  *rect = {rect->left, rect->top, rect->left + (r.right - r.left), rect->top + (r.bottom - r.top)};
  return 1;
}

template <typename Draw>
int32_t draw_symbol(ZqErrCtx* ctx, WinDevtbl* dev, const Failures& f, const char* routine, BarCodeRect* rect,
                    Draw draw) {
  const BarDrawState state(dev->draw_dc);
  if (!bar_state_ready(ctx, state, f.draw_system, routine, true)) return 0;
  uint16_t error = 0;
  if (draw(static_cast<Hdc>(dev->draw_dc), rect, &error) != 0) return 1;
  keep_bar_error(ctx, by_error(error, f.draw_data, f.draw_other), error, routine);
  bar2d_trace(ctx, routine, f.draw_label, __LINE__, error);
  return 0;
}

BarCodeRect same_rect(const BarMeasureDc&, const BarCodeRect& rect) { return rect; }

}  // namespace

}  // namespace formengine

using namespace formengine;
using namespace barsymbols;

extern "C" int32_t zqfwr105_BcdAreaPDF(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const ZqBarItemEx* item,
                                       uint32_t length, const char* data, Pdf417Options* options,
                                       BarCodeRect* rect) {
  *rect = item_rect_2d(ditbl, dev, item);
  if ((options->flags & kPdf417Anchor) == 0) return 1;
  const auto entry = reinterpret_cast<PdfDrawExEntry>(dev->bars.entries[kPdfDrawEx]);
  auto draw = [&](Hdc dc, BarCodeRect* r, uint16_t* error) {
    Pdf417Options copy = *options;
    return entry(dc, r, data, length, &copy, error);
  };
  // With a module width the trial rectangle is as long as the memory
  // context along the rows.
  auto trial = [options](const BarMeasureDc& m, const BarCodeRect& r) {
    if ((options->flags & kPdf417ModuleWidth) == 0) return r;
    const bool turned = (options->flags & kPdf417Rotation) != 0 && (options->rotation == 90 || options->rotation == 270);
    return turned ? BarCodeRect{0, 0, r.right - r.left, m.vert_res() - 1}
                  : BarCodeRect{0, 0, m.horz_res() - 1, r.bottom - r.top};
  };
  return measure(ctx, dev, kPdf417, "zqfwr105_BcdAreaPDF", true, rect, draw, trial);
}

extern "C" int32_t zqfwr102_wrpdfbar(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const ZqBarItemEx* item) {
  const char* routine = "zqfwr102_wrpdfbar";
  if (!bar_library_bound(ctx, dev, routine, true)) return 0;
  Pdf417Options options{};
  const int32_t u = item->module_width;
  const bool turned = item->rotation == 1 || item->rotation == 3;
  if (item->rotation != 0) {
    options.flags |= kPdf417Rotation;
    options.rotation = bar_angle(item->rotation);
  }
  if (item->text_mode == 2 || (item->text_mode == 0 && u != 0)) options.flags |= kPdf417OuterQuiet;
  if ((item->options & 0x02) != 0 || u != 0) options.flags |= kPdf417Anchor;
  if (u != 0) {
    options.flags |= kPdf417ModuleWidth;
    options.module_width = bar_pixels(u, turned ? dpi_y(ditbl) : dpi_x(ditbl));
  }
  const auto* data = reinterpret_cast<const char*>(item->data);
  BarCodeRect rect;
  if (zqfwr105_BcdAreaPDF(ctx, ditbl, dev, item, item->length, data, &options, &rect) == 0) {
    bar2d_trace(ctx, routine, "zqfwr105_BcdAreaPDF", __LINE__);
    return 0;
  }
  const auto entry = reinterpret_cast<PdfDrawExEntry>(dev->bars.entries[kPdfDrawEx]);
  return draw_symbol(ctx, dev, kPdf417, routine, &rect, [&](Hdc dc, BarCodeRect* r, uint16_t* error) {
    return entry(dc, r, data, item->length, &options, error);
  });
}

extern "C" int32_t zqfwr106_BcdAreaMAXI(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const ZqBarItemEx* item,
                                        uint32_t length, const char* data, MaxiCodeOptions* options,
                                        BarCodeRect* rect) {
  *rect = item_rect_2d(ditbl, dev, item);
  if ((options->flags & kMaxiAnchor) == 0) return 1;
  const auto entry = reinterpret_cast<MaxiDrawExEntry>(dev->bars.entries[kMaxiDrawEx]);
  auto draw = [&](Hdc dc, BarCodeRect* r, uint16_t* error) {
    MaxiCodeOptions copy = *options;
    return entry(dc, r, data, length, &copy, error);
  };
  return measure(ctx, dev, kMaxi, "zqfwr106_BcdAreaMAXI", false, rect, draw, &same_rect);
}

extern "C" int32_t zqfwr103_wrmaxibar(ZqErrCtx* ctx, Ditbl* ditbl, WinDevtbl* dev, const ZqBarItemEx* item) {
  const char* routine = "zqfwr103_wrmaxibar";
  if (!bar_library_bound(ctx, dev, routine, true)) return 0;
  MaxiCodeOptions options{};
  options.flags = kMaxiMode;
  switch (item->level_2d) {
    case 2: case 3: options.mode = 2; break;
    case 4: options.mode = 0; break;
    case 5: options.mode = 1; break;
    default:
      keep_bar_error(ctx, result_code("47", 0x02BB), 0, routine);
      bar2d_trace(ctx, routine, "zqfwr103_wrmaxibar", __LINE__, item->level_2d);
      return 0;
  }
  if (item->rotation != 0) {
    options.flags |= kMaxiMode | kMaxiRotation;
    options.rotation = bar_angle(item->rotation);
  }
  options.flags |= kMaxiAnchor | kMaxiOuterQuiet;
  const auto* data = reinterpret_cast<const char*>(item->data);
  BarCodeRect rect;
  if (zqfwr106_BcdAreaMAXI(ctx, ditbl, dev, item, item->length, data, &options, &rect) == 0) {
    bar2d_trace(ctx, routine, "zqfwr106_BcdAreaMAXI", __LINE__);
    return 0;
  }
  const auto entry = reinterpret_cast<MaxiDrawExEntry>(dev->bars.entries[kMaxiDrawEx]);
  return draw_symbol(ctx, dev, kMaxi, routine, &rect, [&](Hdc dc, BarCodeRect* r, uint16_t* error) {
    return entry(dc, r, data, item->length, &options, error);
  });
}
