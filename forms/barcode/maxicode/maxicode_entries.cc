// F2DMaxiCodeDraw(Ex): encodes the message, fits the symbol into the
// rectangle, stretches the module bitmap onto the device and draws the
// bull's-eye over it at device resolution. The occupied area goes back into
// the caller's rectangle.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "forms/barcode/barcode.h"
#include "forms/barcode/frame/device_rectangle.h"
#include "forms/barcode/maxicode/maxicode_symbol.h"
#include "forms/barcode/frame/quarter_turn.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/objects.h"

namespace barsymbols {
namespace {

namespace gdi = platform::gdi;

// Bull's-eye radii in bitmap pixels, the outermost (dark) first.
constexpr int32_t kRingRadii[6] = {30, 25, 19, 14, 9, 4};
constexpr int32_t kNarrowestRing = 3;

// Filled by fit and then only read. qx and qy are the quiet zone along the device axes, already
// swapped for a quarter turn.
struct MaxiLayout {
  int32_t rotation = 0, qx = 0, qy = 0;
  bool outer = false;
  gdi::Rect inner;           // the rectangle the bitmap is scaled into
  double scale = 0;
  int32_t w = 0, h = 0;      // the drawn symbol, device pixels
  int32_t dx = 0, dy = 0;    // its offset in `inner`
  int32_t radii[6] = {};
};

// Module pitch, quiet zone, scale, offsets and ring radii; 19 when a ring
// would be narrower than 3 pixels, 16 when the symbol would reach beyond
// the coordinates a device can address.
uint16_t fit(const gdi::Rect& r, uint32_t flags, int32_t rotation, MaxiLayout& l) {
  l.rotation = rotation;
  l.outer = flags & kMaxiOuterQuiet;
  bool turned = rotation == 90 || rotation == 270;
  // W and H are measured along the symbol's own axes, so a quarter turn exchanges the rectangle's
  // sides.
  double W = turned ? double(r.bottom) - r.top : double(r.right) - r.left;
  double H = turned ? double(r.right) - r.left : double(r.bottom) - r.top;
  const double half_root3 = std::sqrt(3.0) / 2;
  double q, rp;
  // The tighter side sets the pitch. A rectangle of 640 x 212 with the quiet zone inside is
  // limited by height: rp = 212 x 6 / 212 = 6 and q = 6.93, giving qx 7 and qy 6.
  if (H < W * 20 / 21) {
    rp = H * 6 / (l.outer ? 200 : 212);
    q = rp / half_root3;
  } else {
    q = W / (l.outer ? 30 : 32);
    rp = q * half_root3;
  }
  // Tested before the first conversion to int32_t, because converting a double that is out of
  // range is undefined.
  constexpr double kReach = INT32_MAX / 4;
  if (W > kReach || H > kReach || r.left < -kReach || r.top < -kReach || r.right > kReach ||
      r.bottom > kReach)
    return kErr2DParameter;
  l.qx = int32_t(q + 0.5);
  l.qy = int32_t(rp + 0.5);
  if (turned) std::swap(l.qx, l.qy);
  l.inner = r;
  if (!l.outer) l.inner = {r.left + l.qx, r.top + l.qy, r.right - l.qx, r.bottom - l.qy};
  int32_t bw = turned ? kMaxiBitmapHeight : kMaxiBitmapWidth;
  int32_t bh = turned ? kMaxiBitmapWidth : kMaxiBitmapHeight;
  double rw = double(l.inner.right - l.inner.left), rh = double(l.inner.bottom - l.inner.top);
  l.scale = rw / bw;
  // Both sides are cut to whole pixels, so a height of 300.9 in 300 still counts as fitting and
  // the width keeps the scale.
  bool height_limits = int64_t(bh * l.scale) > int64_t(rh);
  if (height_limits) l.scale = rh / bh;
  l.w = int32_t(bw * l.scale + 0.5);
  l.h = int32_t(bh * l.scale + 0.5);
  // The anchor follows the symbol's own top left corner: top right at 90 degrees, bottom right at
  // 180, bottom left at 270.
  if (flags & kMaxiAnchor) {
    l.dx = (rotation == 90 || rotation == 180) ? int32_t(rw) - l.w : 0;
    l.dy = (rotation == 180 || rotation == 270) ? int32_t(rh) - l.h : 0;
  } else if (height_limits) {
    // Centred by the drawn width in whole pixels: 300 - 298.2 gives 1.
    l.dx = (int32_t(rw) - l.w) / 2;
  } else {
    l.dy = (int32_t(rh) - l.h) / 2;
  }
  // At scale 0.5 the radii round to 15, 13, 10, 7, 5 and 2. The two outermost differ by only 2, so
  // the symbol is refused.
  for (int32_t i = 0; i < 6; ++i) l.radii[i] = int32_t(kRingRadii[i] * l.scale + 0.5);
  for (int32_t i = 0; i + 1 < 6; ++i)
    if (l.radii[i] - l.radii[i + 1] < kNarrowestRing) return kErrMatrixTooSmall;
  return 0;
}

uint16_t paint_modules(Hdc dc, const MaxiBitmap& b, const MaxiLayout& l) {
  int32_t x = l.inner.left + l.dx, y = l.inner.top + l.dy;
  // The white area reaches one quiet zone beyond the symbol on each side; with the outer flag that
  // lies outside the caller's rectangle. It is filled before the bitmap is stretched, or it would
  // cover the modules.
  gdi::Rect white{x - l.qx, y - l.qy, x + int32_t(b.width * l.scale + 2 * l.qx + 0.5),
                  y + int32_t(b.height * l.scale + 2 * l.qy + 0.5)};
  gdi::Bitmap* bitmap = gdi::create_bitmap(b.width, b.height, 1, b.bits.data());
  if (bitmap == nullptr) return kErrMaxiDrawing;
  gdi::DeviceContext* memory = gdi::DeviceContext::create_memory(dc);
  if (memory == nullptr) {
    gdi::delete_object(bitmap);
    return kErrMaxiMemoryDc;
  }
  gdi::Object* previous = memory->select(bitmap);
  bool ok = previous != nullptr && dc->fill_rect(white, gdi::stock_white_brush()) &&
            dc->stretch_blt({x, y, x + l.w, y + l.h}, memory, {0, 0, b.width, b.height});
  // The bitmap is taken out of the memory context before either is released; success and failure
  // both pass through here.
  if (previous != nullptr) memory->select(previous);
  gdi::DeviceContext::destroy(memory);
  gdi::delete_object(bitmap);
  return ok ? 0 : kErrMaxiDrawing;
}

uint16_t paint_bulls_eye(Hdc dc, const MaxiLayout& l) {
  gdi::Brush* black = gdi::stock_black_brush();
  gdi::Brush* white = gdi::stock_white_brush();
  gdi::Pen* pen = gdi::stock_black_pen();
  if (black == nullptr || white == nullptr) return kErrStockBrush;
  gdi::Object* old_brush = dc->select(black);
  if (old_brush == nullptr) return kErrStockBrush;
  gdi::Object* old_pen = pen != nullptr ? dc->select(pen) : nullptr;
  if (old_pen == nullptr) {
    dc->select(old_brush);
    return kErrStockPen;
  }
  // The finder's centre lies 1/60 of the symbol's width left of the middle, 5 pixels for a width
  // of 300. The offset turns with the symbol, and at 90 and 270 degrees that width runs along h.
  int32_t cx = l.inner.left + l.w / 2 + l.dx, cy = l.inner.top + l.h / 2 + l.dy;
  switch (l.rotation) {
    case 90: cy -= l.h / 60; break;
    case 180: cx += l.w / 60; break;
    case 270: cy += l.h / 60; break;
    default: cx -= l.w / 60; break;
  }
  uint16_t code = 0;
  // Full discs are painted from the largest to the smallest, black and white in turn, each leaving
  // a ring of the one before. In the opposite order the first disc would cover the rest.
  for (int32_t i = 0; i < 6 && code == 0; ++i) {
    int32_t radius = l.radii[i];
    if (dc->select(i % 2 == 0 ? black : white) == nullptr) code = kErrStockBrush;
    else if (!dc->ellipse({cx - radius, cy - radius, cx + radius, cy + radius}))
      code = kErrMaxiDrawing;
  }
  // Reached after a failure too, so the caller's pen and brush are put back either way.
  dc->select(old_pen);
  dc->select(old_brush);
  return code;
}

// Encoding and rendering also come before painting, so their errors leave the device untouched.
// The occupied area is set only on success.
uint16_t draw(Hdc dc, const uint8_t* data, size_t length, uint32_t flags, int32_t mode,
              int32_t rotation, const gdi::Rect& r, gdi::Rect& occupied) {
  MaxiMessage message{};
  if (uint16_t e = EncodeMaxiMessage(mode, data, length, message)) return e;
  MaxiLayout l;
  // The rings are checked before anything is painted: a symbol without its
  // finder is worse than none.
  if (uint16_t e = fit(r, flags, rotation, l)) return e;
  MaxiBitmap bitmap;
  if (uint16_t e = RenderMaxiBitmap(message, rotation, bitmap)) return e;
  if (uint16_t e = paint_modules(dc, bitmap, l)) return e;
  if (uint16_t e = paint_bulls_eye(dc, l)) return e;
  // With the quiet zone inside, it counts on both sides: a drawn width of 300 with qx 10 occupies
  // 320 from r.left + dx.
  int32_t quiet_x = l.outer ? 0 : 2 * l.qx, quiet_y = l.outer ? 0 : 2 * l.qy;
  occupied.left = r.left + l.dx;
  occupied.top = r.top + l.dy;
  occupied.right = occupied.left + int32_t(bitmap.width * l.scale + quiet_x + 0.5);
  occupied.bottom = occupied.top + int32_t(bitmap.height * l.scale + quiet_y + 0.5);
  return 0;
}

}  // namespace
}  // namespace barsymbols

using namespace barsymbols;

int32_t F2DMaxiCodeDrawEx(Hdc hdc, BarCodeRect* rect, const char* data, uint32_t length,
                          MaxiCodeOptions* options, uint16_t* error) {
  // The error is written only on failure, so a caller has to go by the return value, 1 or 0.
  auto fail = [error](uint16_t code) {
    if (error != nullptr) *error = code;
    return 0;
  };
  // The length is a signed count: 0 and negative values are refused.
  if (hdc == nullptr || rect == nullptr || data == nullptr || int32_t(length) <= 0)
    return fail(kErr2DParameter);
  MaxiCodeOptions o{};
  if (options != nullptr) o = *options;
  // Mode and rotation count only when their flag is set; otherwise both are 0, whatever the fields
  // hold.
  int32_t mode = (o.flags & kMaxiMode) ? o.mode : 0;
  int32_t rotation = (o.flags & kMaxiRotation) ? ReduceRotation(o.rotation) : 0;
  uint16_t code = DrawInDeviceUnits(hdc, rect, [&](const gdi::Rect& device, gdi::Rect& occupied) {
    // The cast gives both returns the same type, which the lambda's deduced return type requires.
    if (mode < 0 || mode > 2) return uint16_t(kErr2DParameter);
    return draw(hdc, reinterpret_cast<const uint8_t*>(data), length, o.flags, mode, rotation,
                device, occupied);
  });
  return code == 0 ? 1 : fail(code);
}

int32_t F2DMaxiCodeDraw(Hdc hdc, BarCodeRect* rect, const char* data, MaxiCodeOptions* options,
                        uint16_t* error) {
  // Checked here because strlen needs a valid pointer. Text containing a zero byte must go through
  // the Ex form, since the length measured here ends at the first one.
  if (data == nullptr) {
    if (error != nullptr) *error = kErr2DParameter;
    return 0;
  }
  return F2DMaxiCodeDrawEx(hdc, rect, data, uint32_t(std::strlen(data)), options, error);
}
