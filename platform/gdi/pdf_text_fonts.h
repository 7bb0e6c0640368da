// The fonts of a text PDF document (pdf_text_writer.h): for every cairo font
// its glyphs are given codes in PDF fonts, and at the end of the document
// the fonts are written, each with a ToUnicode map. A TrueType font is
// embedded as a subset keeping its glyph numbers, in two PDF fonts as cairo
// does: a simple font in WinAnsi encoding for the characters that encoding
// has, a CID font (Identity-H) for the rest. An OpenType font of CFF
// outlines is embedded the same way as one CID font. The bold fontconfig
// makes for a face without one is drawn by the writer (stroked outlines)
// over the face's own glyphs. Any other font (Type 1, bitmaps) becomes
// Type 3 fonts of the outlines cairo draws.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform::gdi {

// Where the fonts' objects go: object numbers and whole objects.
class PdfObjectSink {
 public:
  virtual ~PdfObjectSink() = default;
  virtual int reserve_object() = 0;
  // Writes object `number` with the dictionary or other body `body`; with
  // `stream`, the body is the stream's dictionary entries (without
  // /Length and the brackets) and the stream is compressed.
  virtual void write_object(int number, const std::string& body) = 0;
  virtual void write_stream(int number, const std::string& entries, const std::string& data) = 0;
};

// One glyph as placed in a PDF font.
struct PdfGlyphCode {
  int font = 0;         // index of the PDF font (resource /F<font>)
  uint16_t code = 0;    // its code in that font
  bool two_bytes = false;
  double advance = 0;   // in ems
};

class PdfTextFonts {
 public:
  // `metrics_surface`: the surface the cairo fonts were made for, with
  // `device_scale` user units a device unit; `reserve`: a new object number.
  PdfTextFonts(cairo_surface_t* metrics_surface, double device_scale, std::function<int()> reserve);
  ~PdfTextFonts();
  PdfTextFonts(const PdfTextFonts&) = delete;
  PdfTextFonts& operator=(const PdfTextFonts&) = delete;

  // How fontconfig makes what a face lacks: its bold.
  struct Synthesis {
    bool bold = false;
  };
  // Takes a cairo font into the document with the synthesis cairo applies:
  // whether its font file is embedded (else its glyphs become Type 3).
  bool add_font(cairo_scaled_font_t* font, Synthesis synthesis);
  Synthesis synthesis_of(cairo_scaled_font_t* font);
  // The glyph of `unicode` (0: none) in the cairo font, as cairo's own text
  // to glyph mapping gives it.
  uint32_t glyph_of(cairo_scaled_font_t* font, uint32_t unicode);
  // The code of `glyph` (shown for `unicode`) of the cairo font.
  PdfGlyphCode place(cairo_scaled_font_t* font, uint32_t glyph, uint32_t unicode);
  // Both at once: the code of the glyph of `unicode`, and the glyph.
  PdfGlyphCode code_of(cairo_scaled_font_t* font, uint32_t unicode, uint32_t& glyph);
  // The font's glyphs and codes of U+0000-U+00FF known so far (glyph -1,
  // font -1: not yet), for a caller's own quick look; valid while the
  // document lives.
  struct LowCodes {
    const int64_t* glyphs;
    const PdfGlyphCode* codes;
  };
  LowCodes low_codes(cairo_scaled_font_t* font);
  // The size to give the PDF font's Tf for the cairo font (device units).
  double size_of(cairo_scaled_font_t* font);
  // The object number of PDF font `font` (reserved when it was first used).
  int object_of(int font) const;
  // Writes every font used.
  void write(PdfObjectSink& sink);

  struct FontFile;
  struct Face;
  struct PdfFont;

 private:
  Face& face_of(cairo_scaled_font_t* font);
  PdfGlyphCode place_new(Face& face, uint32_t glyph, uint32_t unicode);
  int new_font(int kind, FontFile* file, double size);
  // The font's ToUnicode map as a stream of its own; its object number.
  static int write_to_unicode(PdfObjectSink& sink, const PdfFont& font);

  cairo_t* metrics_;  // a context for glyph outlines and extents
  std::function<int()> reserve_;
  std::vector<std::unique_ptr<FontFile>> files_;
  std::vector<std::unique_ptr<Face>> faces_;
  std::vector<std::unique_ptr<PdfFont>> fonts_;
  Face* last_ = nullptr;
};

}  // namespace platform::gdi
