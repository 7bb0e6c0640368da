// The add-on symbol of 2 or 5 digits that stands to the right of an EAN or
// UPC symbol. It has no leading quiet zone (the caller places it beside the
// main symbol), keeps five modules after its bars, prints its digits above
// the bars and leaves one digit line below them free for the main symbol's.
#include <algorithm>
#include <new>
#include <string>

#include "forms/barcode/barcode.h"
#include "forms/barcode/linear/ean_modules.h"
#include "forms/barcode/linear/ean_upc.h"
#include "forms/barcode/frame/linear_state.h"
#include "platform/gdi/device_context.h"

namespace barsymbols {

namespace {

namespace gdi = platform::gdi;

struct AddOnState : LinearState {
  std::string digits;
  int32_t text_block = 0;  // the digit line, text gap included
  int32_t area_across = 0;
  int32_t bars_across = 0;
  SymbolLayout layout;
  BarRunList runs;

  UprightFrame frame() const {
    return {drawn_x, drawn_y, full_length, area_across, rotation};
  }
};

int prepare(AddOnState& s, const BarCodeRequest& r) {
  s.flags = r.flags;
  if (r.length != 2 && r.length != 5) return s.fail(kErrLength);
  s.digits.assign(r.data, r.length);
  if (!s.take_options(r)) return 0;
  // There is no fitting to the rectangle: without a module width the symbol
  // would have no extent.
  if (s.module_width < 1) return s.fail(kErrParameter);
  return 1;
}

uint16_t build_modules(const AddOnState& s, ModuleList& m) {
  int count = int(s.digits.size());
  const char* row = AddOnParityRow(count, AddOnParityValue(s.digits.c_str(), count));
  AppendModules(m, "1011");
  for (int i = 0; i < count; ++i) {
    if (i > 0) AppendModules(m, "01");
    if (uint16_t e = AppendDigitModules(m, s.digits[size_t(i)], row[i])) return e;
  }
  if (s.rotation == 180 || s.rotation == 270) std::reverse(m.begin(), m.end());
  return 0;
}

int lay_out(AddOnState& s) {
  ModuleList modules;
  if (uint16_t e = build_modules(s, modules)) return s.fail(e);
  int64_t m = s.module_width;
  int64_t bars_length = int64_t(modules.size()) * m;
  if (bars_length + 5 * m > 0x7FFFFFFF) return s.fail(kErrLayout);
  s.bars_length = int32_t(bars_length);
  s.quiet_zone = int32_t(5 * m);
  s.full_length = s.bars_length + s.quiet_zone;

  SymbolLayout& l = s.layout;
  AcrossHeights h;
  // Digits 2 modules apart, the delineator's width: 9 modules a digit.
  if (uint16_t e = LayDigitLine(s, l, int32_t(2 * m), int32_t(9 * m), h)) return s.fail(e);
  s.text_block = l.text_line_height;
  // Digits on top, then the bars; one digit line below is the main symbol's.
  s.area_across = std::max(0, h.total - s.text_block);
  s.bars_across = std::max(0, h.total - 2 * s.text_block);

  if (!s.fits_coordinates(s.full_length, h.total)) return s.fail(kErrLayout);
  bool across = s.across();
  int32_t along_size = s.full_length, over_size = s.area_across;
  switch (s.rotation) {
    case 180:
      s.drawn_x = s.x + s.width - along_size;
      s.drawn_y = s.y + s.height - over_size;
      break;
    case 90:
      s.drawn_x = s.x + s.width - over_size;
      s.drawn_y = s.y;
      break;
    case 270:
      s.drawn_x = s.x;
      s.drawn_y = s.y + s.height - along_size;
      break;
    default:
      s.drawn_x = s.x;
      s.drawn_y = s.y;
      break;
  }
  s.drawn_width = across ? over_size : along_size;
  s.drawn_height = across ? along_size : over_size;
  gdi::Rect bars = s.frame().box(0, s.text_block, s.bars_length, s.bars_across);
  l.origin_x = s.drawn_x;
  l.origin_y = s.drawn_y;
  l.symbol_width = s.drawn_width;
  l.symbol_height = s.drawn_height;
  l.bars_offset_x = bars.left - s.drawn_x;
  l.bars_offset_y = bars.top - s.drawn_y;
  l.bars_width = bars.width();
  l.bars_height = bars.height();
  if (uint16_t e = ModulesToRuns(modules, int32_t(m), s.runs)) return s.fail(e);
  return 1;
}

int draw(Hdc dc, AddOnState& s, uint16_t* error) {
  ClipState clip{s.x, s.y, s.width, s.height, s.drawn_x, s.drawn_y,
                 s.drawn_x + s.drawn_width - 1, s.drawn_y + s.drawn_height - 1,
                 s.flags & ~uint32_t(kFlagBarsOnly), s.rotation};
  SavedClip saved = ClipToRequest(dc, clip);
  uint32_t bar_flags = s.flags | kFlagNoText;
  TextLine none{kFlagNoText, nullptr, 0};
  int ok = DrawLinearSymbol(dc, s.runs, s.layout, none, &bar_flags, error);
  if (ok && !(s.flags & kFlagNoText)) {
    FillMode mode = (s.flags & kFlagFillRectangles) ? FillMode::kRectangles : FillMode::kLines;
    UprightFrame f = s.frame();
    int32_t m = s.module_width, count = int32_t(s.digits.size());
    int32_t box_length = count * 9 * m - 2 * m;
    ok = PlaceTextBitmap(dc, s.digits.data(), count, s.layout, s.flags, mode, error,
                         [&](int32_t w, int32_t h) {
                           int32_t along = f.along_of(w, h), over = f.over_of(w, h);
                           gdi::Rect at = f.box(4 * m + (box_length - along) / 2,
                                                s.text_block - s.text_gap - over, along, over);
                           return gdi::Point{at.left, at.top};
                         });
  }
  RestoreClip(dc, std::move(saved));
  return ok;
}


}  // namespace

int AddOnDraw(Hdc dc, BarCodeRequest* r, const BarWidthCorrection*) {
  try {
    AddOnState s;
    if (!prepare(s, *r) || !lay_out(s)) {
      r->error = s.error;
      return 0;
    }
    WriteEanResults(s, *r);
    return draw(dc, s, &r->error);
  } catch (const std::bad_alloc&) {
    r->error = kErrMemory;
    return 0;
  }
}

}  // namespace barsymbols
