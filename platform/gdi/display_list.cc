/*
 * Drawing calls are written into one string as length-prefixed, little-endian records, and such a
 * string is played back as the same kind of calls on a device context. A writing method opens a
 * record with begin, appends its fields and lets finish fill in the length. Playback cuts the
 * string back into records, gives each body its own bounded reader, and play_record reads the
 * fields in the order they were written, so a change to one side needs the matching change on the
 * other. Pens, brushes and fonts made on the way belong to PlaybackObjects. The first record that
 * does not fit ends playback, and what earlier records did to the context stays.
 */
#include "platform/gdi/display_list.h"

#include <cairo.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/gdi/metafile.h"

namespace platform::gdi {

// ---- Writing ----------------------------------------------------------------

void DisplayList::begin(RecordType type) {
  // Where this record starts, kept for finish to find the length field. There is one such offset,
  // so a record must be finished before the next begins.
  open_ = bytes_.size();
  uint16_t t = static_cast<uint16_t>(type);
  bytes_.push_back(static_cast<char>(t & 0xFF));
  bytes_.push_back(static_cast<char>(t >> 8));
  // Two reserved bytes and four for the length make the header 8 bytes, the 8 that finish
  // subtracts.
  bytes_.append(6, '\0');  // reserved, length
  // Counted on opening: a method that may refuse its call has to do so before begin, or the count
  // and the bytes would include a record without contents.
  ++count_;
}

void DisplayList::finish() {
  // The header is not part of the length: a record with a single 32-bit value takes 12 bytes here
  // and stores 4.
  uint32_t length = static_cast<uint32_t>(bytes_.size() - open_ - 8);
  for (int i = 0; i < 4; ++i) bytes_[open_ + 4 + i] = static_cast<char>(length >> (8 * i));
}

void DisplayList::put(uint32_t v) {
  // Shifting makes the byte order independent of the machine: 0x0102 is written as 02 01 00 00.
  for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<char>(v >> (8 * i)));
}

void DisplayList::put_rect(const Rect& r) {
  // The same bytes as two points, which is how RecordReader::rect takes them back.
  for (int32_t v : {r.left, r.top, r.right, r.bottom}) put(static_cast<uint32_t>(v));
}

void DisplayList::map_mode(MapMode mode) { value(RecordType::kMapMode, static_cast<uint32_t>(mode)); }

void DisplayList::value(RecordType type, uint32_t v) {
  begin(type);
  put(v);
  finish();
}

void DisplayList::point(RecordType type, Point p) {
  begin(type);
  put(static_cast<uint32_t>(p.x));
  put(static_cast<uint32_t>(p.y));
  finish();
}

// An extent has a point's layout, cx first, so playback reads it with point() too.
void DisplayList::extent(RecordType type, Extent e) { point(type, {e.cx, e.cy}); }

void DisplayList::pen(const Pen& pen) {
  // Extended pens have their own record type, because caps, joins and a dash list of any length do
  // not fit the three fields of a plain pen.
  if (pen.extended) {
    begin(RecordType::kSelectExtPen);
    for (uint32_t v : {static_cast<uint32_t>(pen.width), pen.color, uint32_t(pen.cap), uint32_t(pen.join),
                       static_cast<uint32_t>(pen.dashes.size())})
      put(v);
    for (int32_t d : pen.dashes) put(static_cast<uint32_t>(d));
    finish();
    return;
  }
  begin(RecordType::kSelectPen);
  // The flag is 1 for a null pen and 0 otherwise; playback makes a solid pen from 0.
  put(pen.style == PenStyle::kNull ? 1 : 0);
  put(static_cast<uint32_t>(pen.width));
  put(pen.color);
  finish();
}

void DisplayList::put_pattern(const Brush& brush) {
  put(static_cast<uint32_t>(brush.pattern_width));
  put(static_cast<uint32_t>(brush.pattern_height));
  // The 64 ink bits go out as two halves, the low one first; bit y * 8 + x belongs to the pixel at
  // column x, row y.
  put(static_cast<uint32_t>(brush.ink));
  put(static_cast<uint32_t>(brush.ink >> 32));
}

void DisplayList::brush(const Brush& brush) {
  // A pattern record holds the tile alone and no colour; playback starts such a brush from black.
  if (brush.style == BrushStyle::kPattern) {
    begin(RecordType::kSelectPatternBrush);
    put_pattern(brush);
    finish();
    return;
  }
  begin(RecordType::kSelectBrush);
  put(brush.style == BrushStyle::kNull ? 1 : 0);
  put(brush.color);
  finish();
}

void DisplayList::font(const Font::Description& f) {
  begin(RecordType::kSelectFont);
  for (int32_t v : {f.height, f.escapement, f.weight, f.width, f.orientation}) put(static_cast<uint32_t>(v));
  for (uint8_t b : {uint8_t(f.italic), uint8_t(f.underline), uint8_t(f.strike_out), f.char_set, f.out_precision,
                    f.clip_precision, f.quality, f.pitch_and_family})
    bytes_.push_back(static_cast<char>(b));
  // The name follows its byte count without a terminator. The fields before it take 32 bytes: five
  // values of 4, eight single bytes and this count.
  put(static_cast<uint32_t>(f.face.size()));
  bytes_ += f.face;
  finish();
}

void DisplayList::clip_region(const Region* region, RegionOp op) {
  begin(RecordType::kClipRegion);
  put(static_cast<uint32_t>(op));
  // Tells no region at all from a region without rectangles, since both write a count of 0.
  put(region != nullptr ? 1 : 0);
  std::vector<Rect> rects = region != nullptr ? region->rectangles() : std::vector<Rect>();
  put(static_cast<uint32_t>(rects.size()));
  for (const Rect& r : rects) put_rect(r);
  finish();
}

void DisplayList::fill_rects(const Rect* rects, int count, const Brush& brush) {
  begin(RecordType::kFillRects);
  // The brush travels inside the record, so filling leaves the selected brush alone. Only style 2
  // is followed by the 16 bytes of a tile: the count of rectangles is at byte 8 for the other
  // styles and at byte 24 for a pattern.
  put(brush.style == BrushStyle::kNull ? 1 : brush.style == BrushStyle::kPattern ? 2 : 0);
  put(brush.color);
  if (brush.style == BrushStyle::kPattern) put_pattern(brush);
  put(static_cast<uint32_t>(count));
  for (int i = 0; i < count; ++i) put_rect(rects[i]);
  finish();
}

void DisplayList::rect(RecordType type, const Rect& r) {
  begin(type);
  put_rect(r);
  finish();
}

void DisplayList::arc(const Rect& box, Point start, Point stop) {
  begin(RecordType::kArc);
  put_rect(box);
  for (Point p : {start, stop}) {
    put(static_cast<uint32_t>(p.x));
    put(static_cast<uint32_t>(p.y));
  }
  finish();
}

void DisplayList::points(RecordType type, const Point* points, int count) {
  begin(type);
  put(static_cast<uint32_t>(count));
  for (int i = 0; i < count; ++i) {
    put(static_cast<uint32_t>(points[i].x));
    put(static_cast<uint32_t>(points[i].y));
  }
  finish();
}

void DisplayList::text_out(Point p, std::string_view utf8) {
  begin(RecordType::kTextOut);
  put(static_cast<uint32_t>(p.x));
  put(static_cast<uint32_t>(p.y));
  put(static_cast<uint32_t>(utf8.size()));
  bytes_ += utf8;
  finish();
}

// `advances` must hold one entry for each UTF-16 unit, so a surrogate pair takes two. All units
// come first, then all advances: 6 bytes for each unit in total.
void DisplayList::text_out_spaced(Point p, std::u16string_view text, const int32_t* advances) {
  begin(RecordType::kTextOutSpaced);
  put(static_cast<uint32_t>(p.x));
  put(static_cast<uint32_t>(p.y));
  put(static_cast<uint32_t>(text.size()));
  for (char16_t c : text) {
    bytes_.push_back(static_cast<char>(c & 0xFF));
    bytes_.push_back(static_cast<char>(c >> 8));
  }
  for (size_t i = 0; i < text.size(); ++i) put(static_cast<uint32_t>(advances[i]));
  finish();
}

void DisplayList::set_pixel(Point p, Color c) {
  begin(RecordType::kSetPixel);
  put(static_cast<uint32_t>(p.x));
  put(static_cast<uint32_t>(p.y));
  put(c);
  finish();
}

bool DisplayList::stretch_blt(const Rect& dest, DeviceContext* source, const Rect& s) {
  // The source's device pixels of the box the source rectangle covers; the
  // rectangle within them keeps the direction (a mirrored copy stays one).
  int32_t l = std::min(s.left, s.right), t = std::min(s.top, s.bottom);
  // The differences are taken in 64 bits, as two 32-bit edges can lie further apart than 32 bits
  // hold. A mirrored source from 30 to 10 gives l = 10 and w = 20, and is stored as running from
  // 20 to 0.
  int64_t w = std::abs(int64_t(s.right) - s.left), h = std::abs(int64_t(s.bottom) - s.top);
  // Checked before begin, like the surface below, so that a refused copy adds no record.
  if (w * h * 4 > int64_t(kMetafileMaxFileSize)) return false;
  cairo_surface_t* pixels = cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(w), int(h));
  if (cairo_surface_status(pixels) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(pixels);
    return false;
  }
  begin(RecordType::kStretchBlt);
  put_rect(dest);
  put_rect({s.left - l, s.top - t, s.right - l, s.bottom - t});
  put(static_cast<uint32_t>(w));
  put(static_cast<uint32_t>(h));
  cairo_t* cr = cairo_create(pixels);
  // The shift by (-l, -t) brings the box's top left corner to pixel (0, 0) of the copy.
  cairo_set_source_surface(cr, source->target(), -l, -t);
  // Replaces the pixels instead of blending; what the box covers beyond the source surface is
  // stored as 0.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  // Cairo asks for a flush before the pixel memory is read directly.
  cairo_surface_flush(pixels);
  const unsigned char* data = cairo_image_surface_get_data(pixels);
  int stride = cairo_image_surface_get_stride(pixels);
  for (int32_t y = 0; y < h; ++y) {
    // Rows are found by the stride, which may be larger than the width times 4.
    const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
    // The top byte of an RGB24 pixel carries no meaning, so it is cleared; playback puts a full
    // alpha there.
    for (int32_t x = 0; x < w; ++x) put(row[x] & 0x00FFFFFF);
  }
  cairo_surface_destroy(pixels);
  finish();
  return true;
}

void DisplayList::play_metafile(const Metafile& metafile, const Rect& dest) {
  // The nested metafile is stored whole, as its own file bytes, and parsed again when this record
  // is played.
  std::string file = metafile.file_bytes();
  begin(RecordType::kPlayMetafile);
  put_rect(dest);
  put(static_cast<uint32_t>(file.size()));
  bytes_ += file;
  finish();
}

// ---- Playing ----------------------------------------------------------------

namespace {

// Coordinates a record may carry, and how far a logical unit may stretch
// into device pixels: together they keep every device coordinate well
// inside 32 bits, whatever a damaged file says.
constexpr int32_t kMaxCoordinate = 1 << 22;
// Worked through: a coordinate of 2^22 lies at most 2^23 from a window origin of -2^22, times 128
// that is 2^30, and a viewport origin of 2^22 on top still stays below 2^31.
constexpr int64_t kMaxScale = 128;
// The largest character cell drawn, in device pixels.
constexpr int32_t kMaxFontPixels = 16384;
// The longest face name accepted, in bytes.
constexpr uint32_t kMaxFace = 1024;

// Reads fields from a borrowed range of bytes, which must outlive the reader. A failure sticks:
// later reads return 0 or nothing and ok() stays false, so a caller can read several fields and
// ask once, but it must ask before using them.
class RecordReader {
 public:
  explicit RecordReader(std::string_view data) : data_(data) {}
  bool ok() const { return ok_; }
  bool at_end() const { return at_ == data_.size(); }
  uint32_t u32() {
    if (!need(4)) return 0;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(static_cast<unsigned char>(data_[at_ + i])) << (8 * i);
    at_ += 4;
    return v;
  }
  uint16_t u16() {
    if (!need(2)) return 0;
    uint16_t v = uint16_t(static_cast<unsigned char>(data_[at_]) | (static_cast<unsigned char>(data_[at_ + 1]) << 8));
    at_ += 2;
    return v;
  }
  uint8_t u8() { return need(1) ? static_cast<unsigned char>(data_[at_++]) : 0; }
  // A coordinate or length within kMaxCoordinate.
  int32_t coordinate() {
    int32_t v = static_cast<int32_t>(u32());
    // The value is still returned when it is out of range; only ok() tells.
    if (v > kMaxCoordinate || v < -kMaxCoordinate) ok_ = false;
    return v;
  }
  Point point() {
    int32_t x = coordinate();
    return {x, coordinate()};
  }
  Rect rect() {
    Point a = point(), b = point();
    return {a.x, a.y, b.x, b.y};
  }
  // A count of items of `size` bytes each that the rest of the record holds.
  uint32_t count(size_t size) {
    uint32_t n = u32();
    // Compared before anything is allocated, so a huge count cannot make a caller reserve more
    // than the record could fill. With 40 bytes left, 2 items of 16 bytes pass and 3 fail. The
    // product is formed in 64 bits and cannot wrap.
    if (uint64_t(n) * size > data_.size() - at_) ok_ = false;
    // Zero after a failure, so the callers' loops and reserves do nothing.
    return ok_ ? n : 0;
  }
  std::string_view bytes(size_t n) {
    if (!need(n)) return {};
    std::string_view v = data_.substr(at_, n);
    at_ += n;
    return v;
  }
  void fail() { ok_ = false; }

 private:
  bool need(size_t n) {
    // at_ never passes the end, so the subtraction cannot wrap, whereas at_ + n could.
    if (!ok_ || data_.size() - at_ < n) ok_ = false;
    return ok_;
  }
  std::string_view data_;
  size_t at_ = 0;
  bool ok_ = true;
};

// The tile of a pattern brush: its size and ink bits, none outside it.
bool read_pattern(RecordReader& in, Brush& brush) {
  // Takes the fields in the order of put_pattern. The brush is changed only once the whole tile
  // has passed.
  uint32_t w = in.u32(), h = in.u32();
  uint64_t ink = in.u32();
  ink |= uint64_t(in.u32()) << 32;
  if (!in.ok() || w < 1 || w > 8 || h < 1 || h > 8) return false;
  // All 64 bits are visited: with a tile 4 wide, bits 4 to 7 of each row must be clear.
  for (uint32_t y = 0; y < 8; ++y)
    for (uint32_t x = 0; x < 8; ++x)
      if ((x >= w || y >= h) && ((ink >> (y * 8 + x)) & 1)) return false;
  brush.pattern_width = int32_t(w);
  brush.pattern_height = int32_t(h);
  brush.ink = ink;
  return true;
}

bool scale_in_range(int32_t viewport, int32_t window) {
  // Limits enlarging only: over a window extent of 1 a viewport extent of 128 passes and 129 does
  // not, while any reduction passes. A window extent of 0 passes only with a viewport extent of 0.
  // In 64 bits the absolute value of the lowest 32-bit number is representable.
  return std::abs(int64_t(viewport)) <= kMaxScale * std::abs(int64_t(window));
}

// Asked after each record, not just before drawing. The state between a window extent and the
// viewport extent that follows it must therefore be within range as well.
bool mapping_in_range(const Mapping& m) {
  Point wo = m.window_origin(), vo = m.viewport_origin();
  for (int32_t v : {wo.x, wo.y, vo.x, vo.y})
    if (v > kMaxCoordinate || v < -kMaxCoordinate) return false;
  return scale_in_range(m.viewport_extent().cx, m.window_extent().cx) &&
         scale_in_range(m.viewport_extent().cy, m.window_extent().cy);
}

// Asked when text is drawn, not when the font is selected, because the mapping that decides the
// size in pixels can change in between.
bool font_in_range(const DeviceContext* dc) {
  const Font::Description& f = dc->font()->description;
  return std::abs(dc->mapping().height_to_device(f.height)) <= kMaxFontPixels &&
         std::abs(dc->mapping().width_to_device(f.width)) <= kMaxFontPixels;
}

std::vector<Point> read_points(RecordReader& in) {
  uint32_t n = in.count(8);
  std::vector<Point> points;
  points.reserve(n);
  // May stop early with fewer points than announced; the caller has to look at ok().
  for (uint32_t i = 0; i < n && in.ok(); ++i) points.push_back(in.point());
  return points;
}

bool read_font(RecordReader& in, Font::Description& f) {
  // Height and width are lengths and held to the coordinate range; escapement, weight and
  // orientation may be any 32-bit value.
  f.height = in.coordinate();
  f.escapement = static_cast<int32_t>(in.u32());
  f.weight = static_cast<int32_t>(in.u32());
  f.width = in.coordinate();
  f.orientation = static_cast<int32_t>(in.u32());
  f.italic = in.u8() != 0;
  f.underline = in.u8() != 0;
  f.strike_out = in.u8() != 0;
  f.char_set = in.u8();
  f.out_precision = in.u8();
  f.clip_precision = in.u8();
  f.quality = in.u8();
  f.pitch_and_family = in.u8();
  uint32_t n = in.count(1);
  if (n > kMaxFace) in.fail();
  f.face = std::string(in.bytes(n));
  // A zero byte inside the name would cut it short where apply_font passes it on as a C string.
  return in.ok() && f.face.find('\0') == std::string::npos;
}

// A region of device rectangles, or none.
std::unique_ptr<Region> read_region(RecordReader& in, bool present) {
  // The rectangles are read even when no region is present, so that a bad one is still noticed and
  // the reader moves past them.
  uint32_t n = in.count(16);
  // Starts empty and grows by union, so overlapping rectangles and an empty list both work.
  auto region = std::make_unique<Region>(Rect{0, 0, 0, 0});
  for (uint32_t i = 0; i < n && in.ok(); ++i) {
    Rect r = in.rect();
    if (!in.ok()) break;
    Region part(r);
    region->combine(part, RegionOp::kOr);
  }
  if (!present) return nullptr;
  return region;
}

bool play_stretch_blt(RecordReader& in, DeviceContext* dc) {
  Rect dest = in.rect();
  Rect src = in.rect();
  // Each side is at most 2^22, which keeps the byte count below at 2^46 or less, within a 64-bit
  // size_t.
  int32_t w = in.coordinate(), h = in.coordinate();
  if (!in.ok() || w <= 0 || h <= 0) return false;
  std::string_view pixels = in.bytes(size_t(w) * size_t(h) * 4);
  // The pixels must be there before the vector of the same size is allocated.
  if (!in.ok()) return false;
  std::vector<uint32_t> argb(size_t(w) * h);
  for (size_t i = 0; i < argb.size(); ++i) {
    uint32_t v = 0;
    for (int b = 0; b < 4; ++b) v |= uint32_t(static_cast<unsigned char>(pixels[i * 4 + b])) << (8 * b);
    // The writer cleared the top byte, and an alpha of 0 would mean transparent in a 32-bit pixel,
    // so it is set to full.
    argb[i] = v | 0xFF000000u;
  }
  std::unique_ptr<Bitmap, bool (*)(Object*)> bitmap(create_bitmap(w, h, 32, argb.data()), delete_object);
  std::unique_ptr<DeviceContext, void (*)(DeviceContext*)> memory(DeviceContext::create_memory(dc),
                                                                   DeviceContext::destroy);
  if (!bitmap || !memory) return false;
  Object* old = memory->select(bitmap.get());
  bool ok = dc->stretch_blt(dest, memory.get(), src);
  // Takes the bitmap out of the memory context before either is released. The context, declared
  // later, is destroyed first.
  memory->select(old);
  return ok;
}

bool play_nested(RecordReader& in, DeviceContext* dc, int depth, std::string* error) {
  Rect dest = in.rect();
  uint32_t n = in.count(1);
  std::string_view file = in.bytes(n);
  if (!in.ok()) return false;
  // The depth grows by one for each metafile inside another and is handed to the parser along with
  // the error text, which play_display_list appends to its own message.
  std::unique_ptr<Metafile> inner(metafile_from_bytes(file, error, depth + 1));
  return inner && inner->play(dc, dest);
}

// One record's calls; false when its arguments are damaged.
bool play_record(RecordType type, RecordReader& in, DeviceContext* dc, PlaybackObjects& objects, int depth,
                 std::string* error) {
  // Cases that only set state may return true without asking the reader, as play_display_list
  // checks it afterwards and stops. Cases that draw or create objects ask first, so that zeros
  // from a failed read are not drawn.
  switch (type) {
    case RecordType::kMapMode: {
      uint32_t mode = in.u32();
      // Also catches a failed read, which gives 0.
      if (mode < 1 || mode > 8) return false;
      dc->set_map_mode(static_cast<MapMode>(mode));
      return true;
    }
    case RecordType::kWindowOrigin: dc->set_window_origin(in.point()); return true;
    case RecordType::kViewportOrigin: dc->set_viewport_origin(in.point()); return true;
    case RecordType::kWindowExtent: {
      Point e = in.point();
      dc->set_window_extent({e.x, e.y});
      return true;
    }
    case RecordType::kViewportExtent: {
      Point e = in.point();
      dc->set_viewport_extent({e.x, e.y});
      return true;
    }
    case RecordType::kSelectPen: {
      uint32_t style = in.u32();
      int32_t width = in.coordinate();
      Color color = in.u32();
      if (!in.ok() || style > 1) return false;
      // objects.select takes over the new pen, and a null one makes the record fail.
      return objects.select(dc, create_pen(style == 1 ? PenStyle::kNull : PenStyle::kSolid, width, color));
    }
    case RecordType::kSelectBrush: {
      uint32_t style = in.u32();
      Color color = in.u32();
      if (!in.ok() || style > 1) return false;
      return objects.select(dc, style == 1 ? new Brush(BrushStyle::kNull, color) : create_solid_brush(color));
    }
    case RecordType::kSelectExtPen: {
      int32_t width = in.coordinate();
      Color color = in.u32();
      uint32_t cap = in.u32(), join = in.u32();
      uint32_t n = in.count(4);
      std::vector<int32_t> dashes;
      for (uint32_t i = 0; i < n && in.ok(); ++i) dashes.push_back(in.coordinate());
      if (!in.ok() || cap > 2 || join > 2 || width < 0) return false;
      return objects.select(dc, create_ext_pen(width, color, LineCap(cap), LineJoin(join), dashes.data(),
                                               int(dashes.size())));
    }
    case RecordType::kSelectPatternBrush: {
      auto* brush = new Brush(BrushStyle::kPattern, kBlack);
      if (!read_pattern(in, *brush)) {
        // Until objects.select takes it over the brush belongs to this case, which has to delete
        // it on failure.
        delete brush;
        return false;
      }
      return objects.select(dc, brush);
    }
    case RecordType::kArc: {
      Rect box = in.rect();
      Point a = in.point(), b = in.point();
      return in.ok() && dc->arc(box, a, b);
    }
    case RecordType::kSelectFont: {
      Font::Description f;
      if (!read_font(in, f)) return false;
      return objects.select(dc, create_font(f));
    }
    case RecordType::kTextColor: dc->set_text_color(in.u32()); return true;
    case RecordType::kBackgroundColor: dc->set_background_color(in.u32()); return true;
    case RecordType::kBackgroundMode: dc->set_background_opaque(in.u32() != 0); return true;
    case RecordType::kTextAlign: dc->set_text_align(in.u32()); return true;
    case RecordType::kClipRegion: {
      uint32_t op = in.u32();
      bool present = in.u32() != 0;
      std::unique_ptr<Region> region = read_region(in, present);
      // Only a copy goes without a region (clipping removed).
      if (!in.ok() || op > static_cast<uint32_t>(RegionOp::kCopy) || (!present && op != uint32_t(RegionOp::kCopy)))
        return false;
      dc->combine_clip_region(region.get(), static_cast<RegionOp>(op));
      return true;
    }
    case RecordType::kSave: dc->save(); return true;
    // Read as signed, so a negative argument reaches restore as a negative number.
    case RecordType::kRestore: dc->restore(static_cast<int32_t>(in.u32())); return true;
    case RecordType::kMoveTo: dc->move_to(in.point()); return true;
    case RecordType::kLineTo: {
      Point p = in.point();
      return in.ok() && dc->line_to(p);
    }
    case RecordType::kFillRects: {
      uint32_t style = in.u32();
      Color color = in.u32();
      // An unknown style counts as solid only until the check below, which refuses it before
      // anything is filled. The brush is local and never selected, so PlaybackObjects has no part
      // in it.
      Brush brush(style == 1 ? BrushStyle::kNull : style == 2 ? BrushStyle::kPattern : BrushStyle::kSolid, color);
      if (style == 2 && !read_pattern(in, brush)) return false;
      uint32_t n = in.count(16);
      std::vector<Rect> rects;
      rects.reserve(n);
      for (uint32_t i = 0; i < n && in.ok(); ++i) rects.push_back(in.rect());
      if (!in.ok() || style > 2) return false;
      return dc->fill_rects(rects.data(), static_cast<int>(rects.size()), &brush);
    }
    case RecordType::kRectangle:
    case RecordType::kEllipse: {
      Rect r = in.rect();
      if (!in.ok()) return false;
      return type == RecordType::kRectangle ? dc->rectangle(r) : dc->ellipse(r);
    }
    case RecordType::kPolygon:
    case RecordType::kPolyline: {
      std::vector<Point> points = read_points(in);
      if (!in.ok() || points.size() < 2) return false;
      int n = static_cast<int>(points.size());
      return type == RecordType::kPolygon ? dc->polygon(points.data(), n) : dc->polyline(points.data(), n);
    }
    case RecordType::kTextOut: {
      Point p = in.point();
      std::string_view text = in.bytes(in.count(1));
      if (!in.ok() || !font_in_range(dc)) return false;
      return dc->text_out(p, text);
    }
    case RecordType::kTextOutSpaced: {
      Point p = in.point();
      // Each unit needs 2 bytes and its advance 4, so 10 units need 60 bytes.
      uint32_t n = in.count(6);
      std::u16string text;
      for (uint32_t i = 0; i < n; ++i) text.push_back(static_cast<char16_t>(in.u16()));
      std::vector<int32_t> advances;
      // Every advance may be in range while their sum is not, so the running position is checked
      // too: from x = 4000000 an advance of 200000 reaches 4200000, beyond 4194304, and the record
      // fails.
      int64_t reach = p.x;
      for (uint32_t i = 0; i < n; ++i) {
        advances.push_back(in.coordinate());
        reach += advances.back();
        if (reach > kMaxCoordinate || reach < -kMaxCoordinate) in.fail();
      }
      if (!in.ok() || !font_in_range(dc)) return false;
      return dc->text_out_spaced(p, text, advances.data());
    }
    case RecordType::kSetPixel: {
      Point p = in.point();
      Color c = in.u32();
      return in.ok() && dc->set_pixel(p, c);
    }
    case RecordType::kStretchBlt: return play_stretch_blt(in, dc);
    case RecordType::kPlayMetafile: return play_nested(in, dc, depth, error);
  }
  // A type without a case ends playback and is not skipped, although its length is known; a new
  // record type needs its case above.
  return false;
}

}  // namespace

PlaybackObjects::~PlaybackObjects() {
  // Holds what is left: select erases an object from the set once it is deleted, so none is
  // deleted twice.
  for (Object* o : made_) delete_object(o);
}

bool PlaybackObjects::select(DeviceContext* dc, Object* object) {
  if (object == nullptr) return false;
  // Entered before the context sees it, so the object is owned whatever the selection returns.
  made_.insert(object);
  // The context may hand back an object its caller had selected before playback. That one is not
  // in made_ and is left alone.
  Object* previous = dc->select(object);
  // A deselected object of this playback goes at once, unless a saved state
  // of the context still holds it.
  if (previous != nullptr && previous != object && made_.count(previous) != 0 && delete_object(previous))
    made_.erase(previous);
  return true;
}

bool play_display_list(std::string_view records, uint32_t count, DeviceContext* dc, PlaybackObjects& objects,
                       int depth, std::string* error) {
  RecordReader list(records);
  bool ok = true;
  for (uint32_t i = 0; i < count && ok; ++i) {
    uint16_t type = list.u16();
    // The reserved half of the header is skipped and its value ignored.
    list.u16();
    uint32_t length = list.u32();
    std::string_view body = list.bytes(length);
    if (!list.ok()) {
      if (error != nullptr) *error = "record " + std::to_string(i) + " is cut short";
      ok = false;
      break;
    }
    // A reader over this body alone: a record with wrong fields cannot run on into its neighbour.
    RecordReader in(body);
    std::string inner;
    // The fields must use up the body exactly, so a record of 5 bytes where 4 are read is refused.
    // These checks come after the call, whose effect on the context remains.
    ok = play_record(static_cast<RecordType>(type), in, dc, objects, depth, &inner) && in.ok() && in.at_end() &&
         mapping_in_range(dc->mapping());
    if (!ok && error != nullptr)
      *error = "record " + std::to_string(i) + " is damaged" + (inner.empty() ? "" : ": " + inner);
  }
  // The count and the bytes have to agree: a count of 0 succeeds only with an empty string.
  if (ok && !list.at_end()) {
    if (error != nullptr) *error = "bytes follow the last record";
    ok = false;
  }
  return ok;
}

}  // namespace platform::gdi
