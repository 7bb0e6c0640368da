// Shaped runs against pango's own layout of the same run on a PDF
// surface, made as the plain drawing path makes it (a layout of the cairo
// context at the run's matrix, place included) and read as the renderer
// reads it: the same fonts, glyphs, places and clusters, in faces whose runs are put together from their
// characters (IPA) and faces that kern and join (DejaVu Sans), upright,
// turned and narrowed; and the runs only pango can draw.
#include "outside/pdfdrawing/text_shaping.h"

#include <cairo-pdf.h>
#include <gtest/gtest.h>

namespace {

using meta2pdf::Face;
using meta2pdf::FontChoice;
using meta2pdf::ShapedRun;
using meta2pdf::ShapedSegment;
using meta2pdf::TextShaper;

cairo_status_t discard(void*, const unsigned char*, unsigned int) { return CAIRO_STATUS_SUCCESS; }

// The glyphs of a layout made as the plain drawing path makes it: on the
// cairo context at the run's matrix; false when pango must draw them.
bool laid_out(cairo_t* cr, const FontChoice& font, const std::string& utf8, ShapedRun* run) {
  cairo_save(cr);
  cairo_set_matrix(cr, &font.matrix);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* description = pango_font_description_new();
  pango_font_description_set_family(description, font.face->pattern.c_str());
  pango_font_description_set_weight(description, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_absolute_size(description, font.size * PANGO_SCALE);
  pango_layout_set_font_description(layout, description);
  pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
  const bool glyphs_only = meta2pdf::line_glyphs(pango_layout_get_line_readonly(layout, 0), utf8, run);
  pango_font_description_free(description);
  g_object_unref(layout);
  cairo_restore(cr);
  return glyphs_only;
}

class TextShaping : public ::testing::Test {
 protected:
  void SetUp() override {
    surface_ = cairo_pdf_surface_create_for_stream(discard, nullptr, 595.27, 841.88);
    cr_ = cairo_create(surface_);
  }
  void TearDown() override {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  // Shapes every text in every face, size and matrix against pango's
  // layout, twice so that the second finds what the first kept.
  void expect_as_laid_out(const std::vector<std::string>& texts) {
    const cairo_matrix_t matrices[] = {{1, 0, 0, -1, 123.4, 567.8},    // upright, the page going up
                                       {0, 1, 1, 0, 300.25, 99.5},      // turned
                                       {0.5, 0, 0, -1, 10, 20}};        // narrowed
    TextShaper shaper;
    for (int round = 0; round < 2; ++round)
      for (const Face& face : faces_)
        for (const cairo_matrix_t& matrix : matrices)
          for (double size : {10.5, 7.0})
            for (const std::string& text : texts) {
              SCOPED_TRACE(face.pattern + " " + std::to_string(size) + " " + std::to_string(matrix.xx) + " '" + text + "'");
              const FontChoice font{&face, false, false, size, matrix};
              ShapedRun expected;
              const bool drawable = laid_out(cr_, font, text, &expected);
              const ShapedRun* run = shaper.shape(cr_, font, text);
              ASSERT_EQ(run != nullptr, drawable);
              if (run == nullptr) continue;
              ASSERT_EQ(run->segments.size(), expected.segments.size());
              for (size_t s = 0; s < expected.segments.size(); ++s) {
                const ShapedSegment& got = run->segments[s];
                const ShapedSegment& want = expected.segments[s];
                EXPECT_EQ(got.font, want.font);
                EXPECT_EQ(got.utf8, want.utf8);
                ASSERT_EQ(got.glyphs.size(), want.glyphs.size());
                for (size_t g = 0; g < want.glyphs.size(); ++g) {
                  EXPECT_EQ(got.glyphs[g].index, want.glyphs[g].index) << g;
                  EXPECT_EQ(got.glyphs[g].x, want.glyphs[g].x) << g;
                  EXPECT_EQ(got.glyphs[g].y, want.glyphs[g].y) << g;
                }
                ASSERT_EQ(got.clusters.size(), want.clusters.size());
                for (size_t c = 0; c < want.clusters.size(); ++c) {
                  EXPECT_EQ(got.clusters[c].num_bytes, want.clusters[c].num_bytes) << c;
                  EXPECT_EQ(got.clusters[c].num_glyphs, want.clusters[c].num_glyphs) << c;
                }
              }
            }
  }

  static Face face(const char* pattern) {
    Face f;
    f.name = pattern;
    f.pattern = pattern;
    return f;
  }
  const std::vector<Face> faces_{face("IPAMincho"), face("IPAGothic"), face("DejaVu Sans"), face("DejaVu Sans Mono")};
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
};

TEST_F(TextShaping, InvoiceFieldsAndJapanese) {
  expect_as_laid_out({"A00001", "品名漢", "請求書 00001", "   1", "    123.05", "2026/01/01", "1,234,567", "",
                      "ｱｲｳｴｵﾞ", "漢字AB　かな", "＄１２３"});
}

// Runs the fonts' tables shape as a whole: ligatures, kerning pairs,
// composed kana and accents, a character from another face, controls.
TEST_F(TextShaping, RunsShapedAsAWhole) {
  expect_as_laid_out({"ffi fl AV To", "か\u3099", "e\u0301", "Ünïcödé", "a\tb", "x\u00A0y", "Ωμέγα Жук",
                      "\U0002000B", "\u0627\u0644\u0639\u0631\u0628\u064A\u0629", "A\u200DB", "line\nnext"});
}

// A glyph no face has is a box only pango draws.
TEST_F(TextShaping, UnknownGlyphsAreLeftToPango) {
  expect_as_laid_out({"\uE000", "A\U000F0000B"});
}

}  // namespace
