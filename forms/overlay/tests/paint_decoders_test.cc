// The figure decoders and the conversions they share: positions at the
// resolutions of both plug-ins, widths, colours and hatch indexes, the
// escapes each decoder takes, and elements too short for their layout read
// from the end of a heap block (the sanitizers see any read past it).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "forms/overlay/overlay.h"
#include "forms/overlay/tests/held_bytes.h"
#include "forms/overlay/tests/paint_fixture.h"

namespace {

using namespace paint_fixture;

using held_bytes::Held;

// Apart from the two colours everything starts at zero, so a width or primitive code seen after a
// call was stored by the decoder.
OverlayPrimitiveAttributes fresh() {
  OverlayPrimitiveAttributes a{};
  a.outlineColour = a.fillColour = 7;
  return a;
}

// Both coordinates are big-endian signed words, scaled by resolution / 1440 and then increased by
// 1; y is also negated. At 400, 240 * 400 / 1440 is 66.67, cut to 66, and the added 1 gives 67.
TEST(Decoders, PositionsAtBothPluginsResolutions) {
  const uint8_t bytes[4] = {0x05, 0xA0, 0xFF, 0x10};  // X 1440, Y -240
  OverlayDrawState state{};
  // The origin is added after scaling, in output units: 241 + 10 = 251 and 41 + 20 = 61. With a
  // null state nothing is added.
  state.originPoint[0] = 10;
  state.originPoint[1] = 20;
  struct Case {
    uint16_t resolution;
    const OverlayDrawState* state;
    int16_t x, y;
  } cases[] = {{240, nullptr, 241, 41}, {240, &state, 251, 61}, {1440, nullptr, 1441, 241}, {400, nullptr, 401, 67}};
  for (const Case& c : cases) {
    OverlayPackedPoint p{};
    foprintchgpos(&p, bytes, c.resolution, c.state);
    EXPECT_EQ(p.x, c.x) << c.resolution;
    EXPECT_EQ(p.y, c.y) << c.resolution;
  }
}

// The state can change the code for an index: 8 gives 1 with colflg set and 8 without, and 20
// stays 20 when mededition is 2 but becomes 7 in a zeroed state.
TEST(Decoders, ColoursAndHatchIndexes) {
  OverlayDrawState plain{}, flagged{}, form3{};
  flagged.colflg = 1;
  form3.mededition = 2;
  struct Case {
    uint8_t index;
    const OverlayDrawState* state;
    uint8_t code;
  } colours[] = {{8, &flagged, 1}, {8, &plain, 8}, {20, &plain, 7}, {20, &form3, 20},
                 {0, &plain, 17}, {9, nullptr, 1}, {12, &plain, 0}};
  for (const Case& c : colours) EXPECT_EQ(foprintcolor(c.index, c.state), c.code) << int(c.index);
  // Different values may share a pattern, as 5 and -16 do with 30. The neighbours -24 and -25 give
  // 52 and 0, so an off-by-one slip in the mapping shows here.
  struct Hatch {
    int16_t value;
    uint8_t pattern;
  } hatches[] = {{-25, 0}, {0, 53}, {5, 30}, {-16, 30}, {-11, 40}, {-24, 52}, {-9, 39}};
  for (const Hatch& h : hatches) EXPECT_EQ(foprinthatchidx(hatch_index(h.value).data()), h.pattern) << h.value;
}

TEST(Decoders, WidthsOfAttributesAndLinePrimitives) {
  // The input width is 30 each time. At 400 it becomes 30 * 400 / 1440 = 8.33, cut to 8, and at
  // 240 exactly 5, but at 1440 it is halved to 15.
  struct Case {
    uint16_t resolution;
    uint8_t line_width;
  } cases[] = {{1440, 15}, {400, 8}, {240, 5}};
  for (const Case& c : cases) {
    // The width attribute stands in front of the rectangle, and one fordrect call must take both:
    // it stores the width, then goes on to the figure and leaves nothing over.
    Held h(cat({line_width(30), rect(0, 0, 10, 10)}));
    OverlayPrimitiveAttributes a = fresh();
    OverlayPackedPoint lo{}, hi{};
    uint8_t drawn = 0;
    OverlayRectOutput out{&lo, &hi, &drawn};
    ASSERT_EQ(fordrect(&h.cursor, &h.remaining, &a, c.resolution, &out, nullptr), 0);
    EXPECT_EQ(a.lineWidth, c.line_width) << c.resolution;
    EXPECT_EQ(h.remaining, 0);
    EXPECT_EQ(a.primitiveCode, 16);
  }
  // A width word of 0 takes the negated value behind it: 0xFFF6 is 10 + 1.
  Bytes primitive = line(0, 0, 100, 0, 0);
  // Bytes 26 and 27 are the width word, 28 and 29 the signed value used in its place; 0xFFF6 is
  // -10.
  primitive[26] = primitive[27] = 0;
  primitive[28] = 0xFF;
  primitive[29] = 0xF6;
  Held h(primitive);
  OverlayPrimitiveAttributes a = fresh();
  OverlayPackedPoint p1{}, p2{}, p3{};
  uint16_t count = 0;
  uint8_t width = 0;
  OverlayLineOutput out{&p1, &p2, &p3, &count, &width};
  ASSERT_EQ(fordline(&h.cursor, &h.remaining, &a, 1440, &out, nullptr), 0);
  // Integer division from left to right: 110 / 10 = 11, then 11 / 2 = 5. This is the same halving
  // at 1440 that the attribute width gets.
  EXPECT_EQ(width, 11 * 10 / 10 / 2);
  EXPECT_EQ(a.primitiveCode, 1);
  EXPECT_EQ(count, 1);
}

TEST(Decoders, FigureGeometry) {
  OverlayPrimitiveAttributes a = fresh();
  {
    // Each axis is sorted by itself: lo takes x 100 from the second corner and y 300 from the
    // first, hi takes 500 and 900.
    Held h(rect(500, 300, 100, 900));  // corners in any order
    OverlayPackedPoint lo{}, hi{};
    uint8_t drawn = 0;
    OverlayRectOutput out{&lo, &hi, &drawn};
    ASSERT_EQ(fordrect(&h.cursor, &h.remaining, &a, 1440, &out, nullptr), 0);
    EXPECT_EQ((std::pair{lo.x, lo.y}), (std::pair<int16_t, int16_t>{101, 301}));
    EXPECT_EQ((std::pair{hi.x, hi.y}), (std::pair<int16_t, int16_t>{501, 901}));
    EXPECT_EQ(drawn, 1);
  }
  {
    Held h(ellipse(1000, 1000, 300, 200));
    OverlayPackedPoint c{};
    int16_t rx = 0, ry = 0;
    OverlayEllipseOutput out{&c, &rx, &ry};
    ASSERT_EQ(fordellipse(&h.cursor, &h.remaining, &a, 1440, &out, nullptr), 0);
    EXPECT_EQ(rx, 300);
    EXPECT_EQ(ry, 200);
    EXPECT_EQ(a.primitiveCode, 80);
  }
  {
    // The centre is a position, so its x becomes 720 * 240 / 1440 + 1 = 121.
    Held h(circle(720, 720, 1440));
    OverlayPackedPoint c{};
    int16_t r = 0;
    OverlayCircleOutput out{&c, &r};
    ASSERT_EQ(fordcircle(&h.cursor, &h.remaining, &a, 240, &out, nullptr), 0);
    EXPECT_EQ(r, 240);  // no offset: radii are lengths
    EXPECT_EQ(c.x, 121);
  }
}

// The rounded hatched box's corners by where each arc's last point lies.
TEST(Decoders, RoundedHatchedBoxCorners) {
  auto arc3 = [](int x1, int y1, int x2, int y2) { return cat({w({0x41AC}), at(x1, y1), at(x1, y2), at(x2, y2)}); };
  Bytes group = cat({escape9(5), w({0x4028}), at(100, 100), at(900, 100), arc3(900, 100, 1000, 200),
                     arc3(1000, 800, 950, 850), arc3(200, 900, 170, 870), arc3(100, 200, 120, 180),
                     w({0x4140}), escape19(), end_picture()});
  Held h(group);
  OverlayPrimitiveAttributes a = fresh();
  // 77 is none of the expected radii, so a corner left unset would show.
  for (int16_t& r : a.cornerRadius) r = 77;
  OverlayPackedPoint lo{}, hi{};
  OverlayRectOutput out{&lo, &hi, nullptr};
  ASSERT_EQ(fordarchatch(&h.cursor, &h.remaining, &a, 1440, &out, nullptr), 0);
  EXPECT_EQ(h.remaining, 2) << "stops behind escape 19";
  EXPECT_EQ((std::pair{lo.x, lo.y}), (std::pair<int16_t, int16_t>{101, 101}));
  // The right and bottom edges, 1000 and 900, occur only in the arcs, since the polyline runs
  // along the top from x 100 to 900. The box must therefore take in the arc points too.
  EXPECT_EQ((std::pair{hi.x, hi.y}), (std::pair<int16_t, int16_t>{1001, 901}));
  // The radius is the arc's width; the corner is told by where its last
  // point lies against its first (y growing downward here).
  EXPECT_EQ(a.cornerRadius[0], 100);  // right and below
  EXPECT_EQ(a.cornerRadius[1], 50);   // left and below
  // Slots do not follow file order: this is the fourth arc, from (100, 200) to (120, 180), while
  // the third fills slot 3.
  EXPECT_EQ(a.cornerRadius[2], 20);   // right and above
  EXPECT_EQ(a.cornerRadius[3], 30);   // left and above
}

TEST(Decoders, DisjointLineGroupsAndEscapes) {
  Held h(cat({escape9(0x0F30), segment(0, 0, 0, 500), escape19()}));
  OverlayPrimitiveAttributes a = fresh();
  OverlayPackedPoint p1{}, p2{};
  uint8_t drawn = 0, in_group = 0, group_end = 0;
  int32_t junction = 0, end_code = 0;
  OverlaySegLineOutput out{&p1, &p2, &drawn, &junction, &end_code, &in_group, &group_end};
  ASSERT_EQ(fordsegline(&h.cursor, &h.remaining, &a, 1440, &out, nullptr), 0);
  EXPECT_EQ(drawn, 1);
  // The flag word of escape 9 is split by bits without shifting: 0x0F30 yields 0xF00 for the
  // junction and 0x30 for the end code.
  EXPECT_EQ(junction, 0xF00);
  EXPECT_EQ(end_code, 0x30);
  EXPECT_EQ(in_group, 1);
  EXPECT_EQ(a.primitiveCode, 2);
  // The output struct still points at this flag, and a 1 left from the first call would look like
  // a second segment.
  drawn = 0;
  // This call meets escape 19 and still returns 0, so a caller has to check drawn before it uses
  // the points.
  ASSERT_EQ(fordsegline(&h.cursor, &h.remaining, &a, 1440, &out, nullptr), 0);
  EXPECT_EQ(group_end, 1);
  EXPECT_EQ(in_group, 0);
  EXPECT_EQ(drawn, 0) << "no segment delivered at the group's end";
  EXPECT_EQ(h.remaining, 0);
}

// Elements each decoder refuses: -1 with the cursor on the element.
TEST(Decoders, RefusedElementsLeaveTheCursorOnThem) {
  OverlayPackedPoint p1{}, p2{}, p3{};
  uint16_t count = 0;
  uint8_t width = 0, drawn = 0;
  int16_t r = 0;
  OverlayLineOutput line_out{&p1, &p2, &p3, &count, &width};
  OverlayRectOutput rect_out{&p1, &p2, &drawn};
  OverlayCircleOutput circle_out{&p1, &r};
  struct Case {
    const char* name;
    Bytes bytes;
    int32_t at;  // where the cursor stays
    int32_t (*decode)(Held&, OverlayLineOutput*, OverlayRectOutput*, OverlayCircleOutput*);
  };
  // These lambdas capture nothing, so they convert to the plain function pointer in Case; sharing
  // its signature is why each takes all three output structs.
  auto by_line = [](Held& h, OverlayLineOutput* o, OverlayRectOutput*, OverlayCircleOutput*) {
    OverlayPrimitiveAttributes a = fresh();
    return fordline(&h.cursor, &h.remaining, &a, 1440, o, nullptr);
  };
  auto by_arc = [](Held& h, OverlayLineOutput*, OverlayRectOutput* o, OverlayCircleOutput*) {
    OverlayPrimitiveAttributes a = fresh();
    return fordarchatch(&h.cursor, &h.remaining, &a, 1440, o, nullptr);
  };
  auto by_circle = [](Held& h, OverlayLineOutput*, OverlayRectOutput*, OverlayCircleOutput* o) {
    OverlayPrimitiveAttributes a = fresh();
    return fordcircle(&h.cursor, &h.remaining, &a, 1440, o, nullptr);
  };
  Bytes image = w({0x415F, 0x0004, 4, 0, 0});  // identifier 4: an image, reported without a length
  Case cases[] = {
      {"image primitive where a line is wanted", cat({line_width(4), image}), 4, by_line},
      {"line primitive of identifier 5", w({0x4148, 0, 5, 0, 0}), 0, by_line},
      {"escape 20 in front of a line", cat({escape(20), line(0, 0, 9, 0, 2)}), 0, by_line},
      {"escape 11 in a rounded box", cat({escape9(5), escape(11)}), 10, by_arc},
      {"text in front of a circle", cat({w({0x4082, 0}), circle(0, 0, 5)}), 0, by_circle},
  };
  for (Case& c : cases) {
    Held h(c.bytes);
    EXPECT_EQ(c.decode(h, &line_out, &rect_out, &circle_out), -1) << c.name;
    // Elements accepted before the refused one stay consumed: the image case stops at 4, behind
    // the line width, and the escape 11 case at 10, behind escape 9.
    EXPECT_EQ(h.consumed(), c.at) << c.name;
  }
}

// Elements cut short of their layout, each the last bytes of its block:
// -1, and nothing read behind them.
TEST(Decoders, ShortElementsAreRefusedWithoutReadingPastThem) {
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"line primitive of 26 bytes", w({0x4158, 0, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
      {"rectangle of one corner", w({0x4164, 0, 0})},
      {"circle without radius", w({0x4184, 0, 0})},
      {"ellipse of two points", w({0x4228, 0, 0, 0, 0})},
      {"disjoint polyline of one point", w({0x4044, 0, 0})},
      {"line width without value", w({0x5060})},
      {"fill colour without index", w({0x52E0})},
      {"escape 9 without flags", cat({w({0x6024, 9, 0}), segment(0, 0, 5, 0)})},
  };
  OverlayPackedPoint p1{}, p2{}, p3{};
  uint16_t count = 0;
  int16_t r1 = 0, r2 = 0;
  uint8_t width = 0, drawn = 0, in_group = 0, group_end = 0;
  int32_t junction = 0, end_code = 0;
  OverlayLineOutput lo{&p1, &p2, &p3, &count, &width};
  OverlayRectOutput ro{&p1, &p2, &drawn};
  OverlayCircleOutput co{&p1, &r1};
  OverlayEllipseOutput eo{&p1, &r1, &r2};
  OverlaySegLineOutput so{&p1, &p2, &drawn, &junction, &end_code, &in_group, &group_end};
  for (const Case& c : cases) {
    // The low five bits of the big-endian header word carry the parameter length; masking them off
    // leaves the element kind, so 0x4158 becomes 0x4140.
    uint16_t figure = uint16_t((c.bytes[0] << 8 | c.bytes[1]) & 0xFFE0);
    Held h(c.bytes);
    OverlayPrimitiveAttributes a = fresh();
    int32_t result = 0;
    switch (figure) {
      case kElementDrawingPrimitive: result = fordline(&h.cursor, &h.remaining, &a, 1440, &lo, nullptr); break;
      case kElementCircle: result = fordcircle(&h.cursor, &h.remaining, &a, 1440, &co, nullptr); break;
      case kElementEllipse: result = fordellipse(&h.cursor, &h.remaining, &a, 1440, &eo, nullptr); break;
      case kElementDisjointPolyline: case kElementEscape:
        result = fordsegline(&h.cursor, &h.remaining, &a, 1440, &so, nullptr);
        break;
      // The width and colour attributes without a value land here along with the rectangle, since
      // fordrect also reads attributes in front of its figure.
      default: result = fordrect(&h.cursor, &h.remaining, &a, 1440, &ro, nullptr);
    }
    EXPECT_EQ(result, -1) << c.name;
  }
  // A resolution that gives no width divisor, and missing outputs.
  Held h(rect(0, 0, 1, 1));
  OverlayPrimitiveAttributes a = fresh();
  // -6 reports an unusable argument, as distinct from -1 for a refused element. The rectangle
  // itself is complete, so the resolution or the null output alone causes it.
  EXPECT_EQ(fordrect(&h.cursor, &h.remaining, &a, 0, &ro, nullptr), -6);
  EXPECT_EQ(fordrect(&h.cursor, &h.remaining, &a, 28800, &ro, nullptr), -6);
  EXPECT_EQ(fordrect(&h.cursor, &h.remaining, &a, 1440, nullptr, nullptr), -6);
}

TEST(Decoders, MemoryAndTextHelpers) {
  char text[40] = "abcdef";
  // Bytes 0 to 3 go to 2 to 5. A plain forward byte copy would reread what it had just written and
  // give "ababab", so overlap must be handled as memmove does.
  fomemcpy(text + 2, text, 4);  // overlapping
  EXPECT_STREQ(text, "ababcd");
  EXPECT_EQ(fostrlen(fostrcat(fostrcpy(text, "12"), "34")), 4u);
  EXPECT_LT(fomemcmp("a", "b", 1), 0);
  EXPECT_STREQ(foitoa(-1234, text, 10), "-1234");
  EXPECT_STREQ(foitoa(255, text, 16), "ff");
  // Radix 16 shows the 32 bits as an unsigned number, without a minus sign.
  EXPECT_STREQ(foitoa(-1, text, 16), "ffffffff");
  // INT32_MIN has no positive counterpart in 32 bits, so negating it as an int32_t would overflow.
  EXPECT_STREQ(foitoa(INT32_MIN, text, 10), "-2147483648");
  EXPECT_STREQ(foitoa(5, text, 1), "");
}

}  // namespace
