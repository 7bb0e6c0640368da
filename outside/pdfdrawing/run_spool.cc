/*
 * Packs pages, runs and figures into binary records appended to a string, and reads such records
 * back from a stream. Each record is a tag byte followed by values in the machine's own layout.
 * Fonts are stored as bare pointers, so records can be read only in the process that wrote them,
 * while those fonts live. A run leaves out a colour equal to the last one written, so the reader
 * has to take the records in order from the first. Glyph numbers and clusters are not stored: the
 * reader works them out again from the UTF-8.
 */
#include "outside/pdfdrawing/run_spool.h"

#include <glib.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

namespace meta2pdf {
namespace {

// A run's flags: the parts it keeps.
enum RunFlags : uint8_t { kOwnLinear = 1, kOwnColour = 2 };
// A segment's flags.
enum SegmentFlags : uint8_t { kFloatX = 1, kFloatY = 2, kOneY = 4 };

// Unlike ==, this tells 0.0 from -0.0, so a value is left out only when the reader restores it bit
// for bit.
bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Exactly a float (its sign, a zero's too, kept by the float); a value
// past a float's range is held to it first, and so is not. No branches:
// the flags are worked out for every glyph.
bool is_float(double v) {
  // Converting a double beyond a float's range is undefined, hence the clamp before the cast. 0.5
  // passes, 0.1 does not.
  return static_cast<double>(static_cast<float>(std::clamp<double>(v, -FLT_MAX, FLT_MAX))) == v;
}

uint64_t bits_of(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

// This is the linear part read_run() starts from; the two must stay the same.
bool canonical_linear(const cairo_matrix_t& m) {
  return same_bits(m.xx, 1) && same_bits(m.yx, 0) && same_bits(m.xy, 0) && same_bits(m.yy, 1);
}

uint8_t segment_flags(const ShapedSegment& segment) {
  bool float_x = true, float_y = true, one_y = true;
  // An empty segment keeps all three tests true and then stores no coordinates.
  const uint64_t first_y = segment.glyphs.empty() ? 0 : bits_of(segment.glyphs[0].y);
  for (const cairo_glyph_t& g : segment.glyphs) {
    float_x &= is_float(g.x);
    float_y &= is_float(g.y);
    one_y &= bits_of(g.y) == first_y;
  }
  // kOneY wins over kFloatY, so the two are never set together; a shared y is stored once, as a
  // double.
  return static_cast<uint8_t>((float_x ? kFloatX : 0) | (one_y ? kOneY : float_y ? kFloatY : 0));
}

// Must match byte for byte what run() writes for a segment. With 8-byte pointers, 10 ASCII
// characters with float x and one y take 8 + 8 + 1 + 10 + 40 + 8 = 75 bytes.
size_t segment_size(const ShapedSegment& segment, uint8_t flags) {
  const size_t glyphs = segment.glyphs.size();
  const size_t ys = (flags & kOneY) != 0 ? (glyphs == 0 ? 0 : sizeof(double))
                                         : glyphs * ((flags & kFloatY) != 0 ? sizeof(float) : sizeof(double));
  return sizeof(cairo_scaled_font_t*) + 2 * sizeof(uint32_t) + 1 + segment.utf8.size() +
         glyphs * ((flags & kFloatX) != 0 ? sizeof(float) : sizeof(double)) + ys;
}

// Writes into room made beforehand.
class Put {
 public:
  // Nothing here checks the end of the room: the caller's size sum has to be exact.
  explicit Put(char* at) : at_(at) {}
  void bytes(const void* from, size_t length) {
    // An empty vector may give a null pointer, which memcpy must not get even for length 0.
    if (length != 0) std::memcpy(at_, from, length);
    at_ += length;
  }
  template <typename T>
  void one(T value) {
    bytes(&value, sizeof value);
  }
  void coordinate(double v, bool as_float) {
    if (as_float) {
      one(static_cast<float>(v));
    } else {
      one(v);
    }
  }

 private:
  char* at_;
};

template <typename T>
bool read_one(std::FILE* in, T* value) {
  return std::fread(value, sizeof *value, 1, in) == 1;
}

// `count` coordinates, floats or doubles.
bool read_coordinates(std::FILE* in, bool as_float, size_t count, std::vector<double>* values) {
  values->resize(count);
  if (count == 0) return true;
  if (!as_float) return std::fread(values->data(), sizeof(double), count, in) == count;
  // Widening a float to a double is exact, so the values come back as they were before writing.
  std::vector<float> floats(count);
  if (std::fread(floats.data(), sizeof(float), count, in) != count) return false;
  for (size_t i = 0; i < count; ++i) (*values)[i] = floats[i];
  return true;
}

}  // namespace

void RunSpoolWriter::page_start(std::string& out, double width, double height, const cairo_matrix_t& matrix) {
  const size_t start = out.size();
  out.resize(start + 1 + 2 * sizeof(double) + sizeof matrix);
  Put put(out.data() + start);
  put.one(SpoolRecord::kPageStart);
  put.one(width);
  put.one(height);
  put.one(matrix);
}

// The run needs one glyph for each character, in text order, because the reader derives glyphs and
// clusters from the characters alone.
void RunSpoolWriter::run(std::string& out, const cairo_matrix_t& matrix, const double rgb[3], const ShapedRun& run) {
  const bool own_linear = !canonical_linear(matrix);
  // The first run carries its colour in any case. page_start() does not reset the colour, so it
  // holds across pages.
  const bool own_colour = !have_colour_ || !same_bits(rgb[0], colour_[0]) || !same_bits(rgb[1], colour_[1]) ||
                          !same_bits(rgb[2], colour_[2]);
  // The record's size first, so that its parts are copied into room made
  // once; a run has few segments (one a font).
  uint8_t flags[8];
  // Flags of the first eight segments are kept from the sizing pass; those of later ones are
  // worked out a second time below, with the same result.
  const size_t segments = run.segments.size();
  // The leading 2 is the tag and the flags byte. With neither linear part nor colour, a run takes
  // 2 + 16 + 4 = 22 bytes before its segments.
  size_t size = 2 + 2 * sizeof(double) + (own_linear ? 4 * sizeof(double) : 0) +
                (own_colour ? 3 * sizeof(double) : 0) + sizeof(uint32_t);
  for (size_t i = 0; i < segments; ++i) {
    const uint8_t f = segment_flags(run.segments[i]);
    if (i < std::size(flags)) flags[i] = f;
    size += segment_size(run.segments[i], f);
  }
  const size_t start = out.size();
  out.resize(start + size);
  Put put(out.data() + start);
  put.one(SpoolRecord::kRun);
  put.one(static_cast<uint8_t>((own_linear ? kOwnLinear : 0) | (own_colour ? kOwnColour : 0)));
  put.one(matrix.x0);
  put.one(matrix.y0);
  if (own_linear) {
    for (double v : {matrix.xx, matrix.yx, matrix.xy, matrix.yy}) put.one(v);
  }
  if (own_colour) {
    put.bytes(rgb, 3 * sizeof *rgb);
    // Changes only when a colour is written, which keeps it in step with the reader's own copy.
    std::memcpy(colour_, rgb, sizeof colour_);
    have_colour_ = true;
  }
  put.one(static_cast<uint32_t>(segments));
  for (size_t i = 0; i < segments; ++i) {
    const ShapedSegment& segment = run.segments[i];
    const uint8_t f = i < std::size(flags) ? flags[i] : segment_flags(segment);
    put.one(segment.font);
    put.one(static_cast<uint32_t>(segment.glyphs.size()));
    put.one(static_cast<uint32_t>(segment.utf8.size()));
    put.one(f);
    put.bytes(segment.utf8.data(), segment.utf8.size());
    // All x come before all y, so that each list can be read in one go.
    for (const cairo_glyph_t& g : segment.glyphs) put.coordinate(g.x, (f & kFloatX) != 0);
    if ((f & kOneY) != 0) {
      if (!segment.glyphs.empty()) put.one(segment.glyphs[0].y);
    } else {
      for (const cairo_glyph_t& g : segment.glyphs) put.coordinate(g.y, (f & kFloatY) != 0);
    }
  }
}

void RunSpoolWriter::page_end(std::string& out) { out.push_back(static_cast<char>(SpoolRecord::kPageEnd)); }

void RunSpoolWriter::figure(std::string& out, const Figure& figure) {
  // The 3 is tag, kind and stroked; the 6 doubles are the line and fill colours. Four elements
  // without dashes make 3 + 8 + 8 + 4 + 48 + 4 + 4 + 80 = 159 bytes.
  const size_t size = 3 + 2 * sizeof(int32_t) + sizeof(double) + sizeof(uint32_t) +
                      figure.dashes.size() * sizeof(double) + 6 * sizeof(double) + sizeof(int32_t) +
                      sizeof(uint32_t) + figure.elements.size() * (sizeof(int32_t) + 2 * sizeof(double));
  const size_t start = out.size();
  out.resize(start + size);
  Put put(out.data() + start);
  put.one(SpoolRecord::kFigure);
  put.one(figure.kind);
  put.one(static_cast<uint8_t>(figure.stroked ? 1 : 0));
  put.one(figure.cap);
  put.one(figure.join);
  put.one(figure.width);
  put.one(static_cast<uint32_t>(figure.dashes.size()));
  put.bytes(figure.dashes.data(), figure.dashes.size() * sizeof(double));
  put.bytes(figure.line_rgb, sizeof figure.line_rgb);
  put.one(figure.fill_pattern);
  put.bytes(figure.fill_rgb, sizeof figure.fill_rgb);
  put.one(static_cast<uint32_t>(figure.elements.size()));
  // Written field by field, 20 bytes an element, so padding in the struct never reaches the
  // record.
  for (const formengine::Meta2PdfPathElement& e : figure.elements) {
    put.one(e.type);
    put.one(e.x);
    put.one(e.y);
  }
}

bool RunSpoolReader::next(SpoolEntry* entry) {
  if (damaged_) return false;
  uint8_t kind = 0;
  // No tag byte means the end of the records unless the stream reports an error; both give false,
  // and damaged_ tells them apart.
  if (!read_one(in_, &kind)) {
    damaged_ = std::ferror(in_) != 0;
    return false;
  }
  bool read = false;
  // An unknown tag matches no case and leaves `read` false, which counts as damage.
  switch (static_cast<SpoolRecord>(kind)) {
    case SpoolRecord::kPageStart:
      read = read_one(in_, &entry->width) && read_one(in_, &entry->height) && read_one(in_, &entry->matrix);
      break;
    case SpoolRecord::kRun:
      read = read_run(entry);
      break;
    case SpoolRecord::kPageEnd:
      read = true;
      break;
    case SpoolRecord::kFigure:
      read = read_figure(&entry->figure);
      break;
  }
  entry->kind = static_cast<SpoolRecord>(kind);
  // Damage is final: the place of the next record is no longer known, so later calls return false
  // at once.
  damaged_ = !read;
  return read;
}

bool RunSpoolReader::read_run(SpoolEntry* entry) {
  uint8_t flags = 0;
  cairo_matrix_t& m = entry->matrix;
  // The identity stands in for a linear part the writer left out.
  m = {1, 0, 0, 1, 0, 0};
  if (!read_one(in_, &flags) || !read_one(in_, &m.x0) || !read_one(in_, &m.y0)) return false;
  if ((flags & kOwnLinear) != 0 &&
      !(read_one(in_, &m.xx) && read_one(in_, &m.yx) && read_one(in_, &m.xy) && read_one(in_, &m.yy)))
    return false;
  if ((flags & kOwnColour) != 0) {
    if (std::fread(colour_, sizeof *colour_, 3, in_) != 3) return false;
    have_colour_ = true;
  }
  // A run before any colour cannot come from the writer, so it is refused.
  if (!have_colour_) return false;
  std::memcpy(entry->rgb, colour_, sizeof colour_);
  uint32_t segments = 0;
  if (!read_one(in_, &segments)) return false;
  // The entry's segments are reused from run to run, with the room they already have.
  entry->run.segments.resize(segments);
  for (ShapedSegment& segment : entry->run.segments)
    if (!read_segment(&segment)) return false;
  return true;
}

bool RunSpoolReader::read_figure(Figure* figure) {
  // The figures' own bounds: a line's dashes, and elements far beyond what
  // a call gives.
  constexpr uint32_t kMostDashes = 6;
  // 16,777,216 elements; the count is checked before anything is sized by it.
  constexpr uint32_t kMostElements = 1u << 24;
  uint8_t kind = 0, stroked = 0;
  uint32_t dashes = 0, elements = 0;
  if (!read_one(in_, &kind) || !read_one(in_, &stroked) || !read_one(in_, &figure->cap) ||
      !read_one(in_, &figure->join) || !read_one(in_, &figure->width) || !read_one(in_, &dashes))
    return false;
  // Checked as plain bytes before the cast, so that figure->kind holds a known kind.
  if (kind < static_cast<uint8_t>(Figure::Kind::kLines) || kind > static_cast<uint8_t>(Figure::Kind::kRectangles) ||
      stroked > 1 || dashes > kMostDashes)
    return false;
  figure->kind = static_cast<Figure::Kind>(kind);
  figure->stroked = stroked != 0;
  figure->dashes.resize(dashes);
  if (dashes != 0 && std::fread(figure->dashes.data(), sizeof(double), dashes, in_) != dashes) return false;
  if (std::fread(figure->line_rgb, sizeof(double), 3, in_) != 3 || !read_one(in_, &figure->fill_pattern) ||
      std::fread(figure->fill_rgb, sizeof(double), 3, in_) != 3 || !read_one(in_, &elements) ||
      elements > kMostElements)
    return false;
  figure->elements.resize(elements);
  for (formengine::Meta2PdfPathElement& e : figure->elements)
    if (!read_one(in_, &e.type) || !read_one(in_, &e.x) || !read_one(in_, &e.y)) return false;
  return true;
}

bool RunSpoolReader::read_segment(ShapedSegment* segment) {
  uint32_t glyphs = 0, bytes = 0;
  uint8_t flags = 0;
  if (!read_one(in_, &segment->font) || !read_one(in_, &glyphs) || !read_one(in_, &bytes) || !read_one(in_, &flags))
    return false;
  segment->utf8.resize(bytes);
  if (bytes != 0 && std::fread(segment->utf8.data(), 1, bytes, in_) != bytes) return false;
  std::vector<double> xs, ys;
  if (!read_coordinates(in_, (flags & kFloatX) != 0, glyphs, &xs)) return false;
  if ((flags & kOneY) != 0) {
    double y = 0;
    if (glyphs != 0 && !read_one(in_, &y)) return false;
    // The shared y is given to every glyph again.
    ys.assign(glyphs, y);
  } else if (!read_coordinates(in_, (flags & kFloatY) != 0, glyphs, &ys)) {
    return false;
  }
  // Each glyph the one of its character, its cluster that character.
  segment->glyphs.resize(glyphs);
  segment->clusters.resize(glyphs);
  const char* text = segment->utf8.data();
  const char* const end = text + segment->utf8.size();
  for (uint32_t i = 0; i < glyphs; ++i) {
    // Fewer characters than glyphs makes the segment unreadable.
    if (text >= end) return false;
    const char* next = g_utf8_next_char(text);
    // g_utf8_next_char looks at the lead byte alone, so a character cut short is caught here,
    // before g_utf8_get_char reads its other bytes.
    if (next > end) return false;
    segment->glyphs[i] = {glyph_of_(segment->font, g_utf8_get_char(text)), xs[i], ys[i]};
    // A cluster is the character's bytes and one glyph: a two-byte character gives {2, 1}.
    segment->clusters[i] = {static_cast<int>(next - text), 1};
    text = next;
  }
  return true;
}

}  // namespace meta2pdf
