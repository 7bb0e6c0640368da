// The figure routines and lookups called directly, for what a whole pass
// does not reach: refused open-side codes, equal points, the direct path's
// pieces and dots, the colour and brush lookups, and skips whose lengths
// run past the data.
#include <gtest/gtest.h>

#include "forms/overlay/paint/element_walkers.h"
#include "forms/overlay/paint/lookups.h"
#include "forms/overlay/paint/shapes.h"
#include "forms/overlay/tests/paint_fixture.h"

namespace {

using namespace paint_fixture;
using namespace backdrop::paint;

// A pass context on a 600 dpi image: y downward (the primitives) or upward
// in twips (the direct path).
struct Shapes {
  explicit Shapes(bool y_down) : dc(gdi::DeviceContext::create_image(600, 600, 600, 600)) {
    c.dc = dc;
    c.yDown = y_down ? 1 : 0;
    c.colourMode = 1;
    c.platform = 1;
    if (y_down) {
      dc->set_map_mode(gdi::MapMode::kAnisotropic);
      dc->set_window_extent({240, 240});
      dc->set_viewport_extent({100, 100});
    } else {
      dc->set_map_mode(gdi::MapMode::kTwips);
    }
    StartMngObject(dc, &c.objectCache);
  }
  ~Shapes() {
    EndMngObject(dc, &c.objectCache);
    gdi::DeviceContext::destroy(dc);
  }
  int64_t ink() const {
    int64_t n = 0;
    for (int32_t y = 0; y < 600; ++y)
      for (int32_t x = 0; x < 600; ++x) n += dc->pixel({x, y}) != gdi::kWhite;
    return n;
  }
  // Rows holding ink in column x.
  int rows_inked(int32_t x) const {
    int n = 0;
    for (int32_t y = 0; y < 600; ++y) n += dc->pixel({x, y}) != gdi::kWhite;
    return n;
  }
  gdi::DeviceContext* dc;
  OverlayGdiContext c{};
};

OverlayPrimitiveAttributes figure(uint8_t width = 1, uint8_t code = 1) {
  OverlayPrimitiveAttributes f{};
  f.lineKind = f.edgeKind = 1;
  f.lineWidth = width;
  f.outlineColour = f.fillColour = 7;
  f.lineEnd = f.lineEnd2 = 1;
  f.primitiveCode = code;
  f.edgeVisible = 1;
  return f;
}

TEST(Shapes, EqualPointsDrawNothingAndOddOpenSidesAreRefused) {
  for (bool y_down : {true, false}) {
    Shapes s(y_down);
    ShapePoint p{100, 100};
    OverlayPrimitiveAttributes f = figure(4);
    EXPECT_EQ(DrawLineElement(s.dc, &p, &p, &f, &s.c), 0);
    EXPECT_EQ(DrawSegLineElement(s.dc, &p, &p, &f, &s.c), 0);
    EXPECT_EQ(s.ink(), 0);
    EXPECT_EQ(DrawLineElement(s.dc, &p, nullptr, &f, &s.c), -1);
    EXPECT_EQ(DrawBoxElement(nullptr, nullptr, 0, &p, &p, &f, &s.c), -1);
  }
  Shapes s(true);
  ShapePoint a{100, 100}, b{500, 500};
  OverlayPrimitiveAttributes f = figure(4);
  f.openSides = 0x11;
  EXPECT_EQ(DrawBoxOutlineElement(s.dc, &a, &b, 0, &f, &s.c), -1);
  f.openSides = 0x34;
  EXPECT_EQ(DrawBoxOutlineElement(s.dc, &a, &b, 0, &f, &s.c), 0);
}

// On the direct path a line is laid as one-pixel pieces across its width:
// at 600 dpi a pixel is 2 units, so lineWidth 3 (6 units) gives 3 pieces,
// and width 0 one piece of the thinnest pen.
TEST(Shapes, DirectLinesArePiecesAcrossTheirWidth) {
  struct Case {
    uint8_t width;
    int rows;
  } cases[] = {{0, 1}, {1, 1}, {3, 3}, {12, 10}};
  for (const Case& c : cases) {
    Shapes s(false);
    ShapePoint a{240, 480}, b{1200, 480};
    OverlayPrimitiveAttributes f = figure(c.width);
    ASSERT_EQ(DrawLineElement(s.dc, &a, &b, &f, &s.c), 0);
    EXPECT_NEAR(s.rows_inked(300), c.rows, 1) << int(c.width);
  }
}

// A circle whose line is as wide as its radius less one is a dot.
TEST(Shapes, SmallCirclesOnTheDirectPathAreDots) {
  struct Case {
    uint16_t radius;
    bool dot;
  } cases[] = {{2, true}, {3, false}, {40, false}};
  for (const Case& c : cases) {
    Shapes s(false);
    ShapePoint centre{720, 720};
    OverlayPrimitiveAttributes f = figure(1);
    ASSERT_EQ(DrawCircleElement(s.dc, &centre, c.radius, 0, &f, &s.c), 0);
    int64_t ink = s.ink();
    EXPECT_GT(ink, 0) << c.radius;
    if (c.dot) {
      EXPECT_LE(ink, 2) << c.radius;
    }
    if (c.radius == 40) {
      EXPECT_GT(ink, 40) << "an outline";
    }
  }
}

TEST(Shapes, ColoursAndBrushesByIndex) {
  OverlayGdiContext c{};
  c.colourMode = 1;
  EXPECT_EQ(colour_by_index(12, c), gdi::kBlack);
  EXPECT_EQ(colour_by_index(2, c), gdi::rgb(255, 0, 0));
  EXPECT_EQ(colour_by_index(8, c), gdi::kWhite);
  c.colourMode = 2;
  EXPECT_EQ(colour_by_index(17, c), gdi::kWhite) << "white in monochrome";
  EXPECT_EQ(colour_by_index(2, c), gdi::kBlack);
  // The G form: the COLOUR TABLE's entries, black beyond them.
  const uint8_t table[8] = {0x10, 0x20, 0x30, 0, 0xFF, 0xFF, 0xFF, 0};
  c.bodyForm = 2;
  c.colourTable = table;
  c.colourEntries = 2;
  c.colourMode = 1;
  EXPECT_EQ(colour_by_index(0, c), gdi::rgb(0x10, 0x20, 0x30));
  EXPECT_EQ(colour_by_index(2, c), gdi::kBlack);
  c.colourMode = 2;
  EXPECT_EQ(colour_by_index(0, c), gdi::kBlack);
  EXPECT_EQ(colour_by_index(1, c), gdi::kWhite);

  BrushTable p, g;
  ASSERT_TRUE(make_p_brushes(p));
  ASSERT_TRUE(make_g_brushes(g));
  c.brushTable = &p;
  c.bodyForm = 0;
  EXPECT_EQ(brush_by_hatch(30, c), p.brushes[0]);
  EXPECT_EQ(brush_by_hatch(39, c), p.brushes[9]);
  EXPECT_EQ(brush_by_hatch(29, c), nullptr);
  EXPECT_EQ(brush_by_hatch(40, c), nullptr);
  c.brushTable = &g;
  c.bodyForm = 2;
  EXPECT_EQ(brush_by_hatch(53, c), gdi::stock_null_brush());
  EXPECT_EQ(brush_by_hatch(0, c), g.brushes[17]) << "the densest";
  EXPECT_EQ(brush_by_hatch(39, c), g.brushes[1]);
  delete_brushes(p);
  delete_brushes(g);
}

// Skips take lengths from the data: they stop at the bytes left.
TEST(Shapes, SkipsStayInsideTheData) {
  Bytes joined_image = w({0x415F, 0x0018, 18, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFFFF, 0x0000, 0});
  Bytes raster = cat({escape(9), w({0x415F, 0x8004, 5, 0, 0x0100})});  // a second partition past the end
  struct Case {
    const char* name;
    Bytes bytes;
    int32_t kind;
    int32_t result;
  } cases[] = {
      {"bitmap image whose stored length runs past", joined_image, kKindBitmapImage, -1},
      {"raster image whose partitions run past", raster, kKindDotImage, -1},
      {"rectangle never reached", cat({line_width(2), line_width(3)}), kKindRectangle, -1},
      {"box text", w({0x4282, 0}), kKindBoxText, 0},
      {"a kind without figures", rect(0, 0, 1, 1), 12 + 1, -1},
  };
  for (const Case& c : cases) {
    Bytes held = c.bytes;
    const uint8_t* cursor = held.data();
    int32_t remaining = int32_t(held.size());
    EXPECT_EQ(skip_kind(&cursor, &remaining, c.kind), c.result) << c.name;
    EXPECT_GE(remaining, 0) << c.name;
  }
}

}  // namespace
