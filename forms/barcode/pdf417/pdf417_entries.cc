// F2DPDF417CodeDraw(Ex): compacts the data, builds the symbol, fits module
// width and row height to the rectangle and paints the rows at one of four
// rotations. The occupied area goes back into the caller's rectangle.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "forms/barcode/barcode.h"
#include "forms/barcode/frame/device_rectangle.h"
#include "forms/barcode/pdf417/pdf417_symbol.h"
#include "forms/barcode/frame/quarter_turn.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/objects.h"

namespace barsymbols {
namespace {

namespace gdi = platform::gdi;

constexpr int32_t kStartModules = 17, kStopModules = 18;
constexpr uint32_t kStartPattern = 0x1fea8;  // 8 1 1 1 1 1 1 3
constexpr uint32_t kStopPattern = 0x3fa29;   // 7 1 1 3 1 1 1 2 1

struct Pdf417Layout {
  int32_t module = 0, row_height = 0, rotation = 0;
  int32_t width = 0;  // the symbol's length along its rows, device pixels
  int32_t x = 0, y = 0;  // origin of the first row
};

int32_t device_length(int32_t v) { return v == INT32_MIN ? INT32_MAX : std::abs(v); }

// Options checked and converted to device units; false: error 16.
bool read_options(const Pdf417Options& o, const gdi::Mapping& caller, Pdf417Options& out) {
  out = o;
  if (o.flags & kPdf417ModuleWidth) {
    if (o.module_width < 1) return false;
    out.module_width = device_length(caller.width_to_device(o.module_width));
  }
  if (o.flags & kPdf417RowHeight) {
    if (o.row_height < 1) return false;
    out.row_height = device_length(caller.height_to_device(o.row_height));
  }
  if ((o.flags & kPdf417Columns) && (o.columns < 1 || o.columns > kPdf417MaxColumns)) return false;
  if ((o.flags & kPdf417Rows) && (o.rows < 3 || o.rows > kPdf417MaxRows)) return false;
  if ((o.flags & kPdf417Columns) && (o.flags & kPdf417Rows) &&
      o.rows * o.columns > kPdf417MaxCodewords)
    return false;
  out.rotation = (o.flags & kPdf417Rotation) ? ReduceRotation(o.rotation) : 0;
  return true;
}

// Module width, row height and the first row's origin in the device
// rectangle r; false when either size computes to 0 (error 16).
bool fit(const Pdf417Symbol& s, const Pdf417Options& o, const gdi::Rect& r, Pdf417Layout& l) {
  l.rotation = o.rotation;
  bool turned = l.rotation == 90 || l.rotation == 270;
  int64_t across = int64_t(r.right) - r.left, down = int64_t(r.bottom) - r.top;
  int64_t W = turned ? down : across;
  int64_t H = turned ? across : down;
  bool outer = o.flags & kPdf417OuterQuiet;
  int64_t modules = 17 * int64_t(s.columns) + 69;
  int64_t m = (o.flags & kPdf417ModuleWidth) ? o.module_width : W / (modules + (outer ? 0 : 2));
  int64_t h = (o.flags & kPdf417RowHeight) ? o.row_height
                                           : (outer ? H : H - 4 * m) / s.rows;
  if (m <= 0 || h <= 0) return false;
  int64_t w = modules * m, quiet = outer ? 0 : 2 * m;
  // Sizes the device cannot address fail like a rectangle too small.
  if (w > INT32_MAX / 4 || h * s.rows > INT32_MAX / 4) return false;
  l.module = int32_t(m);
  l.row_height = int32_t(h);
  l.width = int32_t(w);
  int64_t dx = (W - w) / 2, dy = (H - s.rows * h) / 2, x, y;
  if (o.flags & kPdf417Anchor) dx = dy = quiet;
  switch (l.rotation) {
    case 90: x = r.right - dy - h; y = r.top + dx; break;
    case 180: x = r.right - w - dx; y = r.bottom - dy - h; break;
    case 270: x = r.left + dy; y = r.bottom - w - dx; break;
    default: x = r.left + dx; y = r.top + dy; break;
  }
  constexpr int64_t kReach = INT32_MAX / 4;
  if (x < -kReach || x > kReach || y < -kReach || y > kReach) return false;
  l.x = int32_t(x);
  l.y = int32_t(y);
  return true;
}

// The symbol's own rectangle on the device.
gdi::Rect symbol_box(const Pdf417Symbol& s, const Pdf417Layout& l) {
  int32_t stack = (s.rows - 1) * l.row_height;
  switch (l.rotation) {
    case 90: return {l.x - stack, l.y, l.x + l.row_height, l.y + l.width};
    case 180: return {l.x, l.y - stack, l.x + l.width, l.y + l.row_height};
    case 270: return {l.x, l.y, l.x + stack + l.row_height, l.y + l.width};
    default: return {l.x, l.y, l.x + l.width, l.y + stack + l.row_height};
  }
}

gdi::Rect widen(gdi::Rect r, int32_t by) { return {r.left - by, r.top - by, r.right + by, r.bottom + by}; }

// The modules of the symbol, one bit each (a set bit white), in a
// monochrome bitmap turned with the symbol: rows of 16-bit padded bits.
std::vector<uint8_t> module_bits(const Pdf417Symbol& s, int32_t rotation, int32_t& bw,
                                 int32_t& bh) {
  int32_t across = 17 * s.columns + 69;
  bool turned = rotation == 90 || rotation == 270;
  bw = turned ? s.rows : across;
  bh = turned ? across : s.rows;
  int32_t stride = (bw + 15) / 16 * 2;
  std::vector<uint8_t> bits(size_t(stride) * size_t(bh), 0xFF);
  auto dark = [&](int32_t row, int32_t module) {
    int32_t x, y;
    switch (rotation) {
      case 90: x = s.rows - 1 - row; y = module; break;
      case 180: x = across - 1 - module; y = s.rows - 1 - row; break;
      case 270: x = row; y = across - 1 - module; break;
      default: x = module; y = row; break;
    }
    bits[size_t(y) * stride + size_t(x / 8)] &= uint8_t(~(0x80 >> (x % 8)));
  };
  for (int32_t r = 0; r < s.rows; ++r) {
    int32_t cluster = r % 3, module = 0;
    auto add = [&](uint32_t pattern, int32_t n) {
      for (int32_t bit = n - 1; bit >= 0; --bit, ++module)
        if ((pattern >> bit) & 1) dark(r, module);
    };
    add(kStartPattern, kStartModules);
    add(kPdf417Patterns[cluster][s.left_indicators[r]], 17);
    for (int32_t c = 0; c < s.columns; ++c)
      add(kPdf417Patterns[cluster][s.codewords[r * s.columns + c]], 17);
    add(kPdf417Patterns[cluster][s.right_indicators[r]], 17);
    add(kStopPattern, kStopModules);
  }
  return bits;
}

// Stretches the module bitmap over the symbol's rectangle (whole modules
// and rows: nearest-pixel scaling gives exact bars). 0, or 1 when the
// bitmap or its memory device context cannot be made.
uint16_t paint_symbol(Hdc dc, const Pdf417Symbol& s, const Pdf417Layout& l) {
  int32_t bw, bh;
  std::vector<uint8_t> bits = module_bits(s, l.rotation, bw, bh);
  gdi::Bitmap* bitmap = gdi::create_bitmap(bw, bh, 1, bits.data());
  if (bitmap == nullptr) return kErrMemory;
  gdi::DeviceContext* memory = gdi::DeviceContext::create_memory(dc);
  gdi::Object* previous = memory != nullptr ? memory->select(bitmap) : nullptr;
  bool ok = previous != nullptr && dc->stretch_blt(symbol_box(s, l), memory, {0, 0, bw, bh});
  if (previous != nullptr) memory->select(previous);
  if (memory != nullptr) gdi::DeviceContext::destroy(memory);
  gdi::delete_object(bitmap);
  return ok ? 0 : kErrMemory;
}

uint16_t draw(Hdc dc, const uint8_t* data, size_t length, const Pdf417Options& o,
              const gdi::Rect& r, gdi::Rect& occupied) {
  auto s = std::make_unique<Pdf417Symbol>();
  std::memset(s.get(), 0, sizeof(Pdf417Symbol));
  if (uint16_t e = CompactPdf417(data, length, *s)) return e;
  if (uint16_t e = FinishPdf417(*s, (o.flags & kPdf417Columns) ? o.columns : 0,
                                (o.flags & kPdf417Rows) ? o.rows : 0))
    return e;
  Pdf417Layout l;
  if (!fit(*s, o, r, l)) return kErr2DParameter;
  bool outer = o.flags & kPdf417OuterQuiet;
  s->quiet_zone = outer ? 0 : 2 * l.module;
  occupied = widen(symbol_box(*s, l), s->quiet_zone);
  if (gdi::stock_black_brush() == nullptr || gdi::stock_white_brush() == nullptr)
    return kErrStockBrush;
  // The symbol's own rectangle is painted whole by the bitmap: white goes
  // on the quiet zone around it.
  gdi::Rect inner = symbol_box(*s, l), outside = outer ? widen(occupied, 2 * l.module) : occupied;
  gdi::Rect bands[4] = {{outside.left, outside.top, outside.right, inner.top},
                        {outside.left, inner.bottom, outside.right, outside.bottom},
                        {outside.left, inner.top, inner.left, inner.bottom},
                        {inner.right, inner.top, outside.right, inner.bottom}};
  dc->fill_rects(bands, 4, gdi::stock_white_brush());
  return paint_symbol(dc, *s, l);
}

}  // namespace
}  // namespace barsymbols

using namespace barsymbols;

int32_t F2DPDF417CodeDrawEx(Hdc hdc, BarCodeRect* rect, const char* data, uint32_t length,
                            Pdf417Options* options, uint16_t* error) {
  auto fail = [error](uint16_t code) {
    if (error != nullptr) *error = code;
    return 0;
  };
  if (hdc == nullptr || rect == nullptr || data == nullptr || length == 0)
    return fail(kErr2DParameter);
  Pdf417Options given{};
  if (options != nullptr) given = *options;
  gdi::Mapping caller = hdc->mapping();
  uint16_t code = DrawInDeviceUnits(hdc, rect, [&](const gdi::Rect& device, gdi::Rect& occupied) {
    Pdf417Options o;
    if (!read_options(given, caller, o)) return uint16_t(kErr2DParameter);
    return draw(hdc, reinterpret_cast<const uint8_t*>(data), length, o, device, occupied);
  });
  return code == 0 ? 1 : fail(code);
}

int32_t F2DPDF417CodeDraw(Hdc hdc, BarCodeRect* rect, const char* data, Pdf417Options* options,
                          uint16_t* error) {
  if (data == nullptr) {
    if (error != nullptr) *error = kErr2DParameter;
    return 0;
  }
  return F2DPDF417CodeDrawEx(hdc, rect, data, uint32_t(std::strlen(data)), options, error);
}
