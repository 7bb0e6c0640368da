/*
 * Creates, counts and deletes the drawing objects, and implements bitmaps on cairo image surfaces
 * and regions on cairo regions. The create functions check their arguments and return null when
 * they refuse; what they return belongs to the caller, who gives it back through delete_object.
 * The Object base keeps process-wide counts per kind as objects come and go, leaving out the stock
 * objects, which are function-local statics. Code here that writes bitmap pixels directly marks
 * the surface dirty afterwards, and code that reads them flushes it first, so that cairo's view
 * and the memory agree.
 */
#include "platform/gdi/objects.h"

#include <cairo.h>

#include <atomic>
#include <cstring>

#include "platform/gdi/device_context.h"
#include "platform/gdi/image_pixels.h"
#include "platform/os/settings/settings.h"

namespace platform::gdi {

namespace {

// The RGB24 format stores 32 bits per pixel and has no alpha. Rows are found through the stride,
// which cairo chooses and which need not equal width * 4.
cairo_surface_t* new_white_surface(int32_t width, int32_t height) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int32_t y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
    fill_pixels(row, size_t(width), argb_of(kWhite));
  }
  // Cairo has to be told that pixels were changed behind its back, or it may go on using cached
  // contents.
  cairo_surface_mark_dirty(s);
  return s;
}

}  // namespace

namespace {
// Indexed by ObjectKind, so the length must grow with that enum. The counters are atomic because
// objects may be made and deleted on different threads.
std::atomic<int64_t> live_counts[5];
std::atomic<int64_t> made_counts[5];
}

Object::Object(ObjectKind kind, bool stock) : kind_(kind), stock_(stock) {
  if (!stock_) {
    live_counts[int(kind_)]++;
    made_counts[int(kind_)]++;
  }
}

Object::~Object() {
  // Mirrors the test in the constructor: stock objects were not counted there, so they must not be
  // subtracted here.
  if (!stock_) live_counts[int(kind_)]--;
}

int64_t live_objects(ObjectKind kind) { return live_counts[int(kind)].load(); }
int64_t objects_made(ObjectKind kind) { return made_counts[int(kind)].load(); }

Bitmap::~Bitmap() { cairo_surface_destroy(surface_); }

// A point outside the bitmap reads as white and is no error.
Color Bitmap::pixel(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return kWhite;
  // Finishes any drawing cairo still has pending, so that the memory read below is current.
  cairo_surface_flush(surface_);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  int stride = cairo_image_surface_get_stride(surface_);
  uint32_t v = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
  // The pixel is laid out as 0x00RRGGBB and the casts drop the higher bits: 0x00FF8000 gives red
  // 255, green 128, blue 0.
  return rgb(uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v));
}

bool Bitmap::save_png(const std::string& path) const {
  return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

// `bits` must hold all the rows in full, since its length can't be checked here. The source is
// copied and not needed after the call.
Bitmap* create_bitmap(int32_t width, int32_t height, int32_t bits_per_pixel, const void* bits) {
  if (width <= 0 || height <= 0 || (bits_per_pixel != 1 && bits_per_pixel != 32)) return nullptr;
  if (os::fault_injected("gdi_bitmap")) return nullptr;
  cairo_surface_t* s = new_white_surface(width, height);
  if (s == nullptr) return nullptr;
  if (bits != nullptr) {
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    const auto* src = static_cast<const unsigned char*>(bits);
    if (bits_per_pixel == 1) {
      // Rounds a row up to whole 16-bit words: a width of 10 takes 2 bytes, a width of 17 takes 4.
      size_t row_bytes = size_t((width + 15) / 16) * 2;
      for (int32_t y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        const unsigned char* in = src + row_bytes * y;
        for (int32_t x = 0; x < width; ++x) {
          // Pixel 10, for example, is in byte 1 at shift 5, as the leftmost pixel of a byte is its
          // highest bit.
          bool set = (in[x / 8] >> (7 - x % 8)) & 1;
          row[x] = argb_of(set ? kWhite : kBlack);
        }
      }
    } else {
      // The source rows are packed without padding while the surface may pad its own, so the copy
      // goes row by row.
      for (int32_t y = 0; y < height; ++y)
        std::memcpy(data + y * stride, src + size_t(width) * 4 * y, size_t(width) * 4);
    }
    cairo_surface_mark_dirty(s);
  }
  return new Bitmap(width, height, bits_per_pixel, s);
}

// The depth of `dc` is only noted in the bitmap; the pixels are stored in 32 bits whatever it is.
Bitmap* create_compatible_bitmap(DeviceContext* dc, int32_t width, int32_t height) {
  if (dc == nullptr || width <= 0 || height <= 0) return nullptr;
  if (os::fault_injected("gdi_bitmap")) return nullptr;
  cairo_surface_t* s = new_white_surface(width, height);
  if (s == nullptr) return nullptr;
  return new Bitmap(width, height, dc->device_cap(DeviceCap::kBitsPerPixel), s);
}

Bitmap* load_png_bitmap(const std::string& path) {
  cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(png);
    return nullptr;
  }
  int32_t w = cairo_image_surface_get_width(png), h = cairo_image_surface_get_height(png);
  // The image is painted over white because the bitmap has no alpha: fully transparent parts come
  // out white and half-transparent black comes out mid grey.
  cairo_surface_t* s = new_white_surface(w, h);
  if (s == nullptr) {
    cairo_surface_destroy(png);
    return nullptr;
  }
  cairo_t* cr = cairo_create(s);
  cairo_set_source_surface(cr, png, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(png);
  return new Bitmap(w, h, 32, s);
}

// A rectangle with right left of left, or bottom above top, gets size 0 in that direction and
// makes an empty region, for which kind_of gives kNull.
Region::Region(const Rect& r) : Object(ObjectKind::kRegion, false) {
  cairo_rectangle_int_t rect{r.left, r.top, r.width() > 0 ? r.width() : 0,
                             r.height() > 0 ? r.height() : 0};
  region_ = cairo_region_create_rectangle(&rect);
}

// Copies the cairo region itself, so later changes to one region do not show in the other. The
// copy counts as an object of its own.
Region::Region(const Region& other)
    : Object(ObjectKind::kRegion, false), region_(cairo_region_copy(other.region_)) {}

Region::~Region() { cairo_region_destroy(region_); }

// Changes this region in place and leaves `other` as it was, then reports the kind of the result.
// For kDiff the order matters: `other` is taken away from this region.
RegionKind Region::combine(const Region& other, RegionOp op) {
  cairo_status_t st = CAIRO_STATUS_SUCCESS;
  switch (op) {
    case RegionOp::kAnd: st = cairo_region_intersect(region_, other.region_); break;
    case RegionOp::kOr: st = cairo_region_union(region_, other.region_); break;
    case RegionOp::kXor: st = cairo_region_xor(region_, other.region_); break;
    case RegionOp::kDiff: st = cairo_region_subtract(region_, other.region_); break;
    case RegionOp::kCopy:
      cairo_region_destroy(region_);
      region_ = cairo_region_copy(other.region_);
      break;
  }
  return st == CAIRO_STATUS_SUCCESS ? kind_of() : RegionKind::kError;
}

// Cairo merges rectangles where it can, so the count describes the shape and not how it was built:
// two rectangles of equal height side by side, 0 to 10 and 10 to 20, join into one and are
// kSimple.
RegionKind Region::kind_of() const {
  int n = cairo_region_num_rectangles(region_);
  return n == 0 ? RegionKind::kNull : n == 1 ? RegionKind::kSimple : RegionKind::kComplex;
}

Rect Region::bounds() const {
  cairo_rectangle_int_t r;
  cairo_region_get_extents(region_, &r);
  // Cairo gives position and size, Rect holds edges, so right and bottom lie one past the last
  // pixel.
  return {r.x, r.y, r.x + r.width, r.y + r.height};
}

std::vector<Rect> Region::rectangles() const {
  int n = cairo_region_num_rectangles(region_);
  std::vector<Rect> rects;
  rects.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(region_, i, &r);
    rects.push_back({r.x, r.y, r.x + r.width, r.y + r.height});
  }
  return rects;
}

bool Region::contains(Point p) const { return cairo_region_contains_point(region_, p.x, p.y); }

void Region::offset(int32_t dx, int32_t dy) { cairo_region_translate(region_, dx, dy); }

// Like the other stock functions, builds its object on the first call and returns the same one
// from then on. The final `true` marks it as stock, which keeps it out of the counts and makes
// delete_object refuse it.
Pen* stock_black_pen() {
  static Pen pen(PenStyle::kSolid, 0, kBlack, true);
  return &pen;
}
Pen* stock_white_pen() {
  static Pen pen(PenStyle::kSolid, 0, kWhite, true);
  return &pen;
}
Pen* stock_null_pen() {
  static Pen pen(PenStyle::kNull, 0, kBlack, true);
  return &pen;
}
Brush* stock_black_brush() {
  static Brush brush(BrushStyle::kSolid, kBlack, true);
  return &brush;
}
Brush* stock_white_brush() {
  static Brush brush(BrushStyle::kSolid, kWhite, true);
  return &brush;
}
Brush* stock_null_brush() {
  static Brush brush(BrushStyle::kNull, kWhite, true);
  return &brush;
}
Font* stock_system_font() {
  static Font font(Font::Description{.height = 16, .weight = 700}, true);
  return &font;
}

// A negative width is taken as 0, the one-pixel pen, and is not refused.
Pen* create_pen(PenStyle style, int32_t width, Color color) {
  return new Pen(style, width < 0 ? 0 : width, color);
}
Pen* create_ext_pen(int32_t width, Color color, LineCap cap, LineJoin join, const int32_t* dashes,
                    int count) {
  // All the arguments are checked before the pen is allocated, so a refusal leaves nothing to
  // free.
  if (count < 0 || count > 16 || (count > 0 && dashes == nullptr)) return nullptr;
  for (int i = 0; i < count; ++i)
    if (dashes[i] <= 0) return nullptr;
  auto* pen = new Pen(PenStyle::kSolid, width < 0 ? 0 : width, color);
  pen->cap = cap;
  pen->join = join;
  // With a count of 0 this leaves the list empty, also when `dashes` is null. The style stays
  // kSolid even for a dashed pen; the dashes alone make the difference.
  pen->dashes.assign(dashes, dashes + count);
  pen->extended = true;
  return pen;
}

Brush* create_solid_brush(Color color) { return new Brush(BrushStyle::kSolid, color); }

// The tile is copied into the bits of `ink`, so the bitmap can be deleted while the brush lives
// on. Only exact black counts as ink; a very dark grey is paper. Rows are always 8 bits apart, as
// Brush::is_ink expects, even for a narrower tile: pixel (3, 2) is bit 19.
Brush* create_pattern_brush(const Bitmap* bitmap) {
  if (bitmap == nullptr) return nullptr;
  auto* brush = new Brush(BrushStyle::kPattern, kBlack);
  brush->pattern_width = bitmap->width() < 8 ? bitmap->width() : 8;
  brush->pattern_height = bitmap->height() < 8 ? bitmap->height() : 8;
  for (int32_t y = 0; y < brush->pattern_height; ++y)
    for (int32_t x = 0; x < brush->pattern_width; ++x)
      if (bitmap->pixel(x, y) == kBlack) brush->ink |= uint64_t(1) << (y * 8 + x);
  return brush;
}
Font* create_font(const Font::Description& description) {
  if (os::fault_injected("gdi_create_font")) return nullptr;
  return new Font(description);
}
Region* create_rect_region(const Rect& r) { return new Region(r); }

bool delete_object(Object* object) {
  // A refused object is left untouched, so the caller can deselect it and try again.
  if (object == nullptr || object->stock_ || object->selections_ > 0) return false;
  // The destructor is virtual, so deleting through the base also releases the cairo surface or
  // region and lowers the live count.
  delete object;
  return true;
}

}  // namespace platform::gdi
