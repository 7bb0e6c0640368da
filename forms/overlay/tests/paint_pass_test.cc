// The GDI overlay pass through p_foprintgdi: overlays of the three body
// forms read by pcom_foreadd33 and drawn on 600 dpi images, with the
// primitives (y downward) and, for the P forms, on the direct path (twips,
// y upward). Figures are checked where their positions put them, the P
// form's passes by what lies on top where figures overlap, and every pass,
// failing ones too, for the device context it leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/overlay/tests/paint_fixture.h"
#include "testing/local_processes.h"

namespace {

using namespace paint_fixture;

constexpr gdi::Color kRed = gdi::rgb(255, 0, 0);
constexpr gdi::Color kBlue = gdi::rgb(0, 0, 255);

// A colour table for the G form: index 0 black, 1 red, 2 blue.
Bytes g_colours() { return colour_table({0x000000, 0xFF0000, 0x0000FF}); }
Bytes definitions_of(int form) { return form == 2 ? g_colours() : Bytes{}; }

struct Probe {
  const char* what;
  int x, y;
  bool ink;
};

// One figure of each kind a pass draws; the hatch index is a solid fill of
// the form.
Bytes figures(int form) {
  return cat({
      line(240, 240, 1200, 240, 24),                                      // horizontal, 24 wide below y 240
      line_width(24), segment(2000, 240, 2000, 1200),                    // vertical, 24 wide about x 2000
      edge_visible(1), edge_width(24), rect(480, 1440, 1440, 2400),      // outlined
      circle(2160, 1920, 300),
      ellipse(2160, 720, 200, 120),
      escape9(5), hatched(), hatch_index(form == 2 ? -25 : -16), w({0x4028}), at(1600, 2200), at(2600, 2700), escape19(),
  });
}

const Probe kFigureProbes[] = {
    {"line", 720, 252, true},           {"above the line", 720, 200, false},
    {"below the line", 720, 300, false}, {"segment", 2000, 720, true},
    {"left of the segment", 1950, 720, false}, {"right of the segment", 2050, 720, false},
    {"rectangle's left side", 485, 1920, true}, {"rectangle's top", 960, 1444, true},
    {"inside the rectangle", 960, 1920, false}, {"circle's right", 2456, 1920, true},
    {"circle's centre", 2160, 1920, false},     {"ellipse's right", 2356, 720, true},
    {"ellipse's centre", 2160, 720, false},     {"outside the figures", 1440, 960, false},
};

TEST(DrawPass, FiguresOfEveryBodyFormLandWhereTheirPositionsSay) {
  struct Case {
    int form;
    bool y_down;
  } cases[] = {{0, true}, {1, true}, {2, true}, {0, false}, {1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("body form " + std::to_string(c.form) + (c.y_down ? " primitives" : " direct"));
    PassRig rig;
    rig.handle.lineQuality = c.y_down ? 1 : 0;
    ASSERT_EQ(rig.print(overlay_of(c.form, figures(c.form), definitions_of(c.form))), 0);
    if (const char* keep = getenv("PAINT_KEEP")) {
      rig.dc()->save_png(std::string(keep) + "/figures-" + std::to_string(c.form) + (c.y_down ? "p" : "d") + ".png");
    }
    for (const Probe& p : kFigureProbes) EXPECT_EQ(rig.ink(p.x, p.y), p.ink) << p.what;
    // The rounded hatched box is filled in the fill pass of the P form; the
    // G form's pattern 0 is its densest hatch, also solid.
    EXPECT_TRUE(rig.ink(2100, 2450));
  }
}

// Fills come first in the P form, whatever their place in the picture; the
// G form draws in picture order. A thick black line is followed by a red
// filled rectangle across it.
TEST(DrawPass, PassOrderWhereFiguresOverlap) {
  struct Case {
    int form;
    int fill_index;   // red in the form's colours
    int hatch;        // a solid fill in the form
    gdi::Color crossing;
  } cases[] = {{0, 2, -16, gdi::kBlack}, {1, 2, -16, gdi::kBlack}, {2, 1, -25, kRed}};
  for (const Case& c : cases) {
    SCOPED_TRACE("body form " + std::to_string(c.form));
    PassRig rig;
    rig.handle.colourMode = 1;
    Bytes picture = cat({line(240, 720, 2400, 720, 96), fill_colour(c.fill_index), hatched(), hatch_index(c.hatch),
                         rect(960, 480, 1440, 1200)});
    ASSERT_EQ(rig.print(overlay_of(c.form, picture, definitions_of(c.form))), 0);
    EXPECT_EQ(rig.at(1200, 760), c.crossing);
    EXPECT_EQ(rig.at(1200, 1000), kRed) << "the fill alone";
    EXPECT_EQ(rig.at(480, 760), gdi::kBlack) << "the line alone";
  }
  // Automatic colour on a true-colour device is monochrome; forced colour wins.
  for (uint8_t flags : {0x00, 0x04}) {
    PassRig rig;
    rig.handle.flags = flags;
    Bytes picture = cat({fill_colour(2), hatched(), hatch_index(-16), rect(960, 480, 1440, 1200)});
    ASSERT_EQ(rig.print(overlay_of(0, picture)), 0);
    EXPECT_EQ(rig.at(1200, 1000), flags ? kRed : gdi::kBlack) << int(flags);
  }
}

// In a form-1 body lines keep the colour the last line had, fills the
// colour the last fill had; form 0 carries the last colour set to any.
TEST(DrawPass, ColourCarriedFromLineToLineInForm1) {
  struct Case {
    int form;
    gdi::Color second_line;
  } cases[] = {{0, kBlue}, {1, kRed}};
  for (const Case& c : cases) {
    PassRig rig;
    rig.handle.colourMode = 1;
    Bytes picture = cat({line_colour(2), line(240, 240, 2400, 240, 48), edge_visible(1), edge_colour(4),
                         edge_width(48), circle(1200, 1200, 300), line(240, 2400, 2400, 2400, 48)});
    ASSERT_EQ(rig.print(overlay_of(c.form, picture)), 0);
    if (const char* keep = getenv("PAINT_KEEP")) rig.dc()->save_png(std::string(keep) + "/colour-" + std::to_string(c.form) + ".png");
    EXPECT_EQ(rig.at(1200, 264), kRed) << c.form;
    EXPECT_EQ(rig.at(1490, 1200), kBlue) << c.form;
    EXPECT_EQ(rig.at(1200, 2424), c.second_line) << c.form;
  }
}

// A segment marker between a figure's attributes and the figure: the
// attributes reach the figure in every body form, and a marker at the
// cursor is passed.
TEST(DrawPass, SegmentMarkerBehindAttributes) {
  Bytes marker = w({0xF004, 0});
  for (int form : {0, 1, 2}) {
    SCOPED_TRACE("body form " + std::to_string(form));
    PassRig rig;
    Bytes picture = cat({marker, line_colour(2), line_width(48), marker, segment(1200, 240, 1200, 1200), marker,
                         edge_visible(1), edge_width(48), marker, marker, rect(240, 1440, 960, 2160)});
    ASSERT_EQ(rig.print(overlay_of(form, picture, definitions_of(form))), 0);
    EXPECT_TRUE(rig.ink(1218, 720)) << "the line's width";
    EXPECT_FALSE(rig.ink(1260, 720));
    EXPECT_TRUE(rig.ink(258, 1800)) << "the rectangle's edge width";
  }
}

// Runs of ink along a horizontal line of each LINE TYPE.
TEST(DrawPass, LineTypesGiveTheirDashes) {
  struct Case {
    int type;
    size_t least_runs, most_runs;
  } cases[] = {{1, 1, 1}, {2, 10, 200}, {3, 10, 400}, {4, 10, 300}};
  for (const Case& c : cases) {
    PassRig rig;
    ASSERT_EQ(rig.print(overlay_of(1, cat({line_type(c.type), line(240, 960, 2640, 960, 12)}))), 0);
    std::vector<int> runs;
    bool on = false;
    int32_t row = (960 + 1 + 6) * 600 / 1440;
    for (int32_t x = 0; x < 1200; ++x) {
      bool ink = rig.dc()->pixel({x, row}) != gdi::kWhite;
      if (ink && !on) runs.push_back(x);
      on = ink;
    }
    EXPECT_GE(runs.size(), c.least_runs) << c.type;
    EXPECT_LE(runs.size(), c.most_runs) << c.type;
  }
}

// Box figures: sides as segments (or one repeated line primitive) and
// corners as arcs between escape 9 and escape 19.
Bytes box_sides(int x1, int y1, int x2, int y2, bool top = true) {
  Bytes b;
  if (top) append(b, segment(x1, y1, x2, y1));
  append(b, segment(x2, y1, x2, y2));
  append(b, segment(x2, y2, x1, y2));
  append(b, segment(x1, y2, x1, y1));
  return b;
}

TEST(DrawPass, BoxFigures) {
  const Probe frame[] = {{"top", 1200, 485, true}, {"right", 1916, 960, true}, {"bottom", 1200, 1436, true},
                         {"left", 485, 960, true}, {"inside", 1200, 960, false}};
  struct Case {
    const char* name;
    int form;
    Bytes picture;
    std::vector<Probe> probes;
  };
  Bytes rounded = cat({escape9(0xFF04), line_width(24), segment(720, 480, 1680, 480), segment(1920, 720, 1920, 1200),
                       segment(1680, 1440, 720, 1440), segment(480, 1200, 480, 720), arc(1680, 720, 1, 0, 240),
                       arc(1680, 1200, 0, -1, 240), arc(720, 720, 0, 1, 240), arc(720, 1200, -1, 0, 240), escape19()});
  Bytes two = cat({escape9(0x0F04), line_width(24), box_sides(240, 480, 960, 1440), box_sides(1440, 480, 2160, 1440),
                   escape19()});
  std::vector<Probe> two_frames = {{"first's right", 956, 960, true}, {"second's left", 1445, 960, true},
                                   {"between them", 1200, 485, false}};
  std::vector<Probe> one_frame = {{"first's right", 956, 960, false}, {"second's left", 1445, 960, false},
                                  {"top across both", 1200, 485, true}, {"right", 2156, 960, true}};
  std::vector<Case> cases = {
      {"closed box of four segments", 1, cat({escape9(0x0F04), line_width(24), box_sides(480, 480, 1920, 1440),
                                               escape19()}), {std::begin(frame), std::end(frame)}},
      {"closed box, G form", 2, cat({escape9(0x0F04), line_width(24), box_sides(480, 480, 1920, 1440), escape19()}),
       {std::begin(frame), std::end(frame)}},
      {"top open", 0, cat({escape9(0x0704), line_width(24), box_sides(480, 480, 1920, 1440, false), escape19()}),
       {{"top", 1200, 485, false}, {"right", 1916, 960, true}, {"bottom", 1200, 1436, true}}},
      {"top and bottom from one repeated line", 1,
       cat({escape9(0x0F04), line(480, 480, 1920, 480, 24, 2, 480, 1440), segment(1920, 480, 1920, 1440),
            segment(480, 1440, 480, 480), escape19()}),
       // Repeats widen the box by twice the width: the frame's outer edge 24 beyond the lines' y.
       {{"top", 1200, 468, true}, {"bottom", 1200, 1452, true}, {"inside", 1200, 960, false}}},
      {"rounded corners", 1, rounded,
       {{"top", 1200, 485, true}, {"left", 485, 960, true}, {"corner cut away", 482, 482, false}}},
      {"two boxes of one sequence, form 1", 1, two, two_frames},
      {"two boxes of one sequence, form 2", 2, two, two_frames},
      {"the same sequence in form 0 is one box", 0, two, one_frame},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PassRig rig;
    ASSERT_EQ(rig.print(overlay_of(c.form, c.picture, definitions_of(c.form))), 0);
    if (const char* keep = getenv("PAINT_KEEP")) rig.dc()->save_png(std::string(keep) + "/box-" + c.name + ".png");
    for (const Probe& p : c.probes) EXPECT_EQ(rig.ink(p.x, p.y), p.ink) << p.what;
  }
}

// Scales of 0 are 100; other scales and the fixed 1440 window move the
// figures with the mapping.
TEST(DrawPass, MappingFollowsTheHandle) {
  struct Case {
    uint16_t scale;
    uint8_t fixed_window, from_twips;
    bool y_down;
    int percent;  // the scale drawn
  } cases[] = {{0, 0, 0, true, 100}, {100, 0, 0, false, 100}, {50, 0, 0, true, 50},
               {200, 1, 0, true, 200}, {0, 1, 1, true, 100}, {50, 1, 1, false, 50}};
  for (const Case& c : cases) {
    PassRig rig(4);
    rig.handle.scaleX = rig.handle.scaleY = c.scale;
    rig.handle.mapping[0] = c.fixed_window;
    rig.handle.mapping[1] = c.from_twips;
    rig.handle.lineQuality = c.y_down ? 1 : 0;
    ASSERT_EQ(rig.print(overlay_of(0, cat({line_width(48), segment(1200, 240, 1200, 480)}))), 0);
    // The segment's middle, (1201, 361) at 600 dpi, scaled.
    int32_t column = 500 * c.percent / 100, row = 150 * c.percent / 100;
    EXPECT_NE(rig.dc()->pixel({column, row}), gdi::kWhite) << c.scale << " " << int(c.fixed_window);
    EXPECT_EQ(rig.dc()->pixel({column, row * 2 + 40}), gdi::kWhite) << c.scale << " " << int(c.fixed_window);
  }
}

TEST(DrawPass, FailuresAndTheContextLeftAsItCame) {
  struct Case {
    const char* name;
    int form;
    Bytes picture;
    int32_t result;
  } cases[] = {
      {"escape 10 inside a box figure", 1, cat({escape9(0x0F04), escape(10), escape19()}), -1},
      {"hatch index without a P-form brush", 0, cat({hatched(), hatch_index(-11), rect(0, 0, 100, 100)}), -1},
      {"the same hatch in the G form", 2, cat({hatched(), hatch_index(-11), rect(0, 0, 100, 100)}), 0},
      {"a polyline where a circle is decoded", 1, cat({w({0x4028}), at(0, 0), at(9, 9), circle(100, 100, 50)}), -1},
      {"a rounded box group never closed", 1, cat({escape9(5), w({0x4028}), at(0, 0), at(9, 9)}), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PassRig rig;
    unusual_state(rig.dc());
    DcState before = state_of(rig.dc());
    int64_t pens = gdi::live_objects(gdi::ObjectKind::kPen), brushes = gdi::live_objects(gdi::ObjectKind::kBrush),
            fonts = gdi::live_objects(gdi::ObjectKind::kFont);
    EXPECT_EQ(rig.print(overlay_of(c.form, c.picture, definitions_of(c.form))), c.result);
    EXPECT_EQ(state_of(rig.dc()), before);
    EXPECT_EQ(gdi::live_objects(gdi::ObjectKind::kPen), pens);
    EXPECT_EQ(gdi::live_objects(gdi::ObjectKind::kBrush), brushes);
    EXPECT_EQ(gdi::live_objects(gdi::ObjectKind::kFont), fonts);
  }
}

// Damage the pass finds in the buffer the reader filled, the G form's
// levels, and missing arguments.
TEST(DrawPass, BodiesThePassRefuses) {
  constexpr size_t kDataRecord = 384 + 512 + 264 + 16 + 36;
  struct Case {
    const char* name;
    int form;
    int32_t result;
    void (*damage)(PassRig&);
  } cases[] = {
      {"data record of another type", 1, -1, [](PassRig& r) { r.request.dataBuffer[kDataRecord] = 0x12; }},
      {"definitions cut short", 1, -1, [](PassRig& r) { r.request.bytesRead = int32_t(kDataRecord + 5); }},
      {"more read than the buffer holds", 1, -1, [](PassRig& r) {
         r.request.bufferSize = int32_t(kDataRecord + 5);
         r.request.bytesRead = 1 << 30;
       }},
      {"body ends behind the definitions", 1, -1,
       [](PassRig& r) { r.request.bytesRead = int32_t(kDataRecord + 4 + 4 + 8 + 2); }},
      {"level 3 of the G form", 2, -3, [](PassRig& r) {
         r.request.dataBuffer[2] = 51;
         r.request.dataBuffer[49] = 3;
       }},
      {"level 2 of the G form", 2, 0, [](PassRig& r) {
         r.request.dataBuffer[2] = 51;
         r.request.dataBuffer[49] = 2;
       }},
      {"no device context", 1, -6, [](PassRig& r) { r.handle.dc = nullptr; }},
      {"no scratch areas", 1, -6, [](PassRig& r) { r.handle.areaList2 = nullptr; }},
      {"no state area", 1, -6, [](PassRig& r) { r.handle.stateAreaList = nullptr; }},
      {"no data", 1, -6, [](PassRig& r) { r.request.dataBuffer = nullptr; }},
      {"G form without its text area", 2, -6, [](PassRig& r) { r.handle.areaList2->next = nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PassRig rig;
    ASSERT_EQ(rig.read(overlay_of(c.form, rect(0, 0, 100, 100), definitions_of(c.form))), 0);
    unusual_state(rig.dc());
    DcState before = state_of(rig.dc());
    c.damage(rig);
    rig.handle.prtinfResult = 0x5A;
    EXPECT_EQ(rig.draw(), c.result);
    EXPECT_EQ(state_of(rig.dc()), before);
    // Only a walk, failed or not, writes the print information back.
    bool walked = c.result == 0 || std::string(c.name).starts_with("G form") ||
                  std::string(c.name).starts_with("body ends");
    EXPECT_EQ(rig.handle.prtinfResult, walked ? 0 : 0x5A);
  }
  EXPECT_EQ(p_foprintgdi(nullptr, nullptr), -6);
}

}  // namespace

namespace {

// The figures of every body form and path on a PDF page: qpdf finds the
// document sound, and poppler's unantialiased page at 600 dpi holds the
// image's pixels.
TEST(DrawPass, PdfPagesEqualTheImage) {
  using testing_support::command_output;
  for (const char* tool : {"qpdf", "pdftoppm", "compare"}) {
    if (command_output(std::string("command -v ") + tool).empty())
      GTEST_FAIL() << "qpdf, pdftoppm (poppler-utils) and compare (imagemagick) are needed";
  }
  struct Case {
    int form;
    bool y_down;
  } cases[] = {{0, true}, {1, true}, {2, true}, {0, false}, {1, false}};
  for (const Case& c : cases) {
    std::string name = "body form " + std::to_string(c.form) + (c.y_down ? " primitives" : " direct");
    SCOPED_TRACE(name);
    testing_support::TempDir dir;
    std::string pdf = dir.file("page.pdf"), image = dir.file("image.png");
    PassRig rig;
    rig.handle.lineQuality = c.y_down ? 1 : 0;
    rig.handle.colourMode = 1;
    ASSERT_EQ(rig.print(overlay_of(c.form, figures(c.form), definitions_of(c.form))), 0);
    ASSERT_TRUE(rig.dc()->save_png(image));
    EXPECT_EQ(rig.draw_on_pdf(pdf, 1200), 0);
    EXPECT_NE(command_output("qpdf --check '" + pdf + "' 2>&1").find("No syntax or stream encoding errors"),
              std::string::npos);
    command_output("pdftoppm -r 600 -aa no -aaVector no -png -singlefile '" + pdf + "' '" + dir.file("poppler") + "'");
    EXPECT_EQ(command_output("compare -metric AE '" + image + "' '" + dir.file("poppler.png") + "' null: 2>&1"), "0");
  }
}

}  // namespace
