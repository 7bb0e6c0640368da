// Stand-in of the PDF drawing library (module id 35): documents written with
// cairo, text through pango and HarfBuzz in the faces its start file offers
// (stream_env.h), metrics from FreeType. The page and text calls are checked
// as they come and drawn on the document's page thread (page_thread.h), a
// page behind the caller. Each call of a document is recorded as one line
// in the start file's recording file:
//   initF start=PATH | initFL mode=N start=PATH
//   bpag page=N matrix=A,B,C,D,E,F width=W height=H
//   epag
//   moji font=N number=N bold=B italic=I size=S scale=H matrix=A,B,C,D rise=R
//        colour=R,G,B pattern=P x=X y=Y mode=M text=HEX [places=X,Y;X,Y;...]
//        (places: a text whose characters each stand at a place of their own)
//   gogo pages=N | Qgogo pages=N
//   ddxy x=N y=N
//   fimg from=X,Y to=X,Y fit=F keep=K centre=A,B file=PATH
//   fimm from=X,Y to=X,Y fit=F keep=K centre=A,B file=PATH mask=R,G,B-R,G,B
//   refused text=HEX (a text that is not what its mode says)
// Numbers are written with %g (six significant digits).
#include <dlfcn.h>
#include <pango/pangocairo.h>

#include <cairo-pdf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "forms/engine/pdf/pdf_library.h"
#include "outside/pdfdrawing/document.h"
#include "outside/pdfdrawing/face_metrics.h"
#include "outside/pdfdrawing/placed_run.h"
#include "outside/pdfdrawing/recording.h"
#include "platform/gdi/unicode_text.h"

using namespace formengine;
using meta2pdf::Document;
using meta2pdf::hex;
using meta2pdf::number;
using meta2pdf::numbers;

namespace {

constexpr int kUcs2Texts = 4;   // the extended start's mode of UCS-2 texts

// pango registers its object types with GLib, which cannot forget them:
// pango stays loaded when this library is unloaded, so that a later load
// finds its types where GLib keeps them.
__attribute__((constructor)) void keep_pango_loaded() {
  dlopen("libpangocairo-1.0.so.0", RTLD_NOW | RTLD_NODELETE);
}

// UTF-16 big-endian units to UTF-8; false for a lone surrogate. A
// noncharacter (a national item's HIGH-VALUES are U+FFFF) becomes U+FFFD,
// as the drawing layer takes it: cairo refuses a text that holds one.
bool utf16_text(const uint8_t* bytes, int length, std::string* utf8) {
  std::vector<gunichar2> units;
  for (int i = 0; i + 1 < length; i += 2) units.push_back(static_cast<gunichar2>(bytes[i] << 8 | bytes[i + 1]));
  gchar* converted = g_utf16_to_utf8(units.data(), static_cast<glong>(units.size()), nullptr, nullptr, nullptr);
  if (converted == nullptr) return false;
  *utf8 = platform::gdi::drawable_utf8(converted);
  g_free(converted);
  return true;
}

// The text of a run in UTF-8: one Latin-1 byte per character in the
// second range; two bytes per character, Shift JIS (0x00 before a
// one-byte code) or, in a document started for UCS-2 texts (mode 4), UCS-2
// big-endian; four bytes per character, surrogate pairs of UTF-16
// big-endian. False when the text is not what its mode says.
bool run_text(Document& document, const Meta2PdfText& text, std::string* utf8) {
  if (text.mode == kPdfTextOneByte) {
    gchar* converted = g_convert(reinterpret_cast<const char*>(text.bytes), text.length, "UTF-8", "ISO-8859-1",
                                 nullptr, nullptr, nullptr);
    if (converted != nullptr) *utf8 = converted;
    g_free(converted);
    return true;
  }
  if (text.mode == kPdfTextFourBytes) {
    if (text.length % 4 != 0) return false;
    for (int i = 0; i < text.length; i += 4) {
      const uint16_t high = static_cast<uint16_t>(text.bytes[i] << 8 | text.bytes[i + 1]);
      const uint16_t low = static_cast<uint16_t>(text.bytes[i + 2] << 8 | text.bytes[i + 3]);
      if (high < 0xD800 || high > 0xDBFF || low < 0xDC00 || low > 0xDFFF) return false;
    }
    return utf16_text(text.bytes, text.length, utf8);
  }
  if (text.mode != kPdfTextTwoBytes || text.length % 2 != 0) return false;
  if (document.text_code == kUcs2Texts) return utf16_text(text.bytes, text.length, utf8);
  std::string sjis;
  for (int i = 0; i + 1 < text.length; i += 2) {
    if (text.bytes[i] != 0) sjis += static_cast<char>(text.bytes[i]);
    sjis += static_cast<char>(text.bytes[i + 1]);
  }
  // A code Shift JIS does not have (a user-defined character) draws nothing.
  document.from_sjis.convert(sjis, utf8);
  return true;
}

const meta2pdf::Face* face_of(const meta2pdf::StreamEnv& env, int32_t number) {
  int first = 0;
  int second = kPdfSecondRange;
  for (const meta2pdf::Face& face : env.faces) {
    const int own = face.second_range ? second++ : first++;
    if (own == number) return &face;
  }
  return nullptr;
}

int32_t query(int32_t index, int32_t style, Meta2PdfFont* font) {
  if (font == nullptr || style < 0 || style > 3) return -1;
  const meta2pdf::StreamEnv env = meta2pdf::last_env();
  const meta2pdf::Face* face = face_of(env, index);
  if (face == nullptr) return 1;
  meta2pdf::face_metrics(*face, style, font);
  return 0;
}

// The recording line of a text call.
std::string text_line(const char* entry, const Meta2PdfTextAttr& attributes, const Meta2PdfPosition& position,
                      const Meta2PdfText& text, int places) {
  std::string line = std::string(entry) + " font=" + std::to_string(attributes.font) +
                     " number=" + std::to_string(attributes.font_number) + " bold=" + std::to_string(attributes.bold) +
                     " italic=" + std::to_string(attributes.italic) + " size=" + number(attributes.size) +
                     " scale=" + number(attributes.horizontal_scale) + " matrix=" + numbers(attributes.matrix, 4) +
                     " rise=" + number(attributes.rise) + " colour=" + numbers(attributes.colour, 3) +
                     " pattern=" + std::to_string(attributes.pattern) + " x=" + number(position.x) +
                     " y=" + number(position.y) + " mode=" + std::to_string(text.mode) +
                     " text=" + hex(text.bytes, text.length);
  if (text.places == nullptr) return line;
  line += " places=";
  for (int i = 0; i < places; ++i) {
    if (i > 0) line += ';';
    line += number(text.places[i].x) + ',' + number(text.places[i].y);
  }
  return line;
}

// cairo_matrix_multiply's sums, term for term (`a` then `b`): the same
// numbers without a call into cairo.
cairo_matrix_t multiplied(const cairo_matrix_t& a, const cairo_matrix_t& b) {
  cairo_matrix_t r;
  r.xx = a.xx * b.xx + a.yx * b.xy;
  r.yx = a.xx * b.yx + a.yx * b.yy;
  r.xy = a.xy * b.xx + a.yy * b.xy;
  r.yy = a.xy * b.yx + a.yy * b.yy;
  r.x0 = a.x0 * b.xx + a.y0 * b.xy + b.x0;
  r.y0 = a.x0 * b.yx + a.y0 * b.yy + b.y0;
  return r;
}

// The matrices of runs of one text's attributes at their places: each its
// place, the text's own matrix and rise, and its horizontal scale with
// glyphs drawn downwards as in pango's space (the page space goes up),
// each applied before the page's matrix. The page's matrix is read once
// and the parts that do not depend on the place are summed once: a
// place's matrix takes the same numbers that multiplying it out gives.
class RunMatrices {
 public:
  RunMatrices(cairo_t* cr, const Meta2PdfTextAttr& attributes) {
    cairo_get_matrix(cr, &page_);
    const cairo_matrix_t own{attributes.matrix[0], attributes.matrix[1], attributes.matrix[2],
                             attributes.matrix[3], 0,                    attributes.rise};
    const cairo_matrix_t scale{attributes.horizontal_scale / 100, 0, 0, -1, 0, 0};
    // Placed at 0, 0: the linear parts, and the offsets each product adds
    // to the one before (its first two terms).
    const cairo_matrix_t placed = multiplied({1, 0, 0, 1, 0, 0}, page_);
    const cairo_matrix_t turned = multiplied(own, placed);
    linear_ = multiplied(scale, turned);
    own_x_ = own.x0 * placed.xx + own.y0 * placed.xy;
    own_y_ = own.x0 * placed.yx + own.y0 * placed.yy;
    scale_x_ = scale.x0 * turned.xx + scale.y0 * turned.xy;
    scale_y_ = scale.x0 * turned.yx + scale.y0 * turned.yy;
  }
  cairo_matrix_t at(const Meta2PdfPosition& position) const {
    cairo_matrix_t m = linear_;
    m.x0 = scale_x_ + (own_x_ + (position.x * page_.xx + position.y * page_.xy + page_.x0));
    m.y0 = scale_y_ + (own_y_ + (position.x * page_.yx + position.y * page_.yy + page_.y0));
    return m;
  }

 private:
  cairo_matrix_t page_;
  cairo_matrix_t linear_;
  double own_x_, own_y_, scale_x_, scale_y_;
};

// Draws the text `utf8` at `position`.
int32_t draw_run(Document* document, const meta2pdf::Face* face, const Meta2PdfTextAttr* attributes,
                 const Meta2PdfPosition* position, const std::string& utf8) {
  cairo_t* cr = document->cr;
  const cairo_matrix_t run_matrix = RunMatrices(cr, *attributes).at(*position);
  const meta2pdf::FontChoice choice{face, attributes->bold != 0, attributes->italic != 0, attributes->size, run_matrix};
  const meta2pdf::ShapedRun* run =
      document->waiting_text.takes(run_matrix) ? document->shaper->shape(cr, choice, utf8) : nullptr;
  if (document->direct != nullptr) {
    if (run != nullptr && document->direct->add(run_matrix, attributes->colour, *run)) return 0;
    // A run the text writer cannot draw: cairo writes the document.
    if (!meta2pdf::leave_direct_text(document)) return -3;
  }
  if (run != nullptr) {
    document->waiting_text.add(cr, run_matrix, attributes->colour, *run);
    return cairo_status(cr) == CAIRO_STATUS_SUCCESS ? 0 : -3;
  }
  cairo_save(cr);
  cairo_translate(cr, position->x, position->y);
  cairo_matrix_t matrix;
  cairo_matrix_init(&matrix, attributes->matrix[0], attributes->matrix[1], attributes->matrix[2],
                    attributes->matrix[3], 0, attributes->rise);
  cairo_transform(cr, &matrix);
  cairo_scale(cr, attributes->horizontal_scale / 100, -1);
  // Pango draws what it alone can (the boxes of glyphs a face lacks),
  // after the texts before it.
  document->waiting_text.draw(cr);
  cairo_set_source_rgb(cr, attributes->colour[0], attributes->colour[1], attributes->colour[2]);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* description =
      meta2pdf::face_description(*face, attributes->bold != 0, attributes->italic != 0, attributes->size);
  pango_layout_set_font_description(layout, description);
  pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
  cairo_move_to(cr, 0, 0);
  pango_cairo_show_layout_line(cr, pango_layout_get_line_readonly(layout, 0));
  pango_font_description_free(description);
  g_object_unref(layout);
  cairo_restore(cr);
  return cairo_status(cr) == CAIRO_STATUS_SUCCESS ? 0 : -3;
}

// Bytes a character of a text mode.
int unit_of(int32_t mode) { return mode == kPdfTextOneByte ? 1 : mode == kPdfTextFourBytes ? 4 : 2; }

// The UTF-8 of each of the `count` characters of a text, as a text of it
// alone gives it, one after the other in `utf8`, each ending at its entry
// of `ends`; false when a character is not what the mode says.
bool character_texts(Document& document, const Meta2PdfText& text, int count, std::string* utf8,
                     std::vector<size_t>* ends) {
  const int unit = unit_of(text.mode);
  utf8->clear();
  ends->clear();
  if (text.mode == kPdfTextTwoBytes && document.text_code != kUcs2Texts) {
    // Shift JIS, 0x00 before a one-byte code (as `run_text` reads it).
    for (int i = 0; i < count; ++i) {
      const uint8_t* pair = text.bytes + static_cast<ptrdiff_t>(i) * 2;
      const char sjis[2] = {static_cast<char>(pair[0]), static_cast<char>(pair[1])};
      document.from_sjis.append(pair[0] != 0 ? sjis : sjis + 1, pair[0] != 0 ? 2 : 1, utf8);
      ends->push_back(utf8->size());
    }
    return true;
  }
  std::string one;
  for (int i = 0; i < count; ++i) {
    const Meta2PdfText alone{text.mode, unit, text.bytes + static_cast<ptrdiff_t>(i) * unit, nullptr};
    one.clear();
    if (!run_text(document, alone, &one)) return false;
    *utf8 += one;
    ends->push_back(utf8->size());
  }
  return true;
}

// The characters of a text at their places joined into one run for the
// text writer: false, with nothing drawn, when the document is not the
// writer's or a character's run is one it does not take.
bool draw_joined(Document* document, const meta2pdf::Face* face, const Meta2PdfTextAttr* attributes,
                 const Meta2PdfPosition* places, const std::string& utf8, const std::vector<size_t>& ends) {
  if (document->direct == nullptr || ends.empty()) return false;
  cairo_t* cr = document->cr;
  const RunMatrices matrices(cr, *attributes);
  const cairo_matrix_t first = matrices.at(places[0]);
  // Characters that are one character of UTF-8 each are shaped at once
  // when every one of them stands alone.
  bool single = true;
  for (size_t i = 0, start = 0; i < ends.size() && single; start = ends[i++])
    single = ends[i] > start && g_utf8_next_char(utf8.data() + start) == utf8.data() + ends[i];
  const meta2pdf::FontChoice choice{face, attributes->bold != 0, attributes->italic != 0, attributes->size, first};
  const meta2pdf::ShapedRun* alone = single ? document->shaper->shape_alone(cr, choice, utf8) : nullptr;
  meta2pdf::PlacedRun& joined = document->placed_text;
  joined.begin(first);
  for (size_t i = 0, start = 0; i < ends.size(); start = ends[i++]) {
    const cairo_matrix_t matrix = i == 0 ? first : matrices.at(places[i]);
    // Every place's matrix has the first one's linear part, so after the
    // first only its place is left to check.
    const bool taken =
        i == 0 ? document->waiting_text.takes(matrix) : std::isfinite(matrix.x0) && std::isfinite(matrix.y0);
    if (!taken) return false;
    const int length = static_cast<int>(ends[i] - start);
    if (alone != nullptr) {
      const meta2pdf::ShapedSegment& segment = alone->segments[0];
      joined.add_glyph(matrix, segment.font, segment.glyphs[i].index, utf8.data() + start, length);
      continue;
    }
    const meta2pdf::FontChoice own{face, attributes->bold != 0, attributes->italic != 0, attributes->size, matrix};
    const meta2pdf::ShapedRun* run = document->shaper->shape(cr, own, utf8.substr(start, static_cast<size_t>(length)));
    if (run == nullptr) return false;
    joined.add(matrix, *run);
  }
  return document->direct->add(joined.matrix(), attributes->colour, joined.run());
}

// What a text draws once it is converted: `places` null, the run at
// `position`; else the characters (their UTF-8 ending at `ends`) each at
// its place, joined into one run where the writer takes them so.
int32_t draw_converted(Document* document, const meta2pdf::Face* face, const Meta2PdfTextAttr* attributes,
                       const Meta2PdfPosition* position, const Meta2PdfPosition* places, const std::string& utf8,
                       const std::vector<size_t>& ends) {
  if (places == nullptr) return draw_run(document, face, attributes, position, utf8);
  if (ends.empty() || draw_joined(document, face, attributes, places, utf8, ends)) return 0;
  // Each character as a text of its own.
  for (size_t i = 0, start = 0; i < ends.size(); start = ends[i++]) {
    const int32_t result = draw_run(document, face, attributes, &places[i], utf8.substr(start, ends[i] - start));
    if (result != 0) return result;
  }
  return 0;
}

// A text call: checked and converted as it comes; drawn now, or by the
// document's page thread behind the calls before it.
int32_t draw_text(void* context, const Meta2PdfTextAttr* attributes, const Meta2PdfPosition* position,
                  const Meta2PdfText* text, const char* entry) {
  // Texts wait to be drawn together: finding the document leaves them.
  Document* document = meta2pdf::text_document_of(context);
  if (document == nullptr || attributes == nullptr || position == nullptr || text == nullptr) return -1;
  if (!document->page_open || text->length < 0 || (text->length > 0 && text->bytes == nullptr)) return -1;
  const meta2pdf::Face* face = face_of(document->env, attributes->font_number);
  if (face == nullptr) return -1;
  const int count = text->places != nullptr ? text->length / unit_of(text->mode) : 0;
  // The line is only made when a recording file takes it.
  if (!document->env.record.empty()) meta2pdf::record(document, text_line(entry, *attributes, *position, *text, count));
  std::string& utf8 = document->text_utf8;
  std::vector<size_t>& ends = document->text_ends;
  utf8.clear();
  const bool valid = text->places == nullptr
                         ? run_text(*document, *text, &utf8)
                         : text->length % unit_of(text->mode) == 0 && character_texts(*document, *text, count, &utf8, &ends);
  if (!valid) {
    meta2pdf::record(document, "refused text=" + hex(text->bytes, text->length));
    return -1;
  }
  meta2pdf::PageThread* pages = document->page_thread.get();
  if (pages == nullptr) return draw_converted(document, face, attributes, position, text->places, utf8, ends);
  meta2pdf::PageStep& step = pages->add(meta2pdf::PageStep::Kind::kText);
  step.face = face;
  step.attributes = *attributes;
  step.position = *position;
  step.placed = text->places != nullptr;
  if (step.placed) {
    step.places.assign(text->places, text->places + count);
    step.ends = ends;
  }
  step.utf8 = utf8;
  return pages->take_failure();
}

// The start of a page on the document's surface, the texts waiting before
// it drawn.
int32_t begin_page(Document* document, double width, double height, const double* matrix) {
  if (document->cr != nullptr) document->waiting_text.draw(document->cr);
  cairo_pdf_surface_set_size(document->surface, width, height);
  // The page matrix works in PDF's upward space; cairo's goes down.
  cairo_matrix_t page_matrix;
  cairo_matrix_init(&page_matrix, matrix[0], matrix[1], -matrix[2], -matrix[3], matrix[4], height - matrix[5]);
  cairo_set_matrix(document->cr, &page_matrix);
  if (document->direct != nullptr) document->direct->begin_page(width, height, page_matrix);
  return 0;
}

// The end of the page, the texts waiting on it drawn.
int32_t end_page(Document* document) {
  if (document->cr != nullptr) document->waiting_text.draw(document->cr);
  if (document->direct != nullptr) document->direct->end_page();
  else cairo_show_page(document->cr);
  return 0;
}

// What a page's call handed to the document's page thread draws.
int32_t draw_step(Document* document, const meta2pdf::PageStep& step) {
  switch (step.kind) {
    case meta2pdf::PageStep::Kind::kBeginPage:
      return begin_page(document, step.width, step.height, step.matrix);
    case meta2pdf::PageStep::Kind::kEndPage:
      return end_page(document);
    case meta2pdf::PageStep::Kind::kText:
      break;
  }
  return draw_converted(document, step.face, &step.attributes, &step.position,
                        step.placed ? step.places.data() : nullptr, step.utf8, step.ends);
}

// The document's page thread, started with its first page when its pages
// are drawn on one.
void start_page_thread(Document* document) {
  if (!document->pages_on_thread || document->page_thread != nullptr) return;
  document->page_thread =
      std::make_unique<meta2pdf::PageThread>([document](const meta2pdf::PageStep& step) { return draw_step(document, step); });
}

}  // namespace

extern "C" {

// The start of a document, for the document start library.
__attribute__((visibility("default"))) int32_t meta2pdf_start(void* context, int32_t mode, const char* start,
                                                              int32_t extended) {
  if (context == nullptr) return -1;
  const std::string how = extended != 0 ? "initFL mode=" + std::to_string(mode) : std::string("initF");
  return meta2pdf::start_document(context, start, how, extended != 0 ? mode : 0);
}

#ifndef META2PDF_WITHOUT_VERSION
__attribute__((visibility("default"))) int32_t META2PDF_version(uint16_t* major, uint16_t* minor) {
  const int version = meta2pdf::last_env().version;
  if (major != nullptr) *major = static_cast<uint16_t>(version / 100);
  if (minor != nullptr) *minor = static_cast<uint16_t>(version % 100);
  return 0;
}
#endif

__attribute__((visibility("default"))) int32_t META2PDF_bpag(void* context, int32_t page, const double* matrix,
                                                             double width, double height) {
  Document* document = meta2pdf::text_document_of(context);
  if (document == nullptr || matrix == nullptr || document->page_open || width <= 0 || height <= 0) return -1;
  // The line is only made when a recording file takes it.
  if (!document->env.record.empty())
    meta2pdf::record(document, "bpag page=" + std::to_string(page) + " matrix=" + numbers(matrix, 6) +
                                   " width=" + number(width) + " height=" + number(height));
  std::copy(matrix, matrix + 6, document->page_matrix);
  document->page_open = true;
  document->page_height = height;
  start_page_thread(document);
  meta2pdf::PageThread* pages = document->page_thread.get();
  if (pages == nullptr) return begin_page(document, width, height, matrix);
  meta2pdf::PageStep& step = pages->add(meta2pdf::PageStep::Kind::kBeginPage);
  step.width = width;
  step.height = height;
  std::copy(matrix, matrix + 6, step.matrix);
  return pages->take_failure();
}

__attribute__((visibility("default"))) int32_t META2PDF_epag(void* context) {
  Document* document = meta2pdf::text_document_of(context);
  if (document == nullptr || !document->page_open) return -1;
  meta2pdf::record(document, "epag");
  document->page_open = false;
  ++document->pages;
  meta2pdf::PageThread* pages = document->page_thread.get();
  if (pages == nullptr) return end_page(document);
  pages->add(meta2pdf::PageStep::Kind::kEndPage);
  pages->page_ended();
  return pages->take_failure();
}

__attribute__((visibility("default"))) int32_t META2PDF_gogo(void* context, const char* file) {
  return meta2pdf::write_document(context, file, "gogo");
}

__attribute__((visibility("default"))) int32_t META2PDF_Qgogo(void* context, const char* file) {
  return meta2pdf::write_document(context, file, "Qgogo");
}

__attribute__((visibility("default"))) int32_t META2PDF_moji(void* context, const Meta2PdfTextAttr* attributes,
                                                             const Meta2PdfPosition* position,
                                                             const Meta2PdfText* text) {
  return draw_text(context, attributes, position, text, "moji");
}

__attribute__((visibility("default"))) int32_t META2PDF_moji2(void* context, const Meta2PdfTextAttr* attributes,
                                                              const Meta2PdfPosition* position,
                                                              const Meta2PdfText* text) {
  return draw_text(context, attributes, position, text, "moji2");
}

__attribute__((visibility("default"))) int32_t META2PDF_QFontInfo(int32_t index, int32_t style, const char* const*,
                                                                  Meta2PdfFont* font) {
  return query(index, style, font);
}

__attribute__((visibility("default"))) int32_t META2PDF_QFontInfo2(int32_t index, int32_t style, const char* const*,
                                                                   Meta2PdfFont* font) {
  return query(index, style, font);
}

__attribute__((visibility("default"))) int32_t META2PDF_QFontInfo3(int32_t index, int32_t style, const char* const*,
                                                                   Meta2PdfFont* font) {
  return query(index, style, font);
}

}  // extern "C"
