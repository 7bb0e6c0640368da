#include "platform/gdi/pdf_text_writer.h"

#include <isa-l/igzip_lib.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/gdi/font_selection.h"
#include "platform/gdi/pdf_numbers.h"

namespace platform::gdi {
namespace {

constexpr int kCatalog = 1;
constexpr int kPageTree = 2;


long round_half_away(double v) { return v >= 0 ? static_cast<long>(v + 0.5) : -static_cast<long>(0.5 - v); }

// The digits of 0 to 999, four bytes each (the unused ones zero), and
// their count in the last.
struct SmallDigits {
  std::array<std::array<char, 4>, 1000> digits{};
  constexpr SmallDigits() {
    for (int v = 0; v < 1000; ++v) {
      std::array<char, 4>& d = digits[static_cast<size_t>(v)];
      int n = 0;
      if (v >= 100) d[n++] = static_cast<char>('0' + v / 100);
      if (v >= 10) d[n++] = static_cast<char>('0' + v / 10 % 10);
      d[n++] = static_cast<char>('0' + v % 10);
      d[3] = static_cast<char>(n);
    }
  }
};
constexpr SmallDigits kSmallDigits;

// An integer written at `p`, which has room for 21 bytes; the usual
// adjustments have three digits, copied from the table at once.
char* put_small_integer(char* p, long v) {
  if (v <= -1000 || v >= 1000) return std::to_chars(p, p + 21, v).ptr;
  if (v < 0) {
    *p++ = '-';
    v = -v;
  }
  const std::array<char, 4>& d = kSmallDigits.digits[static_cast<size_t>(v)];
  std::memcpy(p, d.data(), 4);
  return p + d[3];
}

// How a single-byte code is written in a literal string: as itself, after
// a backslash, or as a backslash and three octal digits.
enum class LiteralForm : uint8_t { kItself, kEscaped, kOctal };
struct LiteralForms {
  std::array<LiteralForm, 256> form{};
  constexpr LiteralForms() {
    for (int c = 0; c < 256; ++c) {
      LiteralForm& f = form[static_cast<size_t>(c)];
      if (c < 0x20 || c >= 0x7F) f = LiteralForm::kOctal;
      else if (c == '(' || c == ')' || c == '\\') f = LiteralForm::kEscaped;
      else f = LiteralForm::kItself;
    }
  }
};
constexpr LiteralForms kLiteralForms;

void put_color_part(std::string& out, Color c, int shift) { put_number(out, ((c >> shift) & 0xFF) / 255.0, 6); }

// A path coordinate as cairo keeps it: in 256ths.
double fixed(double v) { return std::round(v * 256) / 256; }

}  // namespace

TextPdfWriter::TextPdfWriter(cairo_surface_t* surface, double device_scale, Page page)
    : fonts_(surface, device_scale, [this] { return reserve_object(); }), page_(page), device_scale_(device_scale) {
  out_ = "%PDF-1.5\n%\xB5\xED\xAE\xFB\n";
  reserve_object();  // the catalog
  reserve_object();  // the page tree
}

TextPdfWriter::~TextPdfWriter() = default;

int TextPdfWriter::reserve_object() {
  offsets_.push_back(0);
  return static_cast<int>(offsets_.size());
}

void TextPdfWriter::begin_object(int number) {
  offsets_[static_cast<size_t>(number - 1)] = offset_ + out_.size();
  put_integer(out_, number);
  out_ += " 0 obj\n";
}

void TextPdfWriter::write_object(int number, const std::string& body) {
  begin_object(number);
  out_ += body;
  out_ += "\nendobj\n";
}

// One compressor for all the streams of the document (zlib streams, as
// FlateDecode reads them): ISA-L's deflate at level 1, which makes streams
// of the size libdeflate's fastest level makes in a third of its
// instructions (the pages' text compresses well at any level).
std::string_view TextPdfWriter::Deflater::deflate(std::string_view data) {
  if (data.size() > UINT32_MAX / 2) return {};
  if (level_buffer_.empty()) level_buffer_.resize(ISAL_DEF_LVL1_DEFAULT);
  // Room for stored blocks (5 bytes each at most 64 KiB), which the
  // compressor falls back on when its blocks would be larger, and the
  // zlib header and trailer.
  size_t room = data.size() + (data.size() / 65535 + 1) * 5 + 64;
  if (out_.size() < room) out_.resize(room);
  isal_zstream stream;
  isal_deflate_stateless_init(&stream);
  stream.gzip_flag = IGZIP_ZLIB;
  stream.level = 1;
  stream.level_buf = level_buffer_.data();
  stream.level_buf_size = static_cast<uint32_t>(level_buffer_.size());
  stream.next_in = reinterpret_cast<uint8_t*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uint32_t>(data.size());
  stream.next_out = out_.data();
  stream.avail_out = static_cast<uint32_t>(out_.size());
  stream.end_of_stream = 1;
  stream.flush = NO_FLUSH;
  if (isal_deflate_stateless(&stream) != COMP_OK) return {};
  return {reinterpret_cast<const char*>(out_.data()), stream.total_out};
}

void TextPdfWriter::write_stream(int number, const std::string& entries, const std::string& data) {
  std::string_view packed = deflater_.deflate(data);
  bool compressed = !packed.empty() || data.empty();
  std::string_view bytes = compressed ? packed : std::string_view(data);
  begin_object(number);
  out_ += "<< /Length ";
  put_integer(out_, static_cast<long>(bytes.size()));
  if (compressed) out_ += " /Filter /FlateDecode";
  if (!entries.empty()) {
    out_ += ' ';
    out_ += entries;
  }
  out_ += " >>\nstream\n";
  out_ += bytes;
  out_ += "\nendstream\nendobj\n";
}

// A number as cairo's PDF output writes it: six decimals, or six
// significant digits below 0.1.
void TextPdfWriter::put(double v) {
  double magnitude = std::fabs(v);
  if (magnitude >= 0.1 && magnitude < 1e9) {
    put_micro_units(content_, v);
    return;
  }
  int decimals = 6;
  if (magnitude < 0.1 && magnitude > 0) decimals += static_cast<int>(std::floor(-std::log10(magnitude)));
  put_number(content_, v, std::min(decimals, 18));
}

// A rectangle of device units as cairo writes its path: corner and size in
// 256ths of a point, three decimals.
void TextPdfWriter::put_rectangle(double x, double y, double width, double height) {
  for (double v : {x, y, width, height}) {
    v = fixed(v * device_scale_);
    put_number(content_, v, 3);
    content_ += ' ';
  }
  content_ += "re\n";
}

// "x y Td": the lines of a report make the same few moves again and again,
// whose text is kept.
void TextPdfWriter::put_move(double x, double y) {
  for (const Move& m : moves_) {
    if (m.x == x && m.y == y && !m.text.empty()) {
      content_ += m.text;
      return;
    }
  }
  size_t at = content_.size();
  put(x);
  content_ += ' ';
  put(y);
  content_ += " Td\n";
  Move& kept = moves_[next_move_++ % moves_.size()];
  kept = {x, y, content_.substr(at)};
}

void TextPdfWriter::set_color(Color color) {
  if (color == color_) return;
  end_text();
  color_ = color;
  auto put_color = [&](const char* op) {
    put_color_part(content_, color, 0);
    content_ += ' ';
    put_color_part(content_, color, 8);
    content_ += ' ';
    put_color_part(content_, color, 16);
    content_ += op;
  };
  put_color(" rg\n");
  // The stroke colour too: a made bold strokes its outlines.
  put_color(" RG\n");
}

void TextPdfWriter::begin_clip(const std::vector<Rect>& clip) {
  if (clip.empty()) return;
  end_text();
  content_ += "q\n";
  for (const Rect& r : clip) put_rectangle(r.left, r.top, r.right - r.left, r.bottom - r.top);
  content_ += "W n\n";
}

void TextPdfWriter::end_clip(const std::vector<Rect>& clip, Color before) {
  if (clip.empty()) return;
  end_text();
  content_ += "Q\n";
  color_ = before;  // the restore brings back the colour of the save
}

// The glyphs kept for one TJ, with cairo's adjustments: each glyph's
// position relative to the text position, the adjustment (in thousandths,
// rounded) that takes the pen there, the rounding carried on, adjustments
// under 3 left out. (A reader's word breaks follow these numbers: the same
// places reached through character spacing read as other words.)
void TextPdfWriter::flush_glyphs() {
  if (buffer_.empty()) return;
  // Written in place: at most an end of string, a number, a start of
  // string and four characters a glyph. Single-byte codes go in literal
  // strings, two-byte ones in hexadecimal strings.
  bool two_bytes = buffer_[0].two_bytes;
  char start = two_bytes ? '<' : '(';
  char stop = two_bytes ? '>' : ')';
  size_t room = buffer_.size() * 28 + 8;
  if (scratch_text_.size() < room) scratch_text_.resize(room);
  // Locals: the stores through `p` could otherwise be taken to change them.
  char* const first = scratch_text_.data();
  char* p = first;
  double pen = cur_x_;
  const Buffered* b = buffer_.data();
  const Buffered* const last = b + buffer_.size();
  *p++ = '[';
  bool open = false;
  for (; b != last; ++b) {
    if (b->x != pen) {
      long adjust = round_half_away(-1000.0 * (b->x - pen));
      if (adjust > -3 && adjust < 3) adjust = 0;
      if (adjust != 0) {
        if (open) *p++ = stop;
        open = false;
        p = put_small_integer(p, adjust);
      }
      pen += adjust / -1000.0;
    }
    if (!open) *p++ = start;
    open = true;
    static constexpr char kDigits[] = "0123456789abcdef";
    uint16_t code = b->code;
    if (two_bytes) {
      *p++ = kDigits[(code >> 12) & 0xF];
      *p++ = kDigits[(code >> 8) & 0xF];
      *p++ = kDigits[(code >> 4) & 0xF];
      *p++ = kDigits[code & 0xF];
    } else if (LiteralForm form = code < 256 ? kLiteralForms.form[code] : LiteralForm::kOctal;
               form == LiteralForm::kItself) {
      *p++ = static_cast<char>(code);
    } else if (form == LiteralForm::kEscaped) {
      *p++ = '\\';
      *p++ = static_cast<char>(code);
    } else {
      *p++ = '\\';
      *p++ = static_cast<char>('0' + ((code >> 6) & 7));
      *p++ = static_cast<char>('0' + ((code >> 3) & 7));
      *p++ = static_cast<char>('0' + (code & 7));
    }
    pen += b->advance;
  }
  if (open) *p++ = stop;
  for (char c : {']', 'T', 'J', '\n'}) *p++ = c;
  content_.append(first, static_cast<size_t>(p - first));
  cur_x_ = pen;
  buffer_.clear();
  buffer_x_ = cur_x_;
}

void TextPdfWriter::end_text() {
  if (!in_text_) return;
  flush_glyphs();
  content_ += "ET\n";
  in_text_ = false;
}

// Text objects, text matrices, font selections and moves as cairo's PDF
// output makes them for the same glyphs, so that a reader places every
// glyph where it placed cairo's.
void TextPdfWriter::show_text(cairo_scaled_font_t* font, Color color, cairo_glyph_t* glyphs,
                              const uint32_t* characters, int count, const std::vector<Rect>& clip, double angle) {
  if (count <= 0) return;
  page_drawn_ = true;
  Color before = color_;
  int mode_before = render_mode_;
  double width_before = line_width_;
  begin_clip(clip);
  set_color(color);
  double size = fonts_.size_of(font) * device_scale_;
  PdfTextFonts::Synthesis synthesis = fonts_.synthesis_of(font);
  // A made bold: the outlines are also stroked, as wide as the emboldening
  // (a 24th of the size); the glyphs keep their places.
  int mode = synthesis.bold ? 2 : 0;
  bool new_object = !in_text_;
  if (!in_text_) {
    content_ += "BT\n";
    in_text_ = true;
  }
  // The glyphs kept from the runs before take the state they were drawn
  // in: they go out before it changes.
  bool width_changes = synthesis.bold && line_width_ != size / 24;
  if (width_changes || mode != render_mode_) flush_glyphs();
  if (width_changes) {
    line_width_ = size / 24;
    put(line_width_);
    content_ += " w\n";
  }
  if (mode != render_mode_) {
    content_ += mode == 2 ? "2 Tr\n" : "0 Tr\n";
    render_mode_ = mode;
  }
  // The baseline's direction in device units (y down) and the glyphs'
  // up, for the text matrix of a turned text.
  const double cosine = angle == 0 ? 1 : std::cos(angle), sine = angle == 0 ? 0 : std::sin(angle);
  if (new_object || size != text_size_ || angle != text_angle_) {
    flush_glyphs();
    text_size_ = size;
    text_angle_ = angle;
    text_x_ = glyphs[0].x * device_scale_;
    text_y_ = glyphs[0].y * device_scale_;
    if (angle == 0) {
      put(size);
      content_ += " 0 0 ";
      put(-size);
    } else {
      put(size * cosine);
      content_ += ' ';
      put(-size * sine);
      content_ += ' ';
      put(-size * sine);
      content_ += ' ';
      put(-size * cosine);
    }
    content_ += ' ';
    put(text_x_);
    content_ += ' ';
    put(text_y_);
    content_ += " Tm\n";
    cur_x_ = cur_y_ = buffer_x_ = 0;
  }
  PdfTextFonts::LowCodes low = fonts_.low_codes(font);
  for (int i = 0; i < count; ++i) {
    uint32_t c = characters[i];
    PdfGlyphCode code;
    if (c < 256 && low.glyphs[c] >= 0 && low.codes[c].font >= 0) {
      code = low.codes[c];
      glyphs[i].index = static_cast<unsigned long>(low.glyphs[c]);
    } else {
      uint32_t glyph = 0;
      code = fonts_.code_of(font, c, glyph);
      glyphs[i].index = glyph;
    }
    if (new_object || code.font != text_font_) {
      flush_glyphs();
      text_font_ = code.font;
      page_fonts_.insert(code.font);
      content_ += "/F";
      put_integer(content_, code.font);
      content_ += " 1 Tf\n";
      new_object = false;
    }
    double gx = glyphs[i].x * device_scale_, gy = glyphs[i].y * device_scale_;
    // The place in ems along the (turned) baseline and across it.
    const double dx = gx - text_x_, dy = gy - text_y_;
    double y = angle == 0 ? (gy == text_y_ ? 0 : -dy / size) : -(dx * sine + dy * cosine) / size;
    double x = angle == 0 ? dx / size : (dx * cosine - dy * sine) / size;
    // A move of the text position for another line, and where the pen
    // would run more than 10 ems from where the glyphs' own advances put it.
    if (std::fabs(x - buffer_x_) > 10 || std::fabs(y - cur_y_) > 0.001) {
      flush_glyphs();
      put_move(x, y);
      text_x_ = gx;
      text_y_ = gy;
      cur_x_ = cur_y_ = buffer_x_ = 0;
      x = 0;
    }
    buffer_.push_back({x, code.code, code.two_bytes, code.advance});
    buffer_x_ += code.advance;
    if (buffer_.size() == 200) flush_glyphs();
  }
  end_clip(clip, before);
  // The drawing is kept for a hand-over to cairo, which can only happen
  // before the first page ended.
  if (pages_.empty()) {
    Drawing d;
    d.font = font;
    d.color = color;
    d.glyphs.assign(glyphs, glyphs + count);
    d.angle = angle;
    d.clip = clip;
    drawings_.push_back(std::move(d));
  }
  if (!clip.empty()) {  // the restore brings back the text state of the save
    render_mode_ = mode_before;
    line_width_ = width_before;
  }
}

void TextPdfWriter::fill_rect(double x, double y, double width, double height, Color color,
                              const std::vector<Rect>& clip) {
  page_drawn_ = true;
  if (pages_.empty()) {
    Drawing d;
    d.color = color;
    d.box[0] = x, d.box[1] = y, d.box[2] = width, d.box[3] = height;
    d.clip = clip;
    drawings_.push_back(std::move(d));
  }
  Color before = color_;
  begin_clip(clip);
  end_text();
  set_color(color);
  put_rectangle(x, y, width, height);
  content_ += "f\n";
  end_clip(clip, before);
}

void TextPdfWriter::end_page(std::string& out) {
  end_text();
  int content = reserve_object();
  // Device units (y down) from the origin's place on the sheet.
  std::string page_content = "1 0 0 -1 ";
  put_number(page_content, page_.origin_x, 6);
  page_content += ' ';
  put_number(page_content, page_.height - page_.origin_y, 6);
  page_content += " cm\n";
  page_content += content_;
  write_stream(content, "", page_content);
  int page = reserve_object();
  std::string p = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
  put_number(p, page_.width);
  p += ' ';
  put_number(p, page_.height);
  p += "] /Contents ";
  put_integer(p, content);
  p += " 0 R /Resources << /Font <<";
  for (int f : page_fonts_) {
    p += " /F";
    put_integer(p, f);
    p += ' ';
    put_integer(p, fonts_.object_of(f));
    p += " 0 R";
  }
  p += " >> >> >>";
  write_object(page, p);
  pages_.push_back(page);
  content_.clear();
  page_fonts_.clear();
  drawings_.clear();
  page_drawn_ = false;
  color_ = 0;
  render_mode_ = 0;
  line_width_ = 1;
  text_font_ = -1;
  offset_ += out_.size();
  out.append(out_);
  out_.clear();
}

void TextPdfWriter::finish(std::string& out) {
  if (page_drawn_ || pages_.empty()) {
    std::string page;
    end_page(page);
    out.append(page);
  }
  fonts_.write(*this);
  std::string kids = "<< /Type /Pages /Kids [";
  for (int p : pages_) {
    kids += ' ';
    put_integer(kids, p);
    kids += " 0 R";
  }
  kids += " ] /Count ";
  put_integer(kids, static_cast<long>(pages_.size()));
  kids += " >>";
  write_object(kPageTree, kids);
  write_object(kCatalog, "<< /Type /Catalog /Pages 2 0 R >>");
  size_t xref = offset_ + out_.size();
  out_ += "xref\n0 ";
  put_integer(out_, static_cast<long>(offsets_.size()) + 1);
  out_ += "\n0000000000 65535 f \n";
  for (size_t at : offsets_) {
    char entry[21];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", at);
    out_ += entry;
  }
  out_ += "trailer\n<< /Size ";
  put_integer(out_, static_cast<long>(offsets_.size()) + 1);
  out_ += " /Root 1 0 R >>\nstartxref\n";
  put_integer(out_, static_cast<long>(xref));
  out_ += "\n%%EOF\n";
  offset_ += out_.size();
  out.append(out_);
  out_.clear();
}

void TextPdfWriter::replay_page(cairo_t* cr) const {
  for (const Drawing& d : drawings_) {
    cairo_save(cr);
    if (!d.clip.empty()) {
      for (const Rect& r : d.clip) cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
      cairo_clip(cr);
    }
    platform::gdi::set_color(cr, d.color);
    if (d.font == nullptr) {
      cairo_rectangle(cr, d.box[0], d.box[1], d.box[2], d.box[3]);
      cairo_fill(cr);
    } else {
      cairo_set_scaled_font(cr, d.font);
      if (d.angle == 0) {
        cairo_show_glyphs(cr, d.glyphs.data(), static_cast<int>(d.glyphs.size()));
      } else {
        // Each glyph turned about its place.
        for (cairo_glyph_t g : d.glyphs) {
          cairo_save(cr);
          cairo_translate(cr, g.x, g.y);
          cairo_rotate(cr, -d.angle);
          g.x = g.y = 0;
          cairo_show_glyphs(cr, &g, 1);
          cairo_restore(cr);
        }
      }
    }
    cairo_restore(cr);
  }
}

}  // namespace platform::gdi
