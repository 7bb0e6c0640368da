/*
 * Draws and measures matrix symbols for a request. The request is first written out as a
 * description text, which is parsed and encoded into a square grid of modules; the grid is then
 * fitted to the rectangle, aligned, turned and painted. Structured append takes its texts from the
 * series plan instead and paints either one member or the whole group. Measuring encodes as well,
 * because the number of modules is known only afterwards. Failures come back as error codes, with
 * 0 for success.
 */
#include "forms/barcode/matrix/matrix_engine.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "forms/barcode/barcode.h"
#include "forms/barcode/frame/size_limits.h"
#include "forms/barcode/matrix/matrix_series.h"
#include "forms/barcode/matrix/matrix_work.h"
#include "platform/gdi/device_context.h"

namespace barsymbols {

namespace gdi = platform::gdi;

// Writes the request in the form ParseTwoDCodeDescription reads. Version 5 without the error
// correction flag and with form 0 gives "V05,MA," and then the data of the items run together;
// with form 1 each item carries its mode letter, as in "N123,B0002xy".
std::string BuildTwoDCodeDescription(const TwoDCodeRequest& r, uint16_t* error) {
  std::string text;
  if (r.flags & k2DFlagVersion) {
    text += 'V';
    text += char('0' + r.version / 10);
    text += char('0' + r.version % 10);
    text += ',';
  }
  char level = 'M';
  if (r.flags & k2DFlagErrorCorrection) {
    switch (r.error_correction) {
      case 0: level = '0'; break;
      case 7: level = 'L'; break;
      case 25: level = 'Q'; break;
      case 30: level = 'H'; break;
      default: level = 'M'; break;
    }
  }
  text += level;
  text += r.form == 0 ? 'A' : 'M';
  text += ',';
  // Added in 64 bits, so that lengths whose sum passes the 32-bit range are still refused.
  int64_t total = 0;
  for (int32_t i = 0; i < r.item_count; ++i) total += r.items[i].length;
  if (total > kMaxMatrixData) {
    *error = kErrLayout;
    return {};
  }
  for (int32_t i = 0; i < r.item_count; ++i) {
    const TwoDCodeItem& item = r.items[i];
    if (r.form == 1) {
      if (i > 0) text += ',';
      static constexpr char kLetters[5] = {0, 'N', 'A', 'K', 'B'};
      text += kLetters[item.mode];
      if (item.mode == 4) {
        // Padded to four digits because the parser takes up to four: after a shorter count, digits
        // at the start of the data would be read as part of it.
        char count[5];
        std::snprintf(count, sizeof count, "%04d", item.length);
        text += count;
      }
    }
    text.append(reinterpret_cast<const char*>(item.data), size_t(item.length));
  }
  *error = 0;
  return text;
}

// Parses and encodes the text, then copies out what painting needs. A bad series head becomes
// kErr2DParameter and other failures kErrLayout; symbol is left untouched by both.
uint16_t EncodeTwoDCode(const std::string& description, int32_t model, TwoDCodeSymbol& symbol) {
  // Default-initialized rather than zeroed: members without an initializer of their own have no
  // defined value until the encoder writes them.
  auto work = std::make_unique_for_overwrite<TwoDCodeWork>();
  work->model = model;
  int outcome = ParseTwoDCodeDescription(description, *work);
  if (outcome == -3) return kErr2DParameter;
  if (outcome != 0) return kErrLayout;
  symbol.model = model;
  symbol.side = work->side;
  symbol.version = work->version_index + 1;
  symbol.level = work->level;
  symbol.mask = model == kMicro ? -1 : work->mask;
  symbol.automatic = work->automatic;
  symbol.segment_count = int32_t(work->segments.size());
  size_t side = size_t(work->side);
  // Rows in the work area are kMaxSide apart. The copy packs them side apart, which is the layout
  // dark_at indexes.
  symbol.matrix.resize(side * side);
  for (size_t y = 0; y < side; ++y)
    std::copy_n(work->masked.begin() + std::ptrdiff_t(y * kMaxSide), side,
                symbol.matrix.begin() + std::ptrdiff_t(y * side));
  return 0;
}

namespace {

// Position of one symbol on the device. The box includes the quiet zone, and quiet is counted in
// modules. Box and module sizes are those after turning, so at 90 and 270 degrees width and height
// have changed places.
struct Placement {
  int32_t x = 0, y = 0;
  int32_t box_height = 0, box_width = 0;
  int32_t quiet = 4;
  int32_t module_width = 0, module_height = 0;  // as painted
  int32_t rotation = 0;
};

// Alignment offsets in the symbol's own frame for the free space (fx, fy).
void align(uint32_t flags, int32_t fx, int32_t fy, int32_t& ox, int32_t& oy) {
  // Bits 0-1 align across and bits 2-3 down; zero and the middle value both centre.
  uint32_t ha = flags & 3, va = flags & 12;
  ox = ha == 1 ? 0 : ha == 3 ? fx : fx / 2;
  oy = va == 4 ? 0 : va == 12 ? fy : fy / 2;
}

// The box origin on the device from offsets in the symbol's frame, turned
// clockwise with the symbol. False when the box, with the margin a symbol
// without quiet zone is painted with, leaves 32-bit device coordinates.
bool origin_by_rotation(const TwoDCodeRequest& r, int64_t ox, int64_t oy, Placement& p) {
  // Computed in 64 bits, then checked. At 90 degrees the symbol's top faces right, so oy is
  // measured from the right edge: a width of 100, a box of 40 and oy of 10 put the box at 50.
  int64_t x, y;
  switch (p.rotation) {
    case 90: x = int64_t(r.width) - p.box_width - oy; y = ox; break;
    case 180:
      x = int64_t(r.width) - p.box_width - ox;
      y = int64_t(r.height) - p.box_height - oy;
      break;
    case 270: x = oy; y = int64_t(r.height) - p.box_height - ox; break;
    default: x = ox; y = oy; break;
  }
  x += r.x;
  y += r.y;
  int64_t margin_x = p.quiet == 0 ? 4 * int64_t(p.module_width) : 0;
  int64_t margin_y = p.quiet == 0 ? 4 * int64_t(p.module_height) : 0;
  if (x - margin_x < INT32_MIN || x + p.box_width + margin_x > INT32_MAX) return false;
  if (y - margin_y < INT32_MIN || y + p.box_height + margin_y > INT32_MAX) return false;
  p.x = int32_t(x);
  p.y = int32_t(y);
  return true;
}

// Module size for a group of n_across x n_down modules in the rectangle (in
// the symbol's frame), and the member box of `side` modules. 0 or 19.
uint16_t size_modules(const TwoDCodeRequest& r, int32_t side, int32_t n_across, int32_t n_down,
                      Placement& p, int32_t& mw, int32_t& mh, int32_t& fx, int32_t& fy) {
  // The fit is worked out for the upright symbol: a quarter turn swaps the rectangle's sides here
  // and the module sides further down. p.quiet has to be set before the call, as it enters the
  // member box.
  p.rotation = (r.flags & k2DFlagRotation) ? r.rotation : 0;
  bool turned = p.rotation == 90 || p.rotation == 270;
  int32_t w = turned ? r.height : r.width, h = turned ? r.width : r.height;
  if (r.flags & k2DFlagModuleSize) {
    mw = r.module_width;
    mh = r.module_height;
    // The products are taken in 64 bits; once they are known to fit the rectangle, the same
    // products below fit 32 bits.
    if (int64_t(w) < int64_t(n_across) * mw || int64_t(h) < int64_t(n_down) * mh)
      return kErrMatrixTooSmall;
  } else {
    // The largest whole square module that fits both ways. A 100 by 120 rectangle for 29 by 29
    // modules gives min(3, 4) = 3 and leaves fx = 13 and fy = 33 for the alignment.
    mw = mh = std::min(w / n_across, h / n_down);
    if (mw <= 0) return kErrMatrixTooSmall;
  }
  int32_t n = side + 2 * p.quiet;
  p.module_width = turned ? mh : mw;
  p.module_height = turned ? mw : mh;
  p.box_width = p.module_width * n;
  p.box_height = p.module_height * n;
  fx = w - n_across * mw;
  fy = h - n_down * mh;
  return 0;
}

uint16_t place(const TwoDCodeRequest& r, const TwoDCodeSymbol& s, Placement& p) {
  p.quiet = (r.flags & k2DFlagNoQuietZone) ? 0 : 4;
  int32_t n = s.side + 2 * p.quiet, mw, mh, fx, fy, ox, oy;
  if (uint16_t e = size_modules(r, s.side, n, n, p, mw, mh, fx, fy)) return e;
  align(r.flags, fx, fy, ox, oy);
  return origin_by_rotation(r, ox, oy, p) ? 0 : kErrLayout;
}

// Members one above the other (-1, -2) or side by side (-3, -4).
bool side_by_side(int32_t position) { return position == -3 || position == -4; }

// Length of a series in modules, with four between neighbours and the quiet zone at the two ends
// only: three members of side 21 with quiet 4 need 3 * 25 - 4 + 8 = 79.
int32_t group_modules(int32_t side, int32_t total, int32_t quiet) {
  return total * (side + 4) - 4 + 2 * quiet;
}

// The grid turned clockwise: whether the module that lands in row `row`,
// column `col` is dark.
bool dark_at(const TwoDCodeSymbol& s, int32_t rotation, int32_t row, int32_t col) {
  // Goes from the painted place back to the stored module. At 90 degrees row 0, column side - 1
  // leads to i = 0, j = 0, so the top left corner is painted at the top right.
  int32_t side = s.side, i, j;
  switch (rotation) {
    case 90: i = side - 1 - col; j = row; break;
    case 180: i = side - 1 - row; j = side - 1 - col; break;
    case 270: i = col; j = side - 1 - row; break;
    default: i = row; j = col; break;
  }
  return s.matrix[size_t(i) * side + j] != 0;
}

// Paints the white background and the dark modules straight into the
// device's pixels, one band of pixel rows at a time: the bands above and
// below the grid white, each module row one row of bits repeated over the
// module's height. These are the pixels filling the background and then
// every dark module paints. False, having painted nothing, where the device
// cannot take pixels so (or the background is wider than a bitmap row may
// be); the caller then fills the modules one by one.
bool paint_pixels(Hdc dc, const TwoDCodeSymbol& s, const Placement& p,
                  const gdi::Rect& background, int32_t left, int32_t top) {
  int64_t width = int64_t(background.right) - background.left;
  if (width <= 0 || width > kLargestBitmap) return false;
  int32_t side = s.side, mw = p.module_width, mh = p.module_height;
  std::vector<uint8_t> bits(size_t((width + 7) / 8), 0);
  int32_t grid_bottom = top + side * mh;
  // The white band above the grid is also the test of the device: a refusal here comes before
  // anything is painted. The results of the later calls are not looked at.
  if (!dc->paint_bits({background.left, background.top}, int32_t(width), top - background.top,
                      bits.data(), 0))
    return false;
  int32_t offset = left - background.left;
  for (int32_t row = 0; row < side; ++row) {
    // Without this the dark modules of the previous row would stay set.
    std::fill(bits.begin(), bits.end(), uint8_t(0));
    for (int32_t col = 0; col < side; ++col) {
      if (!dark_at(s, p.rotation, row, col)) continue;
      for (int32_t b = offset + col * mw, end = b + mw; b < end; ++b)
        bits[size_t(b) / 8] |= uint8_t(0x80 >> (b % 8));
    }
    dc->paint_bits({background.left, top + row * mh}, int32_t(width), mh, bits.data(), 0);
  }
  std::fill(bits.begin(), bits.end(), uint8_t(0));
  dc->paint_bits({background.left, grid_bottom}, int32_t(width), background.bottom - grid_bottom,
                 bits.data(), 0);
  return true;
}

uint16_t paint(Hdc dc, const TwoDCodeSymbol& s, const Placement& p) {
  int32_t side = s.side;
  gdi::Rect background{p.x, p.y, p.x + p.box_width, p.y + p.box_height};
  // Without a quiet zone a white margin of four modules is still painted, outside the box.
  // origin_by_rotation has already checked that these coordinates fit 32 bits.
  if (p.quiet == 0) {
    background.left -= 4 * p.module_width;
    background.right += 4 * p.module_width;
    background.top -= 4 * p.module_height;
    background.bottom += 4 * p.module_height;
  }
  int32_t left = p.x + p.quiet * p.module_width, top = p.y + p.quiet * p.module_height;
  const gdi::Brush* black = gdi::stock_black_brush();
  if (black != nullptr && paint_pixels(dc, s, p, background, left, top)) return 0;
  dc->fill_rect(background, gdi::stock_white_brush());
  if (black == nullptr) return kErrStockBrush;
  for (int32_t row = 0; row < side; ++row)
    for (int32_t col = 0; col < side; ++col) {
      if (!dark_at(s, p.rotation, row, col)) continue;
      int32_t x = left + col * p.module_width, y = top + row * p.module_height;
      dc->fill_rect({x, y, x + p.module_width, y + p.module_height}, black);
    }
  return 0;
}

}  // namespace

namespace {

// A position of 1 or more draws that member alone, placed like a single symbol; otherwise the
// whole series shares the rectangle. Members are painted as soon as they are encoded, so an error
// at a later one returns with the earlier ones already on the device.
uint16_t draw_series(Hdc dc, const TwoDCodeRequest& r) {
  SeriesPlan plan;
  if (uint16_t e = SplitSeries(r, plan)) return e;
  int32_t model = ModelOfKind(r.kind);
  if (r.append_position >= 1) {
    TwoDCodeSymbol symbol;
    if (uint16_t e = EncodeTwoDCode(BuildSeriesDescription(r, plan, r.append_position), model, symbol))
      return e;
    Placement p;
    if (uint16_t e = place(r, symbol, p)) return e;
    return paint(dc, symbol, p);
  }
  int32_t total = r.append_total;
  bool across = side_by_side(r.append_position);
  bool reversed = r.append_position == -2 || r.append_position == -4;
  for (int32_t k = 1; k <= total; ++k) {
    TwoDCodeSymbol symbol;
    if (uint16_t e = EncodeTwoDCode(BuildSeriesDescription(r, plan, k), model, symbol)) return e;
    Placement p;
    p.quiet = (r.flags & k2DFlagNoQuietZone) ? 0 : 4;
    int32_t single = symbol.side + 2 * p.quiet;
    int32_t group = group_modules(symbol.side, total, p.quiet);
    int32_t mw, mh, fx, fy, ox, oy;
    // The module size comes from the extent of the whole group, while the box in p covers one
    // member.
    if (uint16_t e = size_modules(r, symbol.side, across ? group : single, across ? single : group,
                                  p, mw, mh, fx, fy))
      return e;
    align(r.flags, fx, fy, ox, oy);
    // Members start side + 4 modules apart, so the white background of one ends where its
    // neighbour's grid begins and covers none of its dark modules. Reversed order puts member 1 at
    // the far end: with three members it takes step 2.
    int64_t steps = int64_t(reversed ? total - k : k - 1) * (symbol.side + 4);
    int64_t x_along = ox + (across ? steps * mw : 0), y_along = oy + (across ? 0 : steps * mh);
    // The step is added before the turn, so the series rotates as a whole.
    if (!origin_by_rotation(r, x_along, y_along, p)) return kErrLayout;
    if (uint16_t e = paint(dc, symbol, p)) return e;
  }
  return 0;
}

}  // namespace

// Entry point for drawing. An allocation failure anywhere in encoding or painting ends here as
// kErrMemory.
uint16_t matrix_code_draw(Hdc dc, TwoDCodeRequest* r) {
  try {
    if (r->flags & k2DFlagStructuredAppend) return draw_series(dc, *r);
    uint16_t error = 0;
    std::string description = BuildTwoDCodeDescription(*r, &error);
    if (error != 0) return error;
    TwoDCodeSymbol symbol;
    if (uint16_t e = EncodeTwoDCode(description, ModelOfKind(r->kind), symbol)) return e;
    Placement p;
    if (uint16_t e = place(*r, symbol, p)) return e;
    return paint(dc, symbol, p);
  } catch (const std::bad_alloc&) {
    return kErrMemory;
  }
}

// Stores the symbol's size in the caller's logical units in the request. A series is measured by
// encoding its first member only.
uint16_t matrix_code_size(Hdc, const gdi::Mapping& caller, TwoDCodeRequest* r) {
  try {
    uint16_t error = 0;
    std::string description;
    bool series = r->flags & k2DFlagStructuredAppend;
    if (series) {
      SeriesPlan plan;
      if (uint16_t e = SplitSeries(*r, plan)) return e;
      description = BuildSeriesDescription(*r, plan, 1);
    } else {
      description = BuildTwoDCodeDescription(*r, &error);
      if (error != 0) return error;
    }
    TwoDCodeSymbol symbol;
    if (uint16_t e = EncodeTwoDCode(description, ModelOfKind(r->kind), symbol)) return e;
    int32_t quiet = (r->flags & k2DFlagNoQuietZone) ? 0 : 4;
    // Without a given module size, each module counts as one device unit.
    int32_t mw = (r->flags & k2DFlagModuleSize) ? r->module_width : 1;
    int32_t mh = (r->flags & k2DFlagModuleSize) ? r->module_height : 1;
    int32_t across = symbol.side, down = symbol.side;
    if (series && r->append_position < 0) {
      // The extent from group_modules less the quiet zones, which are added below: three members
      // of side 21 give 63 + 8 = 71.
      int32_t grown = symbol.side * r->append_total + 4 * (r->append_total - 1);
      (side_by_side(r->append_position) ? across : down) = grown;
    }
    int64_t w = int64_t(mw) * (across + 2 * quiet), h = int64_t(mh) * (down + 2 * quiet);
    // Swapped only after multiplying, because the module sides belong to the upright symbol.
    if ((r->flags & k2DFlagRotation) && (r->rotation == 90 || r->rotation == 270)) std::swap(w, h);
    if (w > INT32_MAX || h > INT32_MAX) return kErrLayout;
    // A size, not a point: the difference of two converted corners.
    gdi::Point origin = caller.to_logical({0, 0});
    gdi::Point corner = caller.to_logical({int32_t(w), int32_t(h)});
    // An axis of the mapping may run the other way, so the difference can be negative.
    int64_t width = std::abs(int64_t(corner.x) - origin.x);
    int64_t height = std::abs(int64_t(corner.y) - origin.y);
    if (width > INT32_MAX || height > INT32_MAX) return kErrLayout;
    r->symbol_width = int32_t(width);
    r->symbol_height = int32_t(height);
    return 0;
  } catch (const std::bad_alloc&) {
    return kErrMemory;
  }
}

}  // namespace barsymbols
