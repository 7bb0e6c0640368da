// Drawing objects: pens, brushes, fonts, bitmaps and regions. A device
// context holds one of each kind selected; selecting returns the previous
// one. Objects the caller creates are deleted by the caller (not while they
// are selected); stock objects live as long as the process and are never
// deleted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/types.h"

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_region cairo_region_t;

namespace platform::gdi {

class DeviceContext;

enum class ObjectKind { kPen, kBrush, kFont, kBitmap, kRegion };

class Object {
 public:
  virtual ~Object();
  ObjectKind kind() const { return kind_; }
  bool is_stock() const { return stock_; }

 protected:
  Object(ObjectKind kind, bool stock);

 private:
  friend class DeviceContext;
  friend bool delete_object(Object*);
  ObjectKind kind_;
  bool stock_;
  int selections_ = 0;  // device contexts that have it selected
};

enum class PenStyle { kSolid, kNull };
// How a pen's strokes end and how its segments meet. Plain pens
// (create_pen) stroke with flat ends and mitred corners.
enum class LineCap { kFlat, kSquare, kRound };
enum class LineJoin { kMiter, kBevel, kRound };
class Pen final : public Object {
 public:
  Pen(PenStyle style, int32_t width, Color color, bool stock = false)
      : Object(ObjectKind::kPen, stock), style(style), width(width), color(color) {}
  PenStyle style;
  int32_t width;  // logical units; 0 and 1 draw one pixel wide
  Color color;
  LineCap cap = LineCap::kFlat;
  LineJoin join = LineJoin::kMiter;
  // Drawn, gap, drawn, ... in device pixels; empty: a solid line. The rhythm
  // runs on through the corners of one polyline.
  std::vector<int32_t> dashes;
  // Made by create_ext_pen: every stroke, also a horizontal or vertical
  // one, is drawn with the caps, joins and dashes above.
  bool extended = false;
};

// A pattern brush paints an 8 x 8 (or smaller) tile repeated from the device
// origin: ink pixels in the device context's text colour, paper pixels in
// its background colour, or not at all while the background is transparent.
enum class BrushStyle { kSolid, kNull, kPattern };
class Brush final : public Object {
 public:
  Brush(BrushStyle style, Color color, bool stock = false)
      : Object(ObjectKind::kBrush, stock), style(style), color(color) {}
  BrushStyle style;
  Color color;
  int32_t pattern_width = 0;   // kPattern: the tile, 1 to 8 pixels each way
  int32_t pattern_height = 0;
  uint64_t ink = 0;            // bit y * 8 + x set: that tile pixel is ink
  bool is_ink(int32_t x, int32_t y) const { return (ink >> (y * 8 + x)) & 1; }
};

class Font final : public Object {
 public:
  struct Description {
    int32_t height = 0;      // logical units: above 0 cell height, below 0 character height
    int32_t escapement = 0;  // tenths of a degree, counter-clockwise
    int32_t weight = 400;    // 400 normal, 700 bold
    bool italic = false;
    std::string face = "DejaVu Sans";  // UTF-8; "@" in front: the same face in vertical writing
    int32_t width = 0;       // average character width, logical units; 0 the face's own
    int32_t orientation = 0; // tenths of a degree, of each character
    bool underline = false;
    bool strike_out = false;
    uint8_t char_set = 0;
    uint8_t out_precision = 0;
    uint8_t clip_precision = 0;
    uint8_t quality = 0;
    uint8_t pitch_and_family = 0;
  };
  explicit Font(Description d, bool stock = false)
      : Object(ObjectKind::kFont, stock), description(std::move(d)) {}
  Description description;
};

// A bitmap's pixels live in a cairo image surface (one 32-bit pixel each,
// also for monochrome bitmaps, whose pixels are only ever black or white).
class Bitmap final : public Object {
 public:
  ~Bitmap() override;
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  int32_t bits_per_pixel() const { return bits_per_pixel_; }
  cairo_surface_t* surface() const { return surface_; }
  // Colour of one pixel, for tests and for reading a bitmap back.
  Color pixel(int32_t x, int32_t y) const;
  bool save_png(const std::string& path) const;

 private:
  friend Bitmap* create_bitmap(int32_t, int32_t, int32_t, const void*);
  friend Bitmap* create_compatible_bitmap(DeviceContext*, int32_t, int32_t);
  friend Bitmap* load_png_bitmap(const std::string&);
  Bitmap(int32_t width, int32_t height, int32_t bits_per_pixel, cairo_surface_t* surface)
      : Object(ObjectKind::kBitmap, false),
        width_(width), height_(height), bits_per_pixel_(bits_per_pixel), surface_(surface) {}
  int32_t width_;
  int32_t height_;
  int32_t bits_per_pixel_;
  cairo_surface_t* surface_;
};

// A set of device pixels made of rectangles.
class Region final : public Object {
 public:
  explicit Region(const Rect& device_rect);
  Region(const Region& other);
  ~Region() override;
  Region& operator=(const Region&) = delete;
  RegionKind combine(const Region& other, RegionOp op);
  RegionKind kind_of() const;
  Rect bounds() const;
  // The rectangles it is made of, in the order cairo keeps them.
  std::vector<Rect> rectangles() const;
  bool contains(Point p) const;
  void offset(int32_t dx, int32_t dy);
  cairo_region_t* native() const { return region_; }

 private:
  cairo_region_t* region_;
};

// Stock objects.
Pen* stock_black_pen();
Pen* stock_white_pen();
Pen* stock_null_pen();
Brush* stock_black_brush();
Brush* stock_white_brush();
Brush* stock_null_brush();
Font* stock_system_font();

Pen* create_pen(PenStyle style, int32_t width, Color color);
// A pen whose every stroke has these ends, corners and dashes (dashes in
// device pixels, each at least 1; null or 0 entries: solid). Null when a
// dash entry is not positive or there are more than 16.
Pen* create_ext_pen(int32_t width, Color color, LineCap cap, LineJoin join, const int32_t* dashes,
                    int count);
Brush* create_solid_brush(Color color);
// A brush tiled with the bitmap's top left 8 x 8 pixels (all of a smaller
// one): its black pixels are ink, the rest paper. Null for a null bitmap.
Brush* create_pattern_brush(const Bitmap* bitmap);
// Null only when the fault point gdi_create_font is set.
Font* create_font(const Font::Description& description);
// A monochrome (bits_per_pixel 1) or 32-bit bitmap from packed rows. Rows of
// monochrome bits are padded to 16 bits, the leftmost pixel in bit 7 of its
// byte; a set bit is white, a clear bit black. Null bits leave it white.
// Null when the size is not positive or the system refuses.
Bitmap* create_bitmap(int32_t width, int32_t height, int32_t bits_per_pixel, const void* bits);
// A bitmap in the format of the device context's surface.
Bitmap* create_compatible_bitmap(DeviceContext* dc, int32_t width, int32_t height);
Region* create_rect_region(const Rect& device_rect);
// A 32-bit bitmap read from a PNG file; null when it cannot be read.
Bitmap* load_png_bitmap(const std::string& path);
// Objects of a kind created and not yet deleted (stock objects not
// counted): what a leak check of pens and brushes looks at.
int64_t live_objects(ObjectKind kind);
// Objects of a kind created so far (stock objects not counted).
int64_t objects_made(ObjectKind kind);
// Deletes an object the caller created. False (nothing deleted) for stock
// objects, null, or an object still selected into a device context.
bool delete_object(Object* object);

}  // namespace platform::gdi
