/*
 * Turns the characters shown in cairo fonts into codes of PDF fonts while pages are made, and
 * writes those fonts out at the end. A cairo font becomes a Face, which shares a FontFile with
 * other sizes of the same embedded file or, without one, collects its outlines as glyph
 * procedures. Placing a glyph records it in a PdfFont whose object number is already reserved, so
 * pages can name a font before it exists. write() reads what was recorded, so it has to come after
 * the last placement.
 */
#include "platform/gdi/pdf_text_fonts.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include <hb-subset.h>
#include <hb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include "platform/gdi/pdf_numbers.h"
#include "platform/gdi/unicode_text.h"

namespace platform::gdi {

namespace {

// kSimple has one-byte WinAnsi codes, kCid two-byte codes equal to glyph numbers, and kType3
// one-byte codes given out in the order glyphs are placed.
enum Kind { kSimple, kCid, kType3 };

// The WinAnsi code of a character, 0 when the encoding has none.
uint8_t winansi_code(uint32_t u) {
  // In these ranges the code equals the character, so U+00E9 gives 0xE9. The no-break space U+00A0
  // and the soft hyphen U+00AD are left out; they get 0 and so land in the CID font.
  if ((u >= 0x20 && u <= 0x7E) || (u >= 0xA1 && u <= 0xFF && u != 0xAD)) return static_cast<uint8_t>(u);
  static constexpr std::pair<uint16_t, uint8_t> kHigh[] = {
      {0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85}, {0x2020, 0x86},
      {0x2021, 0x87}, {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A}, {0x2039, 0x8B}, {0x0152, 0x8C},
      {0x017D, 0x8E}, {0x2018, 0x91}, {0x2019, 0x92}, {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95},
      {0x2013, 0x96}, {0x2014, 0x97}, {0x02DC, 0x98}, {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B},
      {0x0153, 0x9C}, {0x017E, 0x9E}, {0x0178, 0x9F}};
  for (const auto& [unicode, code] : kHigh) {
    if (unicode == u) return code;
  }
  return 0;
}

// A subset's name tag: six capitals from the glyphs it holds.
std::string subset_tag(const std::vector<uint32_t>& glyphs, int salt) {
  // The salt is the PDF font's index, so the simple and the CID font of one file get different
  // hashes even when they hold the same glyphs.
  uint64_t h = 1469598103934665603ull ^ static_cast<uint64_t>(salt);
  for (uint32_t g : glyphs) h = (h ^ g) * 1099511628211ull;
  std::string tag;
  for (int i = 0; i < 6; ++i) {
    // The letters are base-26 digits of the hash, lowest first: a hash of 27 would give BBAAAA.
    tag += static_cast<char>('A' + h % 26);
    h /= 26;
  }
  return tag + "+";
}

// A PDF name of a font name: letters, digits and a few marks only.
std::string name_token(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    // A space, slash or bracket would end the name early in PDF syntax, so such characters are
    // dropped rather than escaped.
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_') out += c;
  }
  return out.empty() ? "Font" : out;
}

// Builds the CMap text by which a reader turns codes back into characters for copying and
// searching. Pairs whose character is 0 are left out, and their codes stay unmapped.
std::string to_unicode_map(const std::vector<std::pair<uint32_t, uint32_t>>& codes, bool two_bytes) {
  std::string m =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n/CIDSystemInfo\n"
      "<< /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n/CMapName /Adobe-Identity-UCS def\n"
      "/CMapType 2 def\n1 begincodespacerange\n";
  m += two_bytes ? "<0000> <ffff>\n" : "<00> <ff>\n";
  m += "endcodespacerange\n";
  size_t kept = 0;
  // Counted beforehand because each block states its number of entries before listing them; a
  // skipped pair must not be counted.
  for (const auto& c : codes) kept += c.second != 0;
  size_t in_block = 0;
  for (const auto& [code, unicode] : codes) {
    if (unicode == 0) continue;
    if (in_block == 0) {
      // kept is what remains to be written, so 250 pairs make blocks of 100, 100 and 50.
      put_integer(m, static_cast<long>(std::min<size_t>(kept, 100)));
      m += " beginbfchar\n";
    }
    m += '<';
    put_hex(m, code, two_bytes ? 4 : 2);
    m += "> <";
    // Characters beyond 16 bits are written as a UTF-16 surrogate pair: U+1F600 leaves 0xF600,
    // which gives d83d and de00.
    if (unicode >= 0x10000) {
      uint32_t v = unicode - 0x10000;
      put_hex(m, 0xD800 + (v >> 10), 4);
      put_hex(m, 0xDC00 + (v & 0x3FF), 4);
    } else {
      put_hex(m, unicode, 4);
    }
    m += ">\n";
    --kept;
    // Closes a block when it is full or when the last pair is out. A total of exactly 100 meets
    // both at once and still closes only once.
    if (++in_block == 100 || kept == 0) {
      m += "endbfchar\n";
      in_block = 0;
    }
  }
  m += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  return m;
}

}  // namespace

// A TrueType font file, shared by the cairo fonts of its face at any size.
struct PdfTextFonts::FontFile {
  // The whole font file. The HarfBuzz blob points into these bytes, so they must not change or
  // move once the blob is made.
  std::string data;
  int index = 0;
  hb_blob_t* blob = nullptr;
  hb_face_t* face = nullptr;
  hb_font_t* font = nullptr;
  double units_per_em = 1000;
  std::string name;
  long bbox[4] = {0, 0, 0, 0};
  long ascent = 0, descent = 0;
  double italic_angle = 0;
  bool cff = false;  // CFF outlines (OpenType), else TrueType
  int simple = -1;   // its PDF fonts, -1 while unused
  int cid = -1;
  // Runs before the members are destroyed, so data outlives the blob that points into it.
  ~FontFile() {
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
  }
  // The advance of a glyph in ems, and as the font's widths give it (in
  // thousandths, cut to whole ones as cairo writes them).
  double advance(uint32_t glyph) const { return hb_font_get_glyph_h_advance(font, glyph) / units_per_em; }
  // A glyph of 1139 units in a 2048-unit font gives 556, while advance() keeps the uncut 0.55615.
  long width(uint32_t glyph) const { return static_cast<long>(advance(glyph) * 1000.0); }
};

// A cairo font: its glyphs, where they went, and its PDF size.
struct PdfTextFonts::Face {
  cairo_scaled_font_t* scaled = nullptr;  // referenced while the document lives
  FontFile* file = nullptr;               // null: Type 3 outlines
  double size = 0;
  Synthesis synthesis;
  // Wider than a glyph number so that -1 can stand apart from glyph 0, which is a real answer: the
  // font lacks the character.
  std::array<int64_t, 256> low_glyphs;    // glyph of U+0000-U+00FF, -1 not looked up
  std::unordered_map<uint32_t, uint32_t> glyphs;
  // The codes of U+0000-U+00FF's glyphs once placed (font -1: not yet).
  std::array<PdfGlyphCode, 256> low_codes;
  // Kept per Face, and so per size, because the procedures hold outlines at that size.
  std::unordered_map<uint32_t, PdfGlyphCode> outlines;  // glyph to its Type 3 code
  // The glyphs and codes of characters from U+0100 up once placed.
  struct Placed {
    uint32_t glyph;
    PdfGlyphCode code;
  };
  std::unordered_map<uint32_t, Placed> placed;
  int type3 = -1;                         // the Type 3 font being filled
  Face() {
    low_glyphs.fill(-1);
    low_codes.fill(PdfGlyphCode{-1, 0, false, 0});
  }
  // Gives back the reference add_font took.
  ~Face() { cairo_scaled_font_destroy(scaled); }
};

struct PdfTextFonts::PdfFont {
  int kind = kSimple;
  int object = 0;
  FontFile* file = nullptr;
  double size = 0;                                      // Type 3: the cairo font's size
  // Ordered by code: write() takes the first and last keys as the range of a simple font's widths.
  std::map<uint32_t, std::pair<uint32_t, uint32_t>> codes;  // code: glyph, character
  // The position in procs is the glyph's code, and advances runs in step with it.
  std::vector<std::string> procs;                       // Type 3: each code's glyph procedure
  std::vector<double> advances;                         // Type 3: device units
  double box[4] = {0, 0, 0, 0};
};

PdfTextFonts::PdfTextFonts(cairo_surface_t* metrics_surface, double device_scale, std::function<int()> reserve)
    : metrics_(cairo_create(metrics_surface)), reserve_(std::move(reserve)) {
  // cairo expects a context's matrix to agree with that of a scaled font set on it, so the context
  // gets the scale the fonts were made with.
  if (device_scale != 1.0) cairo_scale(metrics_, device_scale, device_scale);
}

PdfTextFonts::~PdfTextFonts() { cairo_destroy(metrics_); }

// Reads and keeps the font file if it can be embedded; otherwise file stays null and the glyphs go
// to Type 3. Add a font before its first lookup, since face_of takes in an unknown one without
// bold.
bool PdfTextFonts::add_font(cairo_scaled_font_t* font, Synthesis synthesis) {
  auto face = std::make_unique<Face>();
  face->scaled = cairo_scaled_font_reference(font);
  face->synthesis = synthesis;
  cairo_matrix_t m;
  cairo_scaled_font_get_font_matrix(font, &m);
  face->size = m.yy;
  // Only an upright, evenly scaled font can be shown by an embedded file at a plain size. A
  // slanted, stretched or mirrored one keeps its shape as Type 3 outlines.
  bool plain_matrix = m.xx == m.yy && m.xy == 0 && m.yx == 0 && m.yy > 0;
  if (plain_matrix && cairo_scaled_font_get_type(font) == CAIRO_FONT_TYPE_FT) {
    FT_Face ft = cairo_ft_scaled_font_lock_face(font);
    FT_ULong glyf = 0, cff = 0;
    bool sfnt = ft != nullptr && FT_IS_SFNT(ft);
    // With no buffer and a length of 0, FreeType only reports the table's size. A table that is
    // absent leaves the length at 0, which is the test used below.
    if (sfnt) FT_Load_Sfnt_Table(ft, TTAG_glyf, 0, nullptr, &glyf);
    if (sfnt && glyf == 0) FT_Load_Sfnt_Table(ft, TTAG_CFF, 0, nullptr, &cff);
    if (glyf > 0 || cff > 0) {
      // The same file at another size: same name, face, units and length.
      FT_ULong length = 0;
      // Tag 0 stands for the whole font file, so length becomes the file's size.
      bool sized = FT_Load_Sfnt_Table(ft, 0, 0, nullptr, &length) == 0;
      const char* ps = FT_Get_Postscript_Name(ft);
      std::string name = ps != nullptr ? ps : "";
      // The low 16 bits number the face within a collection; the bits above can select a named
      // instance.
      int index = static_cast<int>(ft->face_index & 0xFFFF);
      auto same = std::find_if(files_.begin(), files_.end(), [&](const std::unique_ptr<FontFile>& f) {
        return f->name == name && f->index == index && f->units_per_em == ft->units_per_EM && f->data.size() == length;
      });
      if (same != files_.end()) {
        face->file = same->get();
      } else {
        auto file = std::make_unique<FontFile>();
        if (sized && length > 0) {
          file->data.resize(length);
          if (FT_Load_Sfnt_Table(ft, 0, 0, reinterpret_cast<FT_Byte*>(file->data.data()), &length) != 0) {
            file->data.clear();
          }
        }
        // If the file could not be read, no FontFile is made and the face falls back to Type 3.
        if (!file->data.empty()) {
          file->index = index;
          file->cff = glyf == 0;
          // Read-only mode makes HarfBuzz use the bytes in place instead of copying them. The
          // FontFile is on the heap, so they stay put when files_ grows.
          file->blob = hb_blob_create(file->data.data(), static_cast<unsigned>(file->data.size()),
                                      HB_MEMORY_MODE_READONLY, nullptr, nullptr);
          file->face = hb_face_create(file->blob, static_cast<unsigned>(file->index));
          file->font = hb_font_create(file->face);
          file->units_per_em = ft->units_per_EM > 0 ? ft->units_per_EM : 1000;
          file->name = std::move(name);
          // Turns font units into thousandths of an em, cut towards zero: an ascender of 1900 in a
          // 2048-unit font becomes 927.
          double k = 1000.0 / file->units_per_em;
          file->bbox[0] = static_cast<long>(ft->bbox.xMin * k);
          file->bbox[1] = static_cast<long>(ft->bbox.yMin * k);
          file->bbox[2] = static_cast<long>(ft->bbox.xMax * k);
          file->bbox[3] = static_cast<long>(ft->bbox.yMax * k);
          file->ascent = static_cast<long>(ft->ascender * k);
          file->descent = static_cast<long>(ft->descender * k);
          if (auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(ft, FT_SFNT_POST))) {
            // The angle is 16.16 fixed point, so -786432 means -12 degrees.
            file->italic_angle = post->italicAngle / 65536.0;
          }
          face->file = file.get();
          files_.push_back(std::move(file));
        }
      }
    }
    cairo_ft_scaled_font_unlock_face(font);
  }
  faces_.push_back(std::move(face));
  last_ = faces_.back().get();
  return last_->file != nullptr;
}

// Finds a font by its pointer, trying the one used last first, as runs of text tend to stay in one
// font. The reference each Face holds keeps the pointer from being reused for another font.
PdfTextFonts::Face& PdfTextFonts::face_of(cairo_scaled_font_t* font) {
  if (last_ != nullptr && last_->scaled == font) return *last_;
  for (auto& f : faces_) {
    if (f->scaled == font) return *(last_ = f.get());
  }
  add_font(font, Synthesis{});
  return *last_;
}

double PdfTextFonts::size_of(cairo_scaled_font_t* font) { return face_of(font).size; }

PdfTextFonts::Synthesis PdfTextFonts::synthesis_of(cairo_scaled_font_t* font) {
  Face& face = face_of(font);
  // A Type 3 font reports no bold, because its procedures already are the outlines cairo gives for
  // the font.
  return face.file != nullptr ? face.synthesis : Synthesis{};
}

// Asks cairo once per character and remembers the answer, including 0 for a failure or a missing
// character, so that neither is looked up again.
uint32_t PdfTextFonts::glyph_of(cairo_scaled_font_t* font, uint32_t unicode) {
  Face& face = face_of(font);
  if (unicode < 256 && face.low_glyphs[unicode] >= 0) return static_cast<uint32_t>(face.low_glyphs[unicode]);
  if (unicode >= 256) {
    auto found = face.glyphs.find(unicode);
    if (found != face.glyphs.end()) return found->second;
  }
  std::string utf8;
  append_utf8(utf8, unicode);
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  uint32_t glyph = 0;
  if (cairo_scaled_font_text_to_glyphs(font, 0, 0, utf8.data(), static_cast<int>(utf8.size()), &glyphs, &count,
                                       nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
      count > 0) {
    glyph = static_cast<uint32_t>(glyphs[0].index);
  }
  cairo_glyph_free(glyphs);
  if (unicode < 256) {
    face.low_glyphs[unicode] = glyph;
  } else {
    face.glyphs.emplace(unicode, glyph);
  }
  return glyph;
}

// Reserves the object number at once, since pages refer to the font before write() fills it in.
// The index returned stays valid because fonts_ only grows.
int PdfTextFonts::new_font(int kind, FontFile* file, double size) {
  auto f = std::make_unique<PdfFont>();
  f->kind = kind;
  f->file = file;
  f->size = size;
  f->object = reserve_();
  fonts_.push_back(std::move(f));
  return static_cast<int>(fonts_.size()) - 1;
}

int PdfTextFonts::object_of(int font) const { return fonts_[static_cast<size_t>(font)]->object; }

PdfTextFonts::LowCodes PdfTextFonts::low_codes(cairo_scaled_font_t* font) {
  Face& face = face_of(font);
  // These pointers reach into a Face on the heap, so they survive growth of faces_. The arrays
  // must keep a fixed size for callers to go on using them.
  return {face.low_glyphs.data(), face.low_codes.data()};
}

PdfGlyphCode PdfTextFonts::code_of(cairo_scaled_font_t* font, uint32_t unicode, uint32_t& glyph) {
  Face& face = face_of(font);
  if (unicode < 256 && face.low_glyphs[unicode] >= 0 && face.low_codes[unicode].font >= 0) {
    glyph = static_cast<uint32_t>(face.low_glyphs[unicode]);
    return face.low_codes[unicode];
  }
  // A character's glyph and code stay what they were first placed as.
  if (unicode >= 256) {
    if (const auto known = face.placed.find(unicode); known != face.placed.end()) {
      glyph = known->second.glyph;
      return known->second.code;
    }
  }
  // The glyph has to be looked up first: that fills low_glyphs, which place() checks before it
  // stores a low code.
  glyph = glyph_of(font, unicode);
  const PdfGlyphCode code = place(font, glyph, unicode);
  if (unicode >= 256) face.placed.emplace(unicode, Face::Placed{glyph, code});
  return code;
}

PdfGlyphCode PdfTextFonts::place(cairo_scaled_font_t* font, uint32_t glyph, uint32_t unicode) {
  Face& face = face_of(font);
  // The glyph of characters the font lacks reads as the replacement
  // character, as in cairo's documents: it stands for all of them.
  if (glyph == 0) unicode = 0xFFFD;
  // Only the character's own glyph may use its slot. Another glyph shown for the same character is
  // placed without being remembered here. A missing glyph has just become U+FFFD, so it is never
  // low.
  bool low = unicode < 256 && face.low_glyphs[unicode] == glyph;
  if (low && face.low_codes[unicode].font >= 0) return face.low_codes[unicode];
  PdfGlyphCode placed = place_new(face, glyph, unicode);
  if (low) face.low_codes[unicode] = placed;
  return placed;
}

PdfGlyphCode PdfTextFonts::place_new(Face& face, uint32_t glyph, uint32_t unicode) {
  cairo_scaled_font_t* font = face.scaled;
  if (FontFile* file = face.file) {
    // Code 0 sends the glyph to the CID font. In a TrueType file, A gets code 0x41 of the simple
    // font, while U+0416 has no WinAnsi code and is placed by its glyph number. Glyph 0 and CFF
    // files take the CID font in every case.
    uint8_t code = glyph != 0 && !file->cff ? winansi_code(unicode) : 0;
    // A reference into the FontFile, so a font made on the next line is found again by all sizes
    // that share the file.
    int& index = code != 0 ? file->simple : file->cid;
    if (index < 0) index = new_font(code != 0 ? kSimple : kCid, file, 0);
    PdfFont& f = *fonts_[static_cast<size_t>(index)];
    uint32_t key = code != 0 ? code : glyph;
    // emplace keeps the first entry: when two characters share a glyph in the CID font, the
    // ToUnicode map names the one placed first.
    f.codes.emplace(key, std::make_pair(glyph, unicode));
    return {index, static_cast<uint16_t>(key), code == 0, file->advance(glyph)};
  }
  auto known = face.outlines.find(glyph);
  if (known != face.outlines.end()) {
    PdfFont& f = *fonts_[static_cast<size_t>(known->second.font)];
    // A glyph first placed without a character takes the first one it is later shown for.
    if (f.codes[known->second.code].second == 0) f.codes[known->second.code].second = unicode;
    return known->second;
  }
  // One-byte codes allow 256 glyphs, so the 257th starts another Type 3 font. Glyphs placed
  // earlier keep their font through outlines.
  if (face.type3 < 0 || fonts_[static_cast<size_t>(face.type3)]->procs.size() >= 256) {
    face.type3 = new_font(kType3, nullptr, face.size);
  }
  PdfFont& f = *fonts_[static_cast<size_t>(face.type3)];
  // Taken before the procedure is added, so the code is the index the procedure is about to get.
  auto code = static_cast<uint16_t>(f.procs.size());
  cairo_glyph_t g{glyph, 0, 0};
  cairo_text_extents_t e;
  cairo_scaled_font_glyph_extents(font, &g, 1, &e);
  cairo_set_scaled_font(metrics_, font);
  cairo_new_path(metrics_);
  cairo_glyph_path(metrics_, &g, 1);
  cairo_path_t* path = cairo_copy_path(metrics_);
  std::string proc;
  put_number(proc, e.x_advance);
  proc += " 0 ";
  double x0, y0, x1, y1;
  // Glyph space runs upwards: cairo's outline (y down) is turned over.
  cairo_path_extents(metrics_, &x0, &y0, &x1, &y1);
  // Swapped before the signs change so that y0 stays the lower edge: extents of -7 to 2 become -2
  // to 7.
  std::swap(y0, y1);
  y0 = -y0;
  y1 = -y1;
  for (double v : {x0, y0, x1, y1}) {
    put_number(proc, v);
    proc += ' ';
  }
  proc += "d1\n";
  for (int i = 0; path->status == CAIRO_STATUS_SUCCESS && i < path->num_data; i += path->data[i].header.length) {
    const cairo_path_data_t* d = &path->data[i];
    // Indexed by cairo's path element type, in the order move, line, curve, close.
    static constexpr const char* kOps[] = {" m\n", " l\n", " c\n", "h\n"};
    int points = d->header.type == CAIRO_PATH_CURVE_TO ? 3 : d->header.type == CAIRO_PATH_CLOSE_PATH ? 0 : 1;
    for (int p = 1; p <= points; ++p) {
      if (p > 1) proc += ' ';
      put_number(proc, d[p].point.x);
      proc += ' ';
      put_number(proc, -d[p].point.y);
    }
    proc += kOps[d->header.type];
  }
  proc += "f\n";
  cairo_path_destroy(path);
  cairo_new_path(metrics_);
  // The first glyph sets the box outright; merging it with the initial zeros would pull the origin
  // in.
  if (f.procs.empty()) {
    f.box[0] = x0, f.box[1] = y0, f.box[2] = x1, f.box[3] = y1;
  } else {
    f.box[0] = std::min(f.box[0], x0), f.box[1] = std::min(f.box[1], y0);
    f.box[2] = std::max(f.box[2], x1), f.box[3] = std::max(f.box[3], y1);
  }
  f.procs.push_back(std::move(proc));
  f.advances.push_back(e.x_advance);
  f.codes.emplace(code, std::make_pair(glyph, unicode));
  // Turns the advance into ems: 6 at size 12 is 0.5. A size that is not positive gives 0 instead
  // of a division.
  PdfGlyphCode placed{face.type3, code, false, face.size > 0 ? e.x_advance / face.size : 0};
  face.outlines.emplace(glyph, placed);
  return placed;
}

namespace {

// The subset of a font file holding `glyphs` at their own numbers, and the
// characters of `characters` in its character map.
std::string subset(hb_face_t* face, const std::vector<uint32_t>& glyphs, const std::vector<uint32_t>& characters) {
  hb_subset_input_t* input = hb_subset_input_create_or_fail();
  if (input == nullptr) return {};
  hb_set_t* glyph_set = hb_subset_input_glyph_set(input);
  // Glyph 0 is kept even when unused, as a font needs its missing-glyph entry.
  hb_set_add(glyph_set, 0);
  for (uint32_t g : glyphs) hb_set_add(glyph_set, g);
  hb_set_t* unicode_set = hb_subset_input_unicode_set(input);
  for (uint32_t u : characters) hb_set_add(unicode_set, u);
  // Glyph numbers must survive, because the CID codes already written in the pages are those
  // numbers.
  hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NOTDEF_OUTLINE);
  hb_set_t* dropped = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
  // Layout, kerning, vertical metrics and signature tables are dropped: the text is already given
  // as chosen glyphs, so a reader does not need them.
  for (const char* tag : {"GSUB", "GPOS", "GDEF", "BASE", "JSTF", "MATH", "kern", "DSIG", "vhea", "vmtx", "VORG"}) {
    hb_set_add(dropped, hb_tag_from_string(tag, 4));
  }
  std::string bytes;
  // On failure the result stays empty, which write() takes as the sign to embed the whole file.
  if (hb_face_t* made = hb_subset_or_fail(face, input)) {
    hb_blob_t* blob = hb_face_reference_blob(made);
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    // Copied out before the blob that owns the bytes is released.
    bytes.assign(data, length);
    hb_blob_destroy(blob);
    hb_face_destroy(made);
  }
  hb_subset_input_destroy(input);
  return bytes;
}

}  // namespace

int PdfTextFonts::write_to_unicode(PdfObjectSink& sink, const PdfFont& font) {
  std::vector<std::pair<uint32_t, uint32_t>> unicode_of;
  for (const auto& [code, used] : font.codes) unicode_of.emplace_back(code, used.second);
  int map = sink.reserve_object();
  sink.write_stream(map, "", to_unicode_map(unicode_of, font.kind == kCid));
  return map;
}

void PdfTextFonts::write(PdfObjectSink& sink) {
  for (auto& file : files_) {
    std::vector<uint32_t> glyphs, characters;
    for (int index : {file->simple, file->cid}) {
      if (index < 0) continue;
      for (const auto& [code, used] : fonts_[static_cast<size_t>(index)]->codes) {
        glyphs.push_back(used.first);
        // A reader reaches a simple font's glyphs through the character map, so those characters
        // must stay in the subset's map. CID glyphs are reached by number.
        if (index == file->simple) characters.push_back(used.second);
      }
    }
    std::sort(glyphs.begin(), glyphs.end());
    std::string bytes = subset(file->face, glyphs, characters);
    if (bytes.empty()) bytes = file->data;  // the whole font rather than none
    int program = sink.reserve_object();
    std::string entries = file->cff ? "/Subtype /OpenType" : "/Length1 ";
    // The length before compression; the sink compresses the stream afterwards.
    if (!file->cff) put_integer(entries, static_cast<long>(bytes.size()));
    sink.write_stream(program, entries, bytes);
    for (int index : {file->simple, file->cid}) {
      if (index < 0) continue;
      PdfFont& f = *fonts_[static_cast<size_t>(index)];
      std::vector<uint32_t> own;
      for (const auto& c : f.codes) own.push_back(c.second.first);
      std::string base = "/" + subset_tag(own, index) + name_token(file->name);
      int descriptor = sink.reserve_object();
      std::string d = "<< /Type /FontDescriptor /FontName " + base + " /Flags ";
      put_integer(d, f.kind == kSimple ? 32 : 4);
      d += " /FontBBox [";
      for (long v : file->bbox) {
        d += ' ';
        put_integer(d, v);
      }
      d += " ] /ItalicAngle ";
      put_number(d, file->italic_angle);
      d += " /Ascent ";
      put_integer(d, file->ascent);
      d += " /Descent ";
      put_integer(d, file->descent);
      d += " /CapHeight ";
      put_integer(d, file->ascent);
      d += file->cff ? " /StemV 80 /FontFile3 " : " /StemV 80 /FontFile2 ";
      put_integer(d, program);
      d += " 0 R >>";
      sink.write_object(descriptor, d);
      int map = write_to_unicode(sink, f);
      std::string o;
      if (f.kind == kSimple) {
        // codes is never empty here: a font is made only when a glyph is about to be recorded in
        // it.
        uint32_t first = f.codes.begin()->first, last = f.codes.rbegin()->first;
        o = "<< /Type /Font /Subtype /TrueType /BaseFont " + base + " /FirstChar ";
        put_integer(o, first);
        o += " /LastChar ";
        put_integer(o, last);
        o += " /Widths [";
        // Every code in the range needs a width, so gaps are filled with 0: codes 0x41 and 0x43
        // give three entries, the middle one 0.
        for (uint32_t c = first; c <= last; ++c) {
          auto found = f.codes.find(c);
          o += ' ';
          put_integer(o, found == f.codes.end() ? 0 : file->width(found->second.first));
        }
        o += " ] /FontDescriptor ";
        put_integer(o, descriptor);
        o += " 0 R /Encoding /WinAnsiEncoding /ToUnicode ";
        put_integer(o, map);
        o += " 0 R >>";
      } else {
        int descendant = sink.reserve_object();
        std::string c = std::string("<< /Type /Font /Subtype ") + (file->cff ? "/CIDFontType0" : "/CIDFontType2") +
                        " /BaseFont " + base +
                        " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
                        " /FontDescriptor ";
        put_integer(c, descriptor);
        c += file->cff ? " 0 R /W [" : " 0 R /CIDToGIDMap /Identity /W [";
        // Each code has a width array of its own, such as 36 [722], so gaps between glyph numbers
        // cost nothing.
        for (const auto& [code, used] : f.codes) {
          c += ' ';
          put_integer(c, code);
          c += " [";
          put_integer(c, file->width(used.first));
          c += ']';
        }
        c += " ] >>";
        sink.write_object(descendant, c);
        o = "<< /Type /Font /Subtype /Type0 /BaseFont " + base + " /Encoding /Identity-H /DescendantFonts [";
        put_integer(o, descendant);
        o += " 0 R] /ToUnicode ";
        put_integer(o, map);
        o += " 0 R >>";
      }
      sink.write_object(f.object, o);
    }
  }
  for (auto& font : fonts_) {
    PdfFont& f = *font;
    // Fonts of the other kinds were written with their files above.
    if (f.kind != kType3) continue;
    std::string procs = "<<";
    std::string differences = "[0";
    for (size_t code = 0; code < f.procs.size(); ++code) {
      int proc = sink.reserve_object();
      sink.write_stream(proc, "", f.procs[code]);
      std::string glyph_name = "/g";
      put_integer(glyph_name, static_cast<long>(code));
      // Names follow the codes from 0, as in [0 /g0 /g1], and the same names are the keys of
      // CharProcs.
      differences += ' ' + glyph_name;
      procs += ' ' + glyph_name + ' ';
      put_integer(procs, proc);
      procs += " 0 R";
    }
    procs += " >>";
    differences += ']';
    int map = write_to_unicode(sink, f);
    std::string o = "<< /Type /Font /Subtype /Type3 /FontBBox [";
    for (double v : f.box) {
      o += ' ';
      put_number(o, v);
    }
    o += " ] /FontMatrix [";
    // The procedures are in units of the cairo font's size, and this undoes it before Tf applies
    // the size again: at size 16 an advance of 8 becomes 0.5, then 8 on the page.
    double k = f.size > 0 ? 1.0 / f.size : 1.0;
    put_number(o, k, 6);
    o += " 0 0 ";
    put_number(o, k, 6);
    o += " 0 0] /CharProcs " + procs + " /Encoding << /Type /Encoding /Differences " + differences +
         " >> /FirstChar 0 /LastChar ";
    put_integer(o, static_cast<long>(f.procs.size()) - 1);
    o += " /Widths [";
    for (double a : f.advances) {
      o += ' ';
      put_number(o, a);
    }
    o += " ] /Resources << >> /ToUnicode ";
    put_integer(o, map);
    o += " 0 R >>";
    sink.write_object(f.object, o);
  }
}

}  // namespace platform::gdi
