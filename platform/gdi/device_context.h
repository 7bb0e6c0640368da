// A device context: where drawing goes (an image in memory, a PDF document, a
// bitmap selected into a memory context, or a metafile being recorded), the
// mapping from logical to device units, the selected pen, brush, font and
// bitmap, the clipping region, text colours and a stack of saved states.
//
// Every drawing call takes logical coordinates, converts them to whole device
// pixels first and then draws without antialiasing, so shapes cover exactly
// the pixels the integer coordinates name: a rectangle fill covers
// [left, right) x [top, bottom), a one-pixel line covers its start point and
// stops before its end point.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/gdi/mapping.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/types.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_scaled_font cairo_scaled_font_t;

namespace platform::gdi {

class TextPdfWriter;

class DisplayList;
class Metafile;

// A raster font a printer holds in its own memory: its face (UTF-8) and the
// cell heights it has, in device pixels.
struct DeviceFont {
  std::string face;
  std::vector<int32_t> heights;
};

// The page of a printer context: the whole sheet, the resolution, and the
// printable area's offset from the sheet's edge (the media margins).
struct PrinterPage {
  int32_t sheet_width = 0;              // pixels
  int32_t sheet_height = 0;
  int32_t dpi_x = 0;
  int32_t dpi_y = 0;
  int32_t offset_x = 0;                 // left and top margin, pixels
  int32_t offset_y = 0;
  int32_t printable_width = 0;          // the sheet less its margins, pixels
  int32_t printable_height = 0;
  // The printed size in percent of the drawn size: at 80 a page of these
  // pixels is printed at four fifths (the sheet holds 100/80 as much).
  int32_t scale_percent = 100;
  std::vector<DeviceFont> device_fonts;
};

// The stretching mode a context starts with.
inline constexpr int32_t kStretchBlackOnWhite = 1;

// Text alignment flags (set_text_align): the reference point of text_out.
inline constexpr uint32_t kTextAlignLeft = 0;
inline constexpr uint32_t kTextAlignTop = 0;
inline constexpr uint32_t kTextAlignBottom = 8;

class DeviceContext {
 public:
  // A device whose surface is an image of width x height pixels, white, at
  // the given resolution (pixels per inch); a screen or printer page stand-in.
  static DeviceContext* create_image(int32_t width, int32_t height, int32_t dpi_x = 96,
                                     int32_t dpi_y = 96);
  // A device that writes a PDF document of pages width x height pixels at
  // the given resolution; start_page/end_page frame each page.
  static DeviceContext* create_pdf(const std::string& path, int32_t width, int32_t height,
                                   int32_t dpi);
  // A printer's device: pages of the printable area, drawn into a PDF
  // document kept in memory (document()) for the print system to take. Null
  // when the page has no size or resolution (fault point gdi_printer_dc).
  static DeviceContext* create_printer(const PrinterPage& page);
  // A printer context's sheet for the pages still to come (its settings
  // reset between pages): size, margins and resolution; the page being
  // drawn takes it too when nothing was drawn on it yet. False on other
  // contexts and for a page without size or resolution.
  bool set_printer_page(const PrinterPage& page);
  // A printer context whose document has ended starts another one, its
  // pages counted on (the next print job of the same context); false on
  // other contexts and while the document runs.
  bool restart_document();
  // A memory context compatible with `reference` (its resolution and colour
  // format); draws into the bitmap selected into it, at first a 1x1
  // monochrome one. Null when the system refuses.
  static DeviceContext* create_memory(DeviceContext* reference);
  static void destroy(DeviceContext* dc);

  int32_t device_cap(DeviceCap cap) const;
  bool is_memory() const { return kind_ == Kind::kMemory; }
  bool is_metafile() const { return kind_ == Kind::kMetafile; }
  bool is_printer() const { return kind_ == Kind::kPrinter; }
  // Whether drawing lands in pixels only (an image, or the bitmap of a
  // memory context): nothing is recorded or written as vector drawing, so a
  // one-pixel line and the fill of the pixels it covers cannot be told apart.
  bool is_raster() const { return kind_ == Kind::kImage || kind_ == Kind::kMemory; }
  // A PDF document's or a printer's page: drawn as vectors, rasterised by
  // whoever reads it.
  bool vector_page() const { return kind_ == Kind::kPdf || kind_ == Kind::kPrinter; }
  // A printer context's raster fonts (empty for other devices).
  const std::vector<DeviceFont>& device_fonts() const { return page_.device_fonts; }
  // The PDF bytes a printer context has written so far.
  const std::string& document() const { return document_; }
  uint32_t set_text_align(uint32_t flags);  // returns the previous flags
  uint32_t text_align() const { return text_align_; }
  // The stretching mode the caller chose (1 to 4): kept and saved with the
  // state, as copies here are plain copies whatever the mode.
  int32_t set_stretch_mode(int32_t mode) { return std::exchange(stretch_mode_, mode); }  // the previous mode
  int32_t stretch_mode() const { return stretch_mode_; }
  // The extra space the caller puts between characters (logical units):
  // kept and saved with the state for the callers that space their text
  // themselves; the text calls here take their advances as given.
  int32_t set_character_extra(int32_t extra) { return std::exchange(character_extra_, extra); }  // the previous one
  int32_t character_extra() const { return character_extra_; }

  // Mapping.
  MapMode map_mode() const { return mapping_.mode(); }
  MapMode set_map_mode(MapMode mode);
  const Mapping& mapping() const { return mapping_; }
  Point set_window_origin(Point p);
  Point set_viewport_origin(Point p);
  bool set_window_extent(Extent e, Extent* previous = nullptr);
  bool set_viewport_extent(Extent e, Extent* previous = nullptr);
  void to_device(Point* points, int count) const;
  void to_logical(Point* points, int count) const;

  // Selection. Returns the object previously selected of the same kind, or
  // null when the object cannot be selected (a bitmap into anything but a
  // memory context, a bitmap selected elsewhere, a region: use
  // select_clip_region).
  Object* select(Object* object);
  Pen* pen() const { return pen_; }
  Brush* brush() const { return brush_; }
  Font* font() const { return font_; }
  Bitmap* bitmap() const { return bitmap_; }

  Color set_text_color(Color c);
  Color set_background_color(Color c);
  Color background_color() const { return background_color_; }
  bool set_background_opaque(bool opaque);  // returns the previous setting

  // Clipping, in device units. A null region removes clipping.
  RegionKind select_clip_region(const Region* region);
  RegionKind combine_clip_region(const Region* region, RegionOp op);
  // Copies the clipping region in force into `out`: 1 when there is one,
  // 0 when the device context has none (out unchanged).
  int get_clip_region(Region* out) const;
  RegionKind intersect_clip_rect(const Rect& logical);

  // Saved states: the mapping, the selected pen, brush and font, the text
  // and background colours, the background mode, the clipping region, the
  // current position, the text alignment, the stretching mode and the
  // character extra. save() returns the new depth
  // (0 on failure); restore(n) with n > 0 goes back to that depth, with
  // n < 0 goes back -n levels.
  int save();
  bool restore(int which);

  // Drawing.
  Point move_to(Point p);
  bool line_to(Point p);
  bool fill_rect(const Rect& r, const Brush* brush);
  // The same for several rectangles with one brush, in one pass.
  bool fill_rects(const Rect* rects, int count, const Brush* brush);
  // Vertical bars side by side on a ground: `widths` alternate bar, space,
  // bar, ... from x = `left`, every bar from `top` to `bottom` (logical
  // units). Paints what fill_rect(ground, ground_brush) and then fill_rects
  // of the bars paint, in one pass over an image's pixels. False, having
  // drawn nothing, unless it can write them so: not on a metafile, PDF or
  // printer context, under a mapping that scales, a clipping of more than
  // one rectangle, or with a bar outside the ground; the caller then fills
  // rectangles.
  bool fill_bars_on(const Rect& ground, const Brush* ground_brush, int32_t left, int32_t top,
                    int32_t bottom, const int32_t* widths, int count, const Brush* brush);
  // Paints a one-bit image of width x height (rows of `row_bytes`, bit 7 of
  // a byte leftmost; `row_bytes` 0 repeats the first row in every row) at
  // `dest`: set bits black, the rest white, one device pixel a bit, clipped
  // by the clipping region. These are the pixels bit_blt of a monochrome
  // bitmap of those bits from a memory context paints. False, having drawn
  // nothing, unless it can write them into an image directly: not on a
  // metafile, PDF or printer context, under a mapping that scales or a
  // clipping of more than one rectangle, or with a fault point of the bitmap
  // path set; the caller then copies a bitmap.
  bool paint_bits(Point dest, int32_t width, int32_t height, const uint8_t* bits,
                  size_t row_bytes);
  bool rectangle(const Rect& r);
  bool ellipse(const Rect& r);
  bool polygon(const Point* points, int count);
  bool polyline(const Point* points, int count);
  // The part of the ellipse in `box` from the ray through `start` to the ray
  // through `finish`, counter-clockwise on the device, drawn with the pen.
  bool arc(const Rect& box, Point start, Point finish);
  bool text_out(Point p, std::string_view utf8);
  // Text whose characters stand where the caller says: the character at
  // UTF-16 unit i starts at p.x plus the advances of the units before it
  // (logical units; the second unit of a surrogate pair should have 0). The
  // text alignment flags give the reference point (top or bottom of the
  // font's cell). A face named with a leading "@" writes vertically: the
  // advances run down the line from p, p.x is the column's left edge, and
  // each character's cell has its top (or bottom) at its start.
  bool text_out_spaced(Point p, std::u16string_view text, const int32_t* advances);
  // Glyphs of the selected font by their numbers in its font file (as a
  // text shaper gives them), from p at the caller's advances (logical
  // units; null: each glyph's own advance), aligned as text_out_spaced
  // aligns (in a vertical-writing face down the line, upright). False on a
  // metafile context, which records characters only.
  bool glyphs_out(Point p, const uint16_t* glyphs, int count, const int32_t* advances);
  Extent text_extent(std::string_view utf8);
  bool set_pixel(Point p, Color c);
  Color pixel(Point p) const;  // device coordinates; white outside the surface

  // Copies width x height logical units from `source` at (sx, sy) to (x, y).
  // Only plain copies are supported; the rectangle is clipped by this
  // context's clipping region.
  bool bit_blt(Point dest, Extent size, DeviceContext* source, Point src);
  // Copies `source` scaled onto the destination rectangle.
  bool stretch_blt(const Rect& dest, DeviceContext* source, const Rect& src);
  // The same, leaving this context's pixels where the source holds the
  // colour `key` (red in the low byte); false on a metafile context.
  bool transparent_blt(const Rect& dest, DeviceContext* source, const Rect& src, Color key);

  bool start_page();
  bool end_page();

  // A printer context's document. start_doc names where its bytes go: the
  // sink takes the PDF bytes written so far whenever a page ends and at
  // end_doc, and answers 0 or an errno. Without a document the bytes stay in
  // document(). False when this is no printer context or its document has
  // ended already.
  using DocumentSink = std::function<int(std::string_view bytes)>;
  bool start_doc(DocumentSink sink);
  // Ends the page: 0, an errno of the sink (the page's bytes did not go),
  // or EINVAL on a context that has no pages.
  int end_page_status();
  // Ends the document: the rest of it goes to the sink. 0 or an errno; no
  // page can be drawn afterwards.
  int end_doc();
  bool document_ended() const { return document_ended_; }
  // The pages a printer or PDF context has ended so far.
  int pages_ended() const { return pages_ended_; }
  bool save_png(const std::string& path) const;
  // An image surface's 32-bit pixels (0xAARRGGBB in native order), rows
  // `stride` bytes apart; null for other surfaces. Valid until the next
  // drawing.
  const uint8_t* image_rows(int32_t* width, int32_t* height, int32_t* stride) const;
  // Copies pixels of that form into an image surface from its top left
  // corner, as far as both reach; false for other surfaces.
  bool put_image_rows(int32_t width, int32_t height, int32_t stride, const uint8_t* rows);

  // For metafile recording and playback.
  cairo_surface_t* target() const;

  // A printer context whose document holds text: its pages are written by
  // the text PDF writer (pdf_text_writer.h), much faster than cairo's, while
  // only spaced text and its backgrounds are drawn. Any other drawing on the
  // first page hands that page to cairo and the document stays with cairo;
  // after a page has ended such drawing fails the next page end (EIO). False
  // (nothing changes) on other contexts, after drawing or after a page.
  bool use_text_writer();
  bool uses_text_writer() const { return text_writer_ != nullptr; }

 private:
  friend class Metafile;
  friend DeviceContext* create_metafile_context(DeviceContext*, int32_t, int32_t);
  friend DeviceContext* create_framed_metafile_context(DeviceContext*, int32_t, int32_t);
  friend Metafile* close_metafile_context(DeviceContext*);
  enum class Kind { kImage, kPdf, kMemory, kMetafile, kPrinter };
  struct State;

  DeviceContext(Kind kind, cairo_surface_t* surface, int32_t width, int32_t height, int32_t dpi_x,
                int32_t dpi_y);
  ~DeviceContext();
  void attach(cairo_surface_t* surface, int32_t width, int32_t height);
  void select_into_slot(Object* object, Object** slot);
  cairo_t* begin();  // the drawing context, clipped and set up for pixels
  // begin() with the selected font set up for a run of text from `start` to
  // `end_x` (device pixels): its opaque background filled, the baseline the
  // text alignment gives.
  cairo_t* begin_text_run(Point start, int32_t end_x, double& baseline);
  // Text in a vertical-writing face, each character's cell at its start
  // (device pixels) down the column.
  bool vertical_text_out(const Point* starts, std::u16string_view text);
  // A cairo context on the surface in device units; a drawing one also
  // draws without antialiasing, a measuring one keeps cairo's default.
  cairo_t* scaled_cairo(bool drawing) const;
  void end(cairo_t* cr);
  void fill_device_rect(cairo_t* cr, int32_t l, int32_t t, int32_t r, int32_t b, Color c);
  void stroke_path(cairo_t* cr, const std::vector<Point>& device_points, bool closed);
  // The selected pen's caps, joins and dashes as cairo's.
  void apply_pen_shape(cairo_t* cr) const;
  // The brush as the cairo source: its colour, or its tile in the text and
  // background colours (paper left out while the background is transparent).
  void set_brush_source(cairo_t* cr, const Brush& brush) const;
  int32_t pen_pixels() const;
  // Fills boxes of device pixels (left < right, top < bottom; empty ones
  // skipped) with one colour, directly where it can.
  void fill_device_boxes(const Rect* boxes, int count, Color c);
  // A logical rectangle's device pixels, left < right and top < bottom
  // unless empty.
  Rect device_box(const Rect& logical) const;
  // The device rectangle drawing may write into directly, pixel by pixel:
  // false when clipping or scaling needs the general drawing path.
  bool direct_pixel_limit(Rect& limit) const;
  // A horizontal or vertical segment of a solid extended pen written as the
  // pixels cairo would stroke (device pixels): false, nothing drawn, where
  // it cannot be (then it is stroked in general).
  bool stroke_axis_directly(Point from, Point to);
  // Fills boxes of device pixels with a solid or pattern brush straight into
  // an image: false, nothing drawn, where it cannot.
  bool fill_boxes_directly(const Rect* boxes, int count, const Brush& brush);

  Kind kind_;
  cairo_surface_t* surface_;
  int32_t width_;
  int32_t height_;
  int32_t dpi_x_;
  int32_t dpi_y_;
  double device_scale_ = 1.0;  // PDF: points per pixel
  Mapping mapping_;
  Pen* pen_;
  Brush* brush_;
  Font* font_;
  Bitmap* bitmap_ = nullptr;
  Bitmap* default_bitmap_ = nullptr;  // the memory context's initial 1x1 bitmap
  Color text_color_ = kBlack;
  Color background_color_ = kWhite;
  bool background_opaque_ = true;
  std::unique_ptr<Region> clip_;
  Point position_{};
  std::vector<State> saved_;
  PrinterPage page_;                   // a printer context's sheet
  std::string document_;               // a printer context's PDF bytes not yet given to the sink
  DocumentSink sink_;
  bool document_ended_ = false;
  int pages_ended_ = 0;
  // Hands document_ to the sink: 0 or its errno.
  int drain_document();
  // A printer context's PDF surface of its sheet, replacing the one it had.
  bool open_printer_surface();
  uint32_t text_align_ = kTextAlignTop | kTextAlignLeft;
  int32_t stretch_mode_ = kStretchBlackOnWhite;
  int32_t character_extra_ = 0;
  // A metafile context's record of the calls made on it.
  std::unique_ptr<DisplayList> display_list_;
  // The frame a metafile context was made with, hundredths of a millimetre
  // (0: the one its size in pixels gives).
  Extent metafile_frame_{};

  // The text PDF writer of a printer context, and the fonts it drew with.
  struct WriterFont {
    std::string face;
    bool italic = false;
    bool bold = false;
    int32_t device_height = 0;
    cairo_scaled_font_t* font = nullptr;  // referenced by the writer's fonts
    double ascent = 0;
    double descent = 0;
    bool embedded = false;  // its font file goes into the document
  };
  std::unique_ptr<TextPdfWriter> text_writer_;
  std::vector<WriterFont> writer_fonts_;
  std::vector<Point> scratch_starts_;  // text_out_spaced's character starts, kept between calls
  bool text_writer_lost_ = false;  // general drawing came after the writer's first page
  bool drawn_ = false;             // a printer context was drawn on
  // Hands the writer's page to cairo before general drawing.
  void leave_text_writer();
  const WriterFont* writer_font(const Font::Description& f, int32_t device_height);
  bool text_out_to_writer(const Point* starts, std::u16string_view text, const WriterFont* font);
  // The writer's font of the selected font; null when it does not load.
  const WriterFont* selected_writer_font();
};

}  // namespace platform::gdi

// The colour-key copy as the system's transparent copy entry, found by its
// name in this library: device contexts as handles, the key colour red in
// the low byte; 1 drawn, 0 not.
extern "C" int32_t TransparentBlt(void* dc, int32_t x, int32_t y, int32_t width, int32_t height, void* source,
                                  int32_t sx, int32_t sy, int32_t source_width, int32_t source_height, uint32_t key);
