// A PDF document of text pages written directly, for printer contexts that
// draw text and filled rectangles only: the page content places each glyph
// where the caller put it (one position adjustment where the font's own
// advance differs), the fonts are embedded at the end (pdf_text_fonts.h).
// The drawing of the page being made is kept, so that it can be handed to
// cairo when the context needs cairo's general drawing after all.
#pragma once

#include <cairo.h>

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/pdf_text_fonts.h"
#include "platform/gdi/types.h"


namespace platform::gdi {

class TextPdfWriter : public PdfObjectSink {
 public:
  // A page in points: the sheet, and where the device units' origin lies on it.
  struct Page {
    double width = 0;
    double height = 0;
    double origin_x = 0;
    double origin_y = 0;
  };
  // `surface`: the printer context's cairo surface (its fonts and font
  // options), `device_scale` points a device unit.
  TextPdfWriter(cairo_surface_t* surface, double device_scale, Page page);
  ~TextPdfWriter() override;
  TextPdfWriter(const TextPdfWriter&) = delete;
  TextPdfWriter& operator=(const TextPdfWriter&) = delete;

  PdfTextFonts& fonts() { return fonts_; }
  // The sheet of the pages after the current one.
  void set_page(Page page) { page_ = page; }
  // Characters at the places of `glyphs` (device units, y down), whose
  // glyph numbers are filled in here from the font; `clip`: device
  // rectangles the drawing stays in (none: no clipping). `angle`
  // (radians, counter-clockwise on the page) turns the glyphs about their
  // places; the places then lie along the turned baseline.
  void show_text(cairo_scaled_font_t* font, Color color, cairo_glyph_t* glyphs, const uint32_t* characters,
                 int count, const std::vector<Rect>& clip, double angle = 0);
  void fill_rect(double x, double y, double width, double height, Color color, const std::vector<Rect>& clip);
  // How a path is painted: filled (the nonzero rule), stroked, or both,
  // in colours of 0 to 1; the pen's width and dashes are of the space of
  // `user`, the matrix the path was made through (user space to points).
  struct PathPaint {
    cairo_matrix_t user{1, 0, 0, 1, 0, 0};
    bool filled = false;
    double fill_rgb[3] = {0, 0, 0};
    bool stroked = false;
    double line_rgb[3] = {0, 0, 0};
    double width = 1;
    cairo_line_cap_t cap = CAIRO_LINE_CAP_BUTT;
    cairo_line_join_t join = CAIRO_LINE_JOIN_MITER;
    const double* dashes = nullptr;
    int dash_count = 0;
    // A path (as `path` is given) the painting is clipped to, or null.
    const cairo_path_t* clip = nullptr;
  };
  // Paints `path` (points, y down, as cairo keeps a path: what
  // cairo_copy_path gives with an identity matrix) with the operators and
  // numbers cairo's PDF surface writes for it, so that it reads and draws
  // as cairo's. Used with a device scale of 1; a page that paints paths
  // is not kept for replay_page (its caller keeps what it drew).
  void paint_path(const cairo_path_t& path, const PathPaint& paint);
  // The page's objects, appended to `out`.
  void end_page(std::string& out);
  // The rest of the document (an unended page with drawing on it, or the
  // first page, is ended first), appended to `out`.
  void finish(std::string& out);
  int pages() const { return static_cast<int>(pages_.size()); }
  // Draws the current page's drawing with `cr` (set up for device units).
  void replay_page(cairo_t* cr) const;

  // Room for a caller's glyphs and characters, kept between calls.
  std::vector<cairo_glyph_t> scratch_glyphs;
  std::vector<uint32_t> scratch_characters;

  int reserve_object() override;
  void write_object(int number, const std::string& body) override;
  void write_stream(int number, const std::string& entries, const std::string& data) override;

 private:
  class Deflater {
   public:
    // The zlib stream of `data`, valid until the next call; empty on failure.
    std::string_view deflate(std::string_view data);

   private:
    std::vector<uint8_t> level_buffer_;   // the compressor's tables
    std::vector<uint8_t> out_;
  };
  struct Drawing {
    cairo_scaled_font_t* font = nullptr;  // null: a rectangle
    Color color = 0;
    std::vector<cairo_glyph_t> glyphs;
    double angle = 0;
    double box[4] = {0, 0, 0, 0};
    std::vector<Rect> clip;
  };
  struct Buffered {
    double x;  // ems from the text position
    uint16_t code;
    bool two_bytes;
    double advance;  // ems
  };

  // "n 0 obj" of object `number`, its offset noted for the cross-reference.
  void begin_object(int number);
  void put(double v);
  void put_rectangle(double x, double y, double width, double height);
  void put_move(double x, double y);
  // A path's points through `transform` as cairo writes them; `cap`
  // decides, as in cairo, whether a sub-path of no length is left out.
  void put_path(const cairo_path_t& path, const cairo_matrix_t& transform, cairo_line_cap_t cap);
  void put_rgb(const double rgb[3], const char* op);
  void set_color(Color color);
  void flush_glyphs();
  void end_text();
  void begin_clip(const std::vector<Rect>& clip);
  void end_clip(const std::vector<Rect>& clip, Color before);

  Deflater deflater_;
  PdfTextFonts fonts_;
  Page page_;
  double device_scale_;
  std::string out_;           // bytes not yet handed out
  size_t offset_ = 0;         // bytes of the document before out_
  std::vector<size_t> offsets_;  // each object's offset (object n at n - 1), 0 not yet written
  std::vector<int> pages_;    // page objects
  std::string content_;       // the current page's content
  std::set<int> page_fonts_;
  Color color_ = 0;
  // The text object being written: its text matrix (size, origin in
  // points), the pen and the glyphs not yet written, all in ems.
  bool in_text_ = false;
  double text_size_ = 0;
  double text_angle_ = 0;
  double text_x_ = 0;
  double text_y_ = 0;
  double cur_x_ = 0;
  double cur_y_ = 0;
  double buffer_x_ = 0;
  int text_font_ = -1;
  // Tr and the line width (both of the page), for a made bold.
  int render_mode_ = 0;
  double line_width_ = 1;
  std::vector<Buffered> buffer_;
  struct Move {
    double x = 0;
    double y = 0;
    std::string text;
  };
  std::array<Move, 4> moves_;
  size_t next_move_ = 0;
  std::vector<char> scratch_text_;
  std::vector<Drawing> drawings_;  // the first page's, while it is made
  bool page_drawn_ = false;
};

}  // namespace platform::gdi
