#include "platform/gdi/device_context.h"
#include "platform/gdi/font_lock.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

#include "platform/gdi/axis_stroke.h"
#include "platform/gdi/display_list.h"
#include "platform/gdi/font_selection.h"
#include "platform/gdi/image_pixels.h"
#include "platform/gdi/pdf_text_writer.h"
#include "platform/gdi/pixel_shape.h"
#include "platform/gdi/turned_text.h"
#include "platform/os/settings/settings.h"

namespace platform::gdi {

struct DeviceContext::State {
  Mapping mapping;
  Pen* pen;
  Brush* brush;
  Font* font;
  Color text_color;
  Color background_color;
  bool background_opaque;
  std::unique_ptr<Region> clip;
  Point position;
  uint32_t text_align;
  int32_t stretch_mode;
  int32_t character_extra;
};

namespace {

bool variable_extents(MapMode m) { return m == MapMode::kIsotropic || m == MapMode::kAnisotropic; }

// Whether the closed polygon is an upright rectangle (four corners, or five
// with the first repeated), and its box.
bool upright_rectangle(const std::vector<Point>& p, Rect& box) {
  size_t n = p.size();
  if (n == 5 && p[4] == p[0]) n = 4;
  if (n != 4) return false;
  const bool across_first = p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x;
  const bool down_first = p[0].x == p[1].x && p[1].y == p[2].y && p[2].x == p[3].x && p[3].y == p[0].y;
  if (!across_first && !down_first) return false;
  box = {std::min(p[0].x, p[2].x), std::min(p[0].y, p[2].y), std::max(p[0].x, p[2].x), std::max(p[0].y, p[2].y)};
  return true;
}

}  // namespace

DeviceContext::DeviceContext(Kind kind, cairo_surface_t* surface, int32_t width, int32_t height,
                             int32_t dpi_x, int32_t dpi_y)
    : kind_(kind), surface_(surface), width_(width), height_(height), dpi_x_(dpi_x),
      dpi_y_(dpi_y), mapping_(dpi_x, dpi_y), pen_(stock_black_pen()),
      brush_(stock_white_brush()), font_(stock_system_font()) {}

DeviceContext::~DeviceContext() {
  for (auto& s : saved_) {
    s.pen->selections_--;
    s.brush->selections_--;
    s.font->selections_--;
  }
  pen_->selections_--;
  brush_->selections_--;
  font_->selections_--;
  if (bitmap_ != nullptr) bitmap_->selections_--;
  delete default_bitmap_;
  // A PDF document is written out when its surface is finished; a recording
  // may still be referenced by a metafile and must not be finished here.
  if (kind_ == Kind::kPdf) cairo_surface_finish(surface_);
  if (kind_ != Kind::kMemory) cairo_surface_destroy(surface_);
}

DeviceContext* DeviceContext::create_image(int32_t width, int32_t height, int32_t dpi_x,
                                           int32_t dpi_y) {
  if (width <= 0 || height <= 0 || dpi_x <= 0 || dpi_y <= 0) return nullptr;
  Bitmap* page = create_bitmap(width, height, 32, nullptr);
  if (page == nullptr) return nullptr;
  cairo_surface_t* s = cairo_surface_reference(page->surface());
  delete_object(page);
  auto* dc = new DeviceContext(Kind::kImage, s, width, height, dpi_x, dpi_y);
  return dc;
}

DeviceContext* DeviceContext::create_pdf(const std::string& path, int32_t width, int32_t height,
                                         int32_t dpi) {
  if (width <= 0 || height <= 0 || dpi <= 0) return nullptr;
  double scale = 72.0 / dpi;
  cairo_surface_t* s = cairo_pdf_surface_create(path.c_str(), width * scale, height * scale);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  auto* dc = new DeviceContext(Kind::kPdf, s, width, height, dpi, dpi);
  dc->device_scale_ = scale;
  return dc;
}

namespace {
// The sheet of a printer page in pixels: at least the printable area with
// its top and left margins.
Extent printer_sheet(const PrinterPage& page) {
  return {std::max(page.sheet_width, page.offset_x + page.printable_width),
          std::max(page.sheet_height, page.offset_y + page.printable_height)};
}

cairo_status_t append_to_document(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

bool usable_printer_page(const PrinterPage& page) {
  return page.printable_width > 0 && page.printable_height > 0 && page.dpi_x > 0 && page.dpi_y > 0 &&
         page.scale_percent > 0;
}

double printer_scale(const PrinterPage& page) { return 72.0 / page.dpi_x * page.scale_percent / 100.0; }
}  // namespace

DeviceContext* DeviceContext::create_printer(const PrinterPage& page) {
  if (!usable_printer_page(page) || os::fault_injected("gdi_printer_dc")) return nullptr;
  auto* dc = new DeviceContext(Kind::kPrinter, nullptr, page.printable_width, page.printable_height, page.dpi_x,
                               page.dpi_y);
  dc->page_ = page;
  dc->device_scale_ = printer_scale(page);
  if (!dc->open_printer_surface()) {
    delete dc;
    return nullptr;
  }
  return dc;
}

// Each PDF page is the whole sheet, the printable area placed on it at the
// margins, so that what is drawn near the printable area's edges stays on
// the page as it does on the paper.
bool DeviceContext::open_printer_surface() {
  Extent sheet = printer_sheet(page_);
  cairo_surface_t* s = cairo_pdf_surface_create_for_stream(append_to_document, &document_, sheet.cx * device_scale_,
                                                           sheet.cy * device_scale_);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return false;
  }
  if (surface_ != nullptr) cairo_surface_destroy(surface_);
  surface_ = s;
  return true;
}

bool DeviceContext::set_printer_page(const PrinterPage& page) {
  if (kind_ != Kind::kPrinter || !usable_printer_page(page)) return false;
  std::vector<DeviceFont> fonts = std::move(page_.device_fonts);
  page_ = page;
  if (page_.device_fonts.empty()) page_.device_fonts = std::move(fonts);
  width_ = page.printable_width;
  height_ = page.printable_height;
  dpi_x_ = page.dpi_x;
  dpi_y_ = page.dpi_y;
  device_scale_ = printer_scale(page);
  const Extent sheet = printer_sheet(page_);
  if (!document_ended_) cairo_pdf_surface_set_size(surface_, sheet.cx * device_scale_, sheet.cy * device_scale_);
  if (text_writer_) {
    text_writer_->set_page(TextPdfWriter::Page{sheet.cx * device_scale_, sheet.cy * device_scale_,
                                               page_.offset_x * device_scale_, page_.offset_y * device_scale_});
  }
  return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS;
}

bool DeviceContext::restart_document() {
  if (kind_ != Kind::kPrinter || !document_ended_) return false;
  document_.clear();
  text_writer_.reset();
  writer_fonts_.clear();
  text_writer_lost_ = false;
  if (!open_printer_surface()) return false;
  document_ended_ = false;
  return true;
}

uint32_t DeviceContext::set_text_align(uint32_t flags) {
  if (display_list_) display_list_->value(RecordType::kTextAlign, flags);
  return std::exchange(text_align_, flags);
}

DeviceContext* DeviceContext::create_memory(DeviceContext* reference) {
  if (reference == nullptr || os::fault_injected("gdi_memory_dc")) return nullptr;
  Bitmap* initial = create_bitmap(1, 1, 1, nullptr);
  if (initial == nullptr) return nullptr;
  auto* dc = new DeviceContext(Kind::kMemory, initial->surface(), 1, 1, reference->dpi_x_,
                               reference->dpi_y_);
  dc->default_bitmap_ = initial;
  dc->bitmap_ = initial;
  initial->selections_++;
  return dc;
}

void DeviceContext::destroy(DeviceContext* dc) { delete dc; }

int32_t DeviceContext::device_cap(DeviceCap cap) const {
  switch (cap) {
    case DeviceCap::kPixelsPerInchX: return dpi_x_;
    case DeviceCap::kPixelsPerInchY: return dpi_y_;
    case DeviceCap::kWidthPixels: return width_;
    case DeviceCap::kHeightPixels: return height_;
    case DeviceCap::kBitsPerPixel:
      return kind_ == Kind::kMemory && bitmap_ != nullptr ? bitmap_->bits_per_pixel() : 32;
    case DeviceCap::kPhysicalWidth: return kind_ == Kind::kPrinter ? page_.sheet_width : width_;
    case DeviceCap::kPhysicalHeight: return kind_ == Kind::kPrinter ? page_.sheet_height : height_;
    case DeviceCap::kPhysicalOffsetX: return kind_ == Kind::kPrinter ? page_.offset_x : 0;
    case DeviceCap::kPhysicalOffsetY: return kind_ == Kind::kPrinter ? page_.offset_y : 0;
    case DeviceCap::kNumColors: return device_cap(DeviceCap::kBitsPerPixel) == 1 ? 2 : -1;
    case DeviceCap::kTechnology:
      if (kind_ == Kind::kMetafile) return kTechnologyMetafile;
      return vector_page() ? kTechnologyRasterPrinter : kTechnologyRasterDisplay;
  }
  return 0;
}

MapMode DeviceContext::set_map_mode(MapMode mode) {
  MapMode previous = mapping_.mode();
  if (display_list_) display_list_->map_mode(mode);
  mapping_.set_mode(mode);
  return previous;
}

Point DeviceContext::set_window_origin(Point p) {
  Point previous = mapping_.window_origin();
  if (display_list_) display_list_->point(RecordType::kWindowOrigin, p);
  mapping_.set_window_origin(p);
  return previous;
}

Point DeviceContext::set_viewport_origin(Point p) {
  Point previous = mapping_.viewport_origin();
  if (display_list_) display_list_->point(RecordType::kViewportOrigin, p);
  mapping_.set_viewport_origin(p);
  return previous;
}

bool DeviceContext::set_window_extent(Extent e, Extent* previous) {
  if (previous != nullptr) *previous = mapping_.window_extent();
  if (display_list_) display_list_->extent(RecordType::kWindowExtent, e);
  // The fixed modes ignore the request and report success.
  return mapping_.set_window_extent(e) || !variable_extents(mapping_.mode());
}

bool DeviceContext::set_viewport_extent(Extent e, Extent* previous) {
  if (previous != nullptr) *previous = mapping_.viewport_extent();
  if (display_list_) display_list_->extent(RecordType::kViewportExtent, e);
  return mapping_.set_viewport_extent(e) || !variable_extents(mapping_.mode());
}

void DeviceContext::to_device(Point* points, int count) const {
  Extent window = mapping_.window_extent(), viewport = mapping_.viewport_extent();
  if (window.cx == viewport.cx && window.cy == viewport.cy) {
    // Equal extents: the mapping moves points only (a line's worth of
    // character starts at a time).
    Point from = mapping_.window_origin(), to = mapping_.viewport_origin();
    for (int i = 0; i < count; ++i) points[i] = {points[i].x - from.x + to.x, points[i].y - from.y + to.y};
    return;
  }
  for (int i = 0; i < count; ++i) points[i] = mapping_.to_device(points[i]);
}

void DeviceContext::to_logical(Point* points, int count) const {
  for (int i = 0; i < count; ++i) points[i] = mapping_.to_logical(points[i]);
}

void DeviceContext::select_into_slot(Object* object, Object** slot) {
  (*slot)->selections_--;
  object->selections_++;
  *slot = object;
}

Object* DeviceContext::select(Object* object) {
  if (object == nullptr) return nullptr;
  Object* previous = nullptr;
  switch (object->kind()) {
    case ObjectKind::kPen:
      if (display_list_) display_list_->pen(*static_cast<Pen*>(object));
      previous = pen_;
      select_into_slot(object, reinterpret_cast<Object**>(&pen_));
      break;
    case ObjectKind::kBrush:
      if (display_list_) display_list_->brush(*static_cast<Brush*>(object));
      previous = brush_;
      select_into_slot(object, reinterpret_cast<Object**>(&brush_));
      break;
    case ObjectKind::kFont:
      if (display_list_) display_list_->font(static_cast<Font*>(object)->description);
      previous = font_;
      select_into_slot(object, reinterpret_cast<Object**>(&font_));
      break;
    case ObjectKind::kBitmap: {
      auto* bitmap = static_cast<Bitmap*>(object);
      if (kind_ != Kind::kMemory) return nullptr;
      if (bitmap != bitmap_ && bitmap->selections_ > 0) return nullptr;
      previous = bitmap_;
      select_into_slot(object, reinterpret_cast<Object**>(&bitmap_));
      attach(bitmap->surface(), bitmap->width(), bitmap->height());
      break;
    }
    case ObjectKind::kRegion:
      return nullptr;
  }
  return previous;
}

void DeviceContext::attach(cairo_surface_t* surface, int32_t width, int32_t height) {
  surface_ = surface;
  width_ = width;
  height_ = height;
}

Color DeviceContext::set_text_color(Color c) {
  if (display_list_) display_list_->value(RecordType::kTextColor, c);
  return std::exchange(text_color_, c);
}
Color DeviceContext::set_background_color(Color c) {
  if (display_list_) display_list_->value(RecordType::kBackgroundColor, c);
  return std::exchange(background_color_, c);
}
bool DeviceContext::set_background_opaque(bool o) {
  if (display_list_) display_list_->value(RecordType::kBackgroundMode, o ? 1 : 0);
  return std::exchange(background_opaque_, o);
}

RegionKind DeviceContext::select_clip_region(const Region* region) {
  if (display_list_) display_list_->clip_region(region, RegionOp::kCopy);
  if (region == nullptr) {
    clip_.reset();
    return RegionKind::kSimple;
  }
  clip_ = std::make_unique<Region>(*region);
  return clip_->kind_of();
}

RegionKind DeviceContext::combine_clip_region(const Region* region, RegionOp op) {
  if (region == nullptr && op != RegionOp::kCopy) return RegionKind::kError;
  if (display_list_) display_list_->clip_region(region, op);
  if (region == nullptr) {
    clip_.reset();
    return RegionKind::kSimple;
  }
  if (!clip_) {
    // No clipping means the whole surface: combining starts from it.
    clip_ = std::make_unique<Region>(Rect{0, 0, width_, height_});
  }
  return clip_->combine(*region, op);
}

int DeviceContext::get_clip_region(Region* out) const {
  if (!clip_) return 0;
  out->combine(*clip_, RegionOp::kCopy);
  return 1;
}

RegionKind DeviceContext::intersect_clip_rect(const Rect& logical) {
  Point p[2] = {{logical.left, logical.top}, {logical.right, logical.bottom}};
  to_device(p, 2);
  Region r(Rect{std::min(p[0].x, p[1].x), std::min(p[0].y, p[1].y), std::max(p[0].x, p[1].x),
                std::max(p[0].y, p[1].y)});
  return combine_clip_region(&r, RegionOp::kAnd);
}

int DeviceContext::save() {
  if (display_list_) display_list_->save();
  State s{mapping_, pen_, brush_, font_, text_color_, background_color_, background_opaque_,
          clip_ ? std::make_unique<Region>(*clip_) : nullptr, position_, text_align_, stretch_mode_,
          character_extra_};
  pen_->selections_++;
  brush_->selections_++;
  font_->selections_++;
  saved_.push_back(std::move(s));
  return int(saved_.size());
}

bool DeviceContext::restore(int which) {
  int depth = int(saved_.size());
  int target = which > 0 ? which : depth + which + 1;
  if (target < 1 || target > depth) return false;
  if (display_list_) display_list_->restore(which);
  while (int(saved_.size()) > target) {
    State& s = saved_.back();
    s.pen->selections_--;
    s.brush->selections_--;
    s.font->selections_--;
    saved_.pop_back();
  }
  State& s = saved_.back();
  pen_->selections_--;
  brush_->selections_--;
  font_->selections_--;
  mapping_ = s.mapping;
  pen_ = s.pen;
  brush_ = s.brush;
  font_ = s.font;
  text_color_ = s.text_color;
  background_color_ = s.background_color;
  background_opaque_ = s.background_opaque;
  clip_ = std::move(s.clip);
  position_ = s.position;
  text_align_ = s.text_align;
  stretch_mode_ = s.stretch_mode;
  character_extra_ = s.character_extra;
  saved_.pop_back();
  return true;
}

cairo_surface_t* DeviceContext::target() const { return surface_; }

cairo_t* DeviceContext::scaled_cairo(bool drawing) const {
  cairo_t* cr = cairo_create(surface_);
  if (drawing) cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  if (device_scale_ != 1.0) cairo_scale(cr, device_scale_, device_scale_);
  // A printer's device units count from the printable area's corner.
  if (kind_ == Kind::kPrinter) cairo_translate(cr, page_.offset_x, page_.offset_y);
  return cr;
}

cairo_t* DeviceContext::begin() {
  if (text_writer_) leave_text_writer();
  drawn_ = true;
  cairo_t* cr = scaled_cairo(true);
  if (clip_) {
    int n = cairo_region_num_rectangles(clip_->native());
    for (int i = 0; i < n; ++i) {
      cairo_rectangle_int_t r;
      cairo_region_get_rectangle(clip_->native(), i, &r);
      cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    }
    // Without antialiasing cairo snaps a clip to the surface's own units:
    // on a page in points that moves the device pixels' edges by up to a
    // point and cuts what lies along them. The clip keeps its exact edges.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    cairo_clip(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  }
  return cr;
}

void DeviceContext::end(cairo_t* cr) { cairo_destroy(cr); }

void DeviceContext::fill_device_rect(cairo_t* cr, int32_t l, int32_t t, int32_t r, int32_t b,
                                     Color c) {
  if (r < l) std::swap(l, r);
  if (b < t) std::swap(t, b);
  if (r == l || b == t) return;
  set_color(cr, c);
  cairo_rectangle(cr, l, t, r - l, b - t);
  cairo_fill(cr);
}

int32_t DeviceContext::pen_pixels() const {
  int32_t w = std::abs(mapping_.width_to_device(pen_->width));
  return w < 1 ? 1 : w;
}

Point DeviceContext::move_to(Point p) {
  if (display_list_) display_list_->point(RecordType::kMoveTo, p);
  return std::exchange(position_, p);
}

bool DeviceContext::line_to(Point p) {
  if (display_list_) display_list_->point(RecordType::kLineTo, p);
  Point from = mapping_.to_device(position_);
  Point to = mapping_.to_device(p);
  position_ = p;
  if (pen_->style == PenStyle::kNull) return true;
  if (pen_->extended) {
    if (stroke_axis_directly(from, to)) return true;
    cairo_t* cr = begin();
    stroke_path(cr, {from, to}, false);
    end(cr);
    return true;
  }
  int32_t w = pen_pixels();
  int32_t lo = -(w / 2);
  int32_t hi = w - w / 2;
  if (from.x == to.x) {
    // The start pixel is drawn, the end pixel is not.
    int32_t t = from.y < to.y ? from.y : to.y + 1;
    int32_t b = from.y < to.y ? to.y : from.y + 1;
    Rect box{from.x + lo, t, from.x + hi, b};
    fill_device_boxes(&box, 1, pen_->color);
  } else if (from.y == to.y) {
    int32_t l = from.x < to.x ? from.x : to.x + 1;
    int32_t r = from.x < to.x ? to.x : from.x + 1;
    Rect box{l, from.y + lo, r, from.y + hi};
    fill_device_boxes(&box, 1, pen_->color);
  } else {
    cairo_t* cr = begin();
    stroke_path(cr, {from, to}, false);
    end(cr);
  }
  return true;
}

void DeviceContext::apply_pen_shape(cairo_t* cr) const {
  static constexpr cairo_line_cap_t caps[] = {CAIRO_LINE_CAP_BUTT, CAIRO_LINE_CAP_SQUARE,
                                              CAIRO_LINE_CAP_ROUND};
  static constexpr cairo_line_join_t joins[] = {CAIRO_LINE_JOIN_MITER, CAIRO_LINE_JOIN_BEVEL,
                                                CAIRO_LINE_JOIN_ROUND};
  cairo_set_line_cap(cr, caps[int(pen_->cap)]);
  cairo_set_line_join(cr, joins[int(pen_->join)]);
  if (!pen_->dashes.empty()) {
    std::vector<double> d(pen_->dashes.begin(), pen_->dashes.end());
    // An odd count repeats with drawn and gap exchanged, as cairo does too.
    cairo_set_dash(cr, d.data(), int(d.size()), 0);
  }
}

void DeviceContext::set_brush_source(cairo_t* cr, const Brush& brush) const {
  if (brush.style != BrushStyle::kPattern) {
    set_color(cr, brush.color);
    return;
  }
  cairo_surface_t* tile =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, brush.pattern_width, brush.pattern_height);
  unsigned char* data = cairo_image_surface_get_data(tile);
  int stride = cairo_image_surface_get_stride(tile);
  for (int32_t y = 0; y < brush.pattern_height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
    for (int32_t x = 0; x < brush.pattern_width; ++x) {
      bool ink = brush.is_ink(x, y);
      row[x] = ink ? argb_of(text_color_) : background_opaque_ ? argb_of(background_color_) : 0u;
    }
  }
  cairo_surface_mark_dirty(tile);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  // The tile's pixel edges a quarter pixel off the device's (left and, in
  // a PDF page's upward y, down), so that no rasteriser meets a sample on
  // an edge: cairo's images and poppler's pages then take the same phase.
  cairo_matrix_t shift;
  cairo_matrix_init_translate(&shift, -0.25, 0.25);
  cairo_pattern_set_matrix(pattern, &shift);
  cairo_set_source(cr, pattern);
  cairo_pattern_destroy(pattern);
  cairo_surface_destroy(tile);
}

void DeviceContext::stroke_path(cairo_t* cr, const std::vector<Point>& pts, bool closed) {
  if (pen_->style == PenStyle::kNull || pts.empty()) return;
  PixelShape shape(cr, vector_page());
  cairo_t* s = shape.cr();
  set_color(s, pen_->color);
  cairo_set_line_width(s, pen_pixels());
  apply_pen_shape(s);
  cairo_move_to(s, pts[0].x + 0.5, pts[0].y + 0.5);
  for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(s, pts[i].x + 0.5, pts[i].y + 0.5);
  if (closed) cairo_close_path(s);
  shape.stroke();
}

bool DeviceContext::fill_rect(const Rect& r, const Brush* brush) {
  return fill_rects(&r, 1, brush);
}

bool DeviceContext::fill_rects(const Rect* rects, int count, const Brush* brush) {
  if (brush == nullptr) return false;
  if (brush->style == BrushStyle::kNull || count <= 0) return true;
  if (display_list_) display_list_->fill_rects(rects, count, *brush);
  std::vector<Rect> boxes(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) boxes[i] = device_box(rects[i]);
  if (brush->style == BrushStyle::kPattern) {
    if (fill_boxes_directly(boxes.data(), count, *brush)) return true;
    cairo_t* cr = begin();
    for (const Rect& b : boxes)
      if (!b.empty()) cairo_rectangle(cr, b.left, b.top, b.width(), b.height());
    set_brush_source(cr, *brush);
    cairo_fill(cr);
    end(cr);
    return true;
  }
  fill_device_boxes(boxes.data(), count, brush->color);
  return true;
}

Rect DeviceContext::device_box(const Rect& r) const {
  Point p[2] = {{r.left, r.top}, {r.right, r.bottom}};
  to_device(p, 2);
  return {std::min(p[0].x, p[1].x), std::min(p[0].y, p[1].y), std::max(p[0].x, p[1].x),
          std::max(p[0].y, p[1].y)};
}

bool DeviceContext::fill_bars_on(const Rect& ground, const Brush* ground_brush, int32_t left,
                                 int32_t top, int32_t bottom, const int32_t* widths, int count,
                                 const Brush* brush) {
  Rect limit;
  Extent window = mapping_.window_extent(), viewport = mapping_.viewport_extent();
  if (display_list_ || ground_brush == nullptr || brush == nullptr ||
      ground_brush->style == BrushStyle::kNull || brush->style == BrushStyle::kNull ||
      window.cx != viewport.cx || window.cy != viewport.cy || !direct_pixel_limit(limit))
    return false;
  // Equal extents: the mapping moves the bars only.
  Point from = mapping_.window_origin(), to = mapping_.viewport_origin();
  int32_t dx = to.x - from.x, dy = to.y - from.y;
  return platform::gdi::fill_bars_on(surface_, device_box(ground), ground_brush->color,
                                     left + dx, top + dy, bottom + dy, widths, count,
                                     brush->color, limit);
}

bool DeviceContext::paint_bits(Point dest, int32_t width, int32_t height, const uint8_t* bits,
                               size_t row_bytes) {
  Rect limit;
  if (display_list_ || width <= 0 || height <= 0 || os::fault_list() != nullptr ||
      !direct_pixel_limit(limit))
    return false;
  Point p[2] = {dest, {dest.x + width, dest.y + height}};
  to_device(p, 2);
  if (p[1].x - p[0].x != width || p[1].y - p[0].y != height) return false;
  return store_bits(surface_, p[0], width, height, bits, row_bytes, limit);
}

void DeviceContext::fill_device_boxes(const Rect* boxes, int count, Color c) {
  Rect limit;
  if (direct_pixel_limit(limit) && fill_boxes(surface_, boxes, count, c, limit)) return;
  // One path of pixel-aligned boxes, filled once.
  cairo_t* cr = begin();
  set_color(cr, c);
  for (int i = 0; i < count; ++i) {
    const Rect& b = boxes[i];
    if (b.right > b.left && b.bottom > b.top)
      cairo_rectangle(cr, b.left, b.top, b.right - b.left, b.bottom - b.top);
  }
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_fill(cr);
  end(cr);
}

bool DeviceContext::fill_boxes_directly(const Rect* boxes, int count, const Brush& brush) {
  Rect limit;
  if (!direct_pixel_limit(limit)) return false;
  if (brush.style == BrushStyle::kSolid) return fill_boxes(surface_, boxes, count, brush.color, limit);
  if (brush.style != BrushStyle::kPattern) return false;
  // The tile as set_brush_source makes it: ink in the text colour, paper in
  // the background colour or left out.
  PixelTile tile;
  tile.width = brush.pattern_width;
  tile.height = brush.pattern_height;
  for (int32_t y = 0; y < tile.height && y < 8; ++y)
    for (int32_t x = 0; x < tile.width && x < 8; ++x) {
      bool ink = brush.is_ink(x, y);
      tile.pixels[y][x] = argb_of(ink ? text_color_ : background_color_);
      tile.painted[y][x] = ink || background_opaque_;
    }
  return fill_tiled_boxes(surface_, boxes, count, tile, limit);
}

bool DeviceContext::stroke_axis_directly(Point from, Point to) {
  Rect limit;
  if (!is_raster() || pen_->style == PenStyle::kNull || !pen_->extended || !pen_->dashes.empty() ||
      !direct_pixel_limit(limit))
    return false;
  thread_local std::vector<Rect> boxes;
  if (!axis_stroke_boxes(from, to, pen_pixels(), pen_->cap, boxes)) return false;
  return fill_boxes(surface_, boxes.data(), int(boxes.size()), pen_->color, limit);
}

bool DeviceContext::direct_pixel_limit(Rect& limit) const {
  if (device_scale_ != 1.0) return false;
  if (clip_ == nullptr) {
    limit = {0, 0, width_, height_};
    return true;
  }
  if (cairo_region_num_rectangles(clip_->native()) != 1) return false;
  limit = clip_->bounds();
  return true;
}

bool DeviceContext::rectangle(const Rect& r) {
  if (display_list_) display_list_->rect(RecordType::kRectangle, r);
  Point p[2] = {{r.left, r.top}, {r.right, r.bottom}};
  to_device(p, 2);
  int32_t l = std::min(p[0].x, p[1].x), rr = std::max(p[0].x, p[1].x);
  int32_t t = std::min(p[0].y, p[1].y), b = std::max(p[0].y, p[1].y);
  const Rect box{l, t, rr, b};
  const bool tiled = brush_->style == BrushStyle::kPattern && rr > l && b > t;
  const bool filled = tiled && fill_boxes_directly(&box, 1, *brush_);
  cairo_t* cr = begin();
  if (tiled && !filled) {
    cairo_rectangle(cr, l, t, rr - l, b - t);
    set_brush_source(cr, *brush_);
    cairo_fill(cr);
  } else if (!tiled && brush_->style != BrushStyle::kNull) {
    fill_device_rect(cr, l, t, rr, b, brush_->color);
  }
  if (pen_->style != PenStyle::kNull) {
    int32_t w = std::min({pen_pixels(), (rr - l + 1) / 2, (b - t + 1) / 2});
    fill_device_rect(cr, l, t, rr, t + w, pen_->color);
    fill_device_rect(cr, l, b - w, rr, b, pen_->color);
    fill_device_rect(cr, l, t, l + w, b, pen_->color);
    fill_device_rect(cr, rr - w, t, rr, b, pen_->color);
  }
  end(cr);
  return true;
}

bool DeviceContext::ellipse(const Rect& r) {
  if (display_list_) display_list_->rect(RecordType::kEllipse, r);
  Point p[2] = {{r.left, r.top}, {r.right, r.bottom}};
  to_device(p, 2);
  double l = std::min(p[0].x, p[1].x), rr = std::max(p[0].x, p[1].x);
  double t = std::min(p[0].y, p[1].y), b = std::max(p[0].y, p[1].y);
  if (rr - l < 1 || b - t < 1) return true;
  cairo_t* cr = begin();
  double inset = pen_->style == PenStyle::kNull ? 0 : pen_pixels() / 2.0;
  {
    PixelShape shape(cr, vector_page());
    cairo_t* s = shape.cr();
    cairo_save(s);
    cairo_translate(s, (l + rr) / 2, (t + b) / 2);
    cairo_scale(s, std::max((rr - l) / 2 - inset, 0.5), std::max((b - t) / 2 - inset, 0.5));
    cairo_arc(s, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(s);
    if (brush_->style != BrushStyle::kNull) {
      set_brush_source(s, *brush_);
      shape.fill_preserve();
    }
    if (pen_->style != PenStyle::kNull) {
      set_color(s, pen_->color);
      cairo_set_line_width(s, pen_pixels());
      shape.stroke();
    }
  }
  end(cr);
  return true;
}

bool DeviceContext::polygon(const Point* points, int count) {
  if (points == nullptr || count < 2) return false;
  if (display_list_) display_list_->points(RecordType::kPolygon, points, count);
  std::vector<Point> pts(points, points + count);
  to_device(pts.data(), count);
  // An upright rectangle's fill is its box of pixels.
  Rect box;
  const bool filled =
      brush_->style != BrushStyle::kNull && upright_rectangle(pts, box) && fill_boxes_directly(&box, 1, *brush_);
  if (filled && pen_->style == PenStyle::kNull) return true;
  cairo_t* cr = begin();
  if (brush_->style != BrushStyle::kNull && !filled) {
    PixelShape shape(cr, vector_page());
    cairo_t* s = shape.cr();
    cairo_set_fill_rule(s, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_move_to(s, pts[0].x, pts[0].y);
    for (int i = 1; i < count; ++i) cairo_line_to(s, pts[i].x, pts[i].y);
    cairo_close_path(s);
    set_brush_source(s, *brush_);
    shape.fill();
  }
  stroke_path(cr, pts, true);
  end(cr);
  return true;
}

bool DeviceContext::arc(const Rect& box, Point start, Point finish) {
  if (display_list_) display_list_->arc(box, start, finish);
  Point p[4] = {{box.left, box.top}, {box.right, box.bottom}, start, finish};
  to_device(p, 4);
  double l = std::min(p[0].x, p[1].x), r = std::max(p[0].x, p[1].x);
  double t = std::min(p[0].y, p[1].y), b = std::max(p[0].y, p[1].y);
  if (r - l < 1 || b - t < 1 || pen_->style == PenStyle::kNull) return true;
  double cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2;
  // Angles on the unit circle the box is scaled from; counter-clockwise on
  // the device is toward smaller angles with y growing downward.
  double a0 = std::atan2((p[2].y - cy) / ry, (p[2].x - cx) / rx);
  double a1 = std::atan2((p[3].y - cy) / ry, (p[3].x - cx) / rx);
  cairo_t* cr = begin();
  {
    PixelShape shape(cr, vector_page());
    cairo_t* s = shape.cr();
    cairo_save(s);
    cairo_translate(s, cx, cy);
    cairo_scale(s, rx, ry);
    cairo_arc_negative(s, 0, 0, 1, a0, a1);
    cairo_restore(s);
    set_color(s, pen_->color);
    cairo_set_line_width(s, pen_pixels());
    apply_pen_shape(s);
    shape.stroke();
  }
  end(cr);
  return true;
}

bool DeviceContext::polyline(const Point* points, int count) {
  if (points == nullptr || count < 2) return false;
  if (display_list_) display_list_->points(RecordType::kPolyline, points, count);
  std::vector<Point> pts(points, points + count);
  to_device(pts.data(), count);
  if (count == 2 && stroke_axis_directly(pts[0], pts[1])) return true;
  cairo_t* cr = begin();
  stroke_path(cr, pts, false);
  end(cr);
  return true;
}

void apply_font(cairo_t* cr, const Font::Description& f, int32_t device_height) {
  // A vertical-writing face is drawn from its family's font.
  cairo_select_font_face(cr, f.face.c_str() + (vertical_face(f) ? 1 : 0),
                         f.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                         f.weight >= 600 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  int32_t h = device_height == 0 ? 16 : std::abs(device_height);
  cairo_set_font_size(cr, h);
  if (device_height > 0) {
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    if (fe.ascent + fe.descent > 0) cairo_set_font_size(cr, h * h / (fe.ascent + fe.descent));
  }
  cairo_font_options_t* opts = cairo_font_options_create();
  cairo_font_options_set_antialias(opts, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(cr, opts);
  cairo_font_options_destroy(opts);
}


Extent DeviceContext::text_extent(std::string_view text) {
  // Measuring only: no drawing context (and no hand-over of a text writer).
  cairo_t* cr = scaled_cairo(false);
  apply_font(cr, font_->description, mapping_.height_to_device(font_->description.height));
  std::string s(text);
  cairo_text_extents_t te;
  cairo_font_extents_t fe;
  cairo_text_extents(cr, s.c_str(), &te);
  cairo_font_extents(cr, &fe);
  end(cr);
  // Back to logical units.
  int32_t w = int32_t(std::lround(te.x_advance));
  int32_t h = int32_t(std::lround(fe.ascent + fe.descent));
  return {std::abs(mul_div(w, mapping_.window_extent().cx, mapping_.viewport_extent().cx)),
          std::abs(mul_div(h, mapping_.window_extent().cy, mapping_.viewport_extent().cy))};
}

bool DeviceContext::text_out(Point p, std::string_view text) {
  FontUse use;
  if (display_list_) display_list_->text_out(p, text);
  Point d = mapping_.to_device(p);
  cairo_t* cr = begin();
  const Font::Description& f = font_->description;
  apply_font(cr, f, mapping_.height_to_device(f.height));
  std::string s(text);
  cairo_font_extents_t fe;
  cairo_text_extents_t te;
  cairo_font_extents(cr, &fe);
  cairo_text_extents(cr, s.c_str(), &te);
  cairo_translate(cr, d.x, d.y);
  // Escapement is counter-clockwise on the page; y points down here.
  cairo_rotate(cr, -escapement_angle(f));  // any escapement, the smallest too
  if (background_opaque_) {
    set_color(cr, background_color_);
    cairo_rectangle(cr, 0, 0, te.x_advance, fe.ascent + fe.descent);
    cairo_fill(cr);
  }
  set_color(cr, text_color_);
  cairo_move_to(cr, 0, fe.ascent);
  cairo_show_text(cr, s.c_str());
  end(cr);
  return true;
}

bool DeviceContext::set_pixel(Point p, Color c) {
  if (display_list_) display_list_->set_pixel(p, c);
  Point d = mapping_.to_device(p);
  cairo_t* cr = begin();
  fill_device_rect(cr, d.x, d.y, d.x + 1, d.y + 1, c);
  end(cr);
  return true;
}

Color DeviceContext::pixel(Point d) const {
  if (cairo_surface_get_type(surface_) != CAIRO_SURFACE_TYPE_IMAGE) return kWhite;
  if (d.x < 0 || d.y < 0 || d.x >= width_ || d.y >= height_) return kWhite;
  cairo_surface_flush(surface_);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  int stride = cairo_image_surface_get_stride(surface_);
  uint32_t v = reinterpret_cast<const uint32_t*>(data + d.y * stride)[d.x];
  return rgb(uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v));
}

bool DeviceContext::stretch_blt(const Rect& dest, DeviceContext* source, const Rect& src) {
  if (source == nullptr || os::fault_injected("gdi_bit_blt")) return false;
  Point dp[2] = {{dest.left, dest.top}, {dest.right, dest.bottom}};
  to_device(dp, 2);
  Point sp[2] = {{src.left, src.top}, {src.right, src.bottom}};
  source->to_device(sp, 2);
  int32_t dw = dp[1].x - dp[0].x, dh = dp[1].y - dp[0].y;
  int32_t sw = sp[1].x - sp[0].x, sh = sp[1].y - sp[0].y;
  if (dw == 0 || dh == 0 || sw == 0 || sh == 0) return true;
  if (display_list_ && !display_list_->stretch_blt(dest, source, {sp[0].x, sp[0].y, sp[1].x, sp[1].y})) return false;
  cairo_surface_t* from = source->target();
  Rect limit;
  if (direct_pixel_limit(limit) &&
      copy_scaled_whole(from, {sp[0].x, sp[0].y, sp[1].x, sp[1].y}, surface_,
                        {dp[0].x, dp[0].y, dp[1].x, dp[1].y}, limit))
    return true;
  // A copy within one surface reads a snapshot, so overlapping areas copy
  // what was there before.
  bool same = from == surface_;
  if (same) {
    cairo_surface_t* copy = cairo_surface_create_similar_image(from, CAIRO_FORMAT_RGB24,
                                                               source->width_, source->height_);
    cairo_t* c = cairo_create(copy);
    cairo_set_source_surface(c, from, 0, 0);
    cairo_paint(c);
    cairo_destroy(c);
    from = copy;
  }
  cairo_t* cr = begin();
  cairo_rectangle(cr, std::min(dp[0].x, dp[1].x), std::min(dp[0].y, dp[1].y), std::abs(dw),
                  std::abs(dh));
  cairo_clip(cr);
  cairo_translate(cr, dp[0].x, dp[0].y);
  cairo_scale(cr, double(dw) / sw, double(dh) / sh);
  cairo_set_source_surface(cr, from, -sp[0].x, -sp[0].y);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  end(cr);
  if (same) cairo_surface_destroy(from);
  return ok;
}

bool DeviceContext::bit_blt(Point dest, Extent size, DeviceContext* source, Point src) {
  return stretch_blt({dest.x, dest.y, dest.x + size.cx, dest.y + size.cy}, source,
                     {src.x, src.y, src.x + size.cx, src.y + size.cy});
}

bool DeviceContext::start_page() {
  return (kind_ == Kind::kPdf || kind_ == Kind::kPrinter) && !document_ended_;
}

bool DeviceContext::end_page() { return end_page_status() == 0; }

int DeviceContext::end_page_status() {
  FontUse use;   // the page's fonts are written out
  if ((kind_ != Kind::kPdf && kind_ != Kind::kPrinter) || document_ended_) return EINVAL;
  if (text_writer_lost_) return EIO;
  if (text_writer_) {
    text_writer_->end_page(document_);
  } else {
    cairo_surface_show_page(surface_);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) return EIO;
  }
  ++pages_ended_;
  return drain_document();
}

bool DeviceContext::start_doc(DocumentSink sink) {
  if (kind_ != Kind::kPrinter || document_ended_) return false;
  sink_ = std::move(sink);
  return true;
}

int DeviceContext::end_doc() {
  FontUse use;
  if (kind_ != Kind::kPrinter || document_ended_) return EINVAL;
  // With the text writer cairo's surface was never drawn on: its (empty)
  // document is dropped and the writer's follows the pages already written.
  size_t kept = document_.size();
  cairo_surface_finish(surface_);
  document_ended_ = true;
  int error = cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS ? 0 : EIO;
  if (text_writer_) {
    document_.resize(kept);
    text_writer_->finish(document_);
    error = text_writer_lost_ ? EIO : 0;
  }
  int drained = drain_document();
  sink_ = nullptr;
  return error != 0 ? error : drained;
}

int DeviceContext::drain_document() {
  if (!sink_ || document_.empty()) return 0;
  int error = sink_(document_);
  document_.clear();
  return error;
}

bool DeviceContext::use_text_writer() {
  if (kind_ != Kind::kPrinter || drawn_ || pages_ended_ != 0 || document_ended_ || text_writer_ ||
      os::setting("GDI_TEXT_WRITER").value_or("1") == "0") {
    return false;
  }
  Extent sheet = printer_sheet(page_);
  text_writer_ = std::make_unique<TextPdfWriter>(
      surface_, device_scale_, TextPdfWriter::Page{sheet.cx * device_scale_, sheet.cy * device_scale_,
                                                   page_.offset_x * device_scale_, page_.offset_y * device_scale_});
  return true;
}

void DeviceContext::leave_text_writer() {
  if (text_writer_->pages() > 0) {
    text_writer_lost_ = true;
    return;
  }
  std::unique_ptr<TextPdfWriter> writer = std::move(text_writer_);
  cairo_t* cr = scaled_cairo(true);
  writer->replay_page(cr);
  cairo_destroy(cr);
  writer_fonts_.clear();
}

const uint8_t* DeviceContext::image_rows(int32_t* width, int32_t* height, int32_t* stride) const {
  if (cairo_surface_get_type(surface_) != CAIRO_SURFACE_TYPE_IMAGE) return nullptr;
  cairo_surface_flush(surface_);
  *width = cairo_image_surface_get_width(surface_);
  *height = cairo_image_surface_get_height(surface_);
  *stride = cairo_image_surface_get_stride(surface_);
  return cairo_image_surface_get_data(surface_);
}

bool DeviceContext::put_image_rows(int32_t width, int32_t height, int32_t stride, const uint8_t* rows) {
  if (cairo_surface_get_type(surface_) != CAIRO_SURFACE_TYPE_IMAGE || rows == nullptr) return false;
  cairo_surface_flush(surface_);
  uint8_t* data = cairo_image_surface_get_data(surface_);
  const int32_t own_stride = cairo_image_surface_get_stride(surface_);
  const int32_t columns = std::min(width, cairo_image_surface_get_width(surface_));
  const int32_t lines = std::min(height, cairo_image_surface_get_height(surface_));
  for (int32_t y = 0; y < lines; ++y) {
    std::memcpy(data + static_cast<ptrdiff_t>(y) * own_stride, rows + static_cast<ptrdiff_t>(y) * stride,
                static_cast<size_t>(std::max(columns, 0)) * 4);
  }
  cairo_surface_mark_dirty(surface_);
  return true;
}

bool DeviceContext::save_png(const std::string& path) const {
  if (cairo_surface_get_type(surface_) != CAIRO_SURFACE_TYPE_IMAGE) return false;
  return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace platform::gdi
