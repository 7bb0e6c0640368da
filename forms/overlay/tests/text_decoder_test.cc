// The text decoder: the attribute elements into the walk's record, TEXT and
// box text located and counted by code kind, positions with the origin, and
// refused elements read from the end of a heap block (the sanitizers see
// any read past it).
#include <gtest/gtest.h>

#include <cstring>

#include "forms/overlay/overlay.h"
#include "forms/overlay/tests/held_bytes.h"
#include "forms/overlay/tests/overlay_elements.h"

namespace {

using namespace overlay_elements;
using held_bytes::Held;

// context points into this object's own position, state and extents, so a copy would go on
// decoding into the original. Each test case builds a fresh one, because a walk leaves its
// attributes behind in element.
struct Decode {
  OverlayTextElement element{};
  OverlayDrawState state{};
  OverlayPackedPoint position{}, extent_start{}, extent_end{};
  OverlayTextContext context{};
  Decode(uint8_t code_mode = 3, uint16_t text_code = 3) {
    context = {&position, nullptr, state.fontList.names, 0, code_mode, 0, 0, text_code, &extent_start, &extent_end};
  }
  // Moves h's cursor and remaining count along, so a second call on the same h goes on after the
  // text the first one stopped at.
  int32_t run(Held& h, uint16_t resolution = 1440) {
    return fordcharacter(&h.cursor, &h.remaining, &element, resolution, &context, &state);
  }
  // The held bytes die on return and context.textStart then dangles; a test that looks at the text
  // pointer or at text() keeps its own Held and calls the other form.
  int32_t run(const Bytes& b, uint16_t resolution = 1440) {
    Held h(b);
    return run(h, resolution);
  }
  // The text bytes the decoder pointed at, as far as the element holds them.
  Bytes text() const { return Bytes(context.textStart, context.textStart + element.byteLength); }
};

TEST(TextDecoder, OrientationGivesDirectionAndSlant) {
  // (ux, uy) is the up vector and (bx, by) the base vector. The base vector picks the direction:
  // right 0, left 1, (0, 1) 2, (0, -1) 3. The slant comes out in steps: up (1000, 3000) is about
  // 71.6 degrees from the base and gives 75, while (1000, 4000), about 76.0, already gives 90.
  struct Case {
    int ux, uy, bx, by;
    uint8_t direction;
    uint16_t angle;
  } cases[] = {
      {0, 1, 1, 0, 0, 90},          {-1, 0, 0, 1, 2, 90},      {0, -1, -1, 0, 1, 90},     {1, 0, 0, -1, 3, 90},
      {1000, 1000, 1000, 0, 0, 45}, {1000, 1732, 1000, 0, 0, 60}, {1000, 3000, 1000, 0, 0, 75},
      {0, 1000, 1000, 0, 0, 90},    {1000, 4000, 1000, 0, 0, 90}, {-1000, -1000, -1000, 0, 1, 45},
      {-1000, 1000, 0, 1000, 2, 45}, {1000, -1000, 0, -1000, 3, 45}, {1000, 0, 0, 1000, 2, 90},
      {5, 5, 3, 4, 7, 7},  // any other base vector changes neither field
  };
  for (const Case& c : cases) {
    Decode d;
    // 7 is neither a direction nor a slant the decoder gives in these cases, so the last case can
    // tell a field left alone from one written with 0.
    d.element.direction = 7;
    d.element.slantAngle = 7;
    // The one-byte text is needed because the walk succeeds on reaching a text; attributes alone
    // end in -1.
    ASSERT_EQ(d.run(cat({orientation(c.ux, c.uy, c.bx, c.by), text(0, 0, {0x41})})), 0);
    EXPECT_EQ(d.element.direction, c.direction) << c.ux << "," << c.uy << " " << c.bx << "," << c.by;
    EXPECT_EQ(d.element.slantAngle, c.angle) << c.ux << "," << c.uy << " " << c.bx << "," << c.by;
  }
}

TEST(TextDecoder, ExpansionSpacingAndPlainAttributes) {
  // Both inputs are 16.16 fixed point and come out in percent. 0x00018000 is 1.5, so 150.
  // 0x0000553F is 21823 / 65536, or 33.3 percent, and must come out as 34, not 33; a spacing of -1
  // / 65536 must come out as 0, not -1.
  struct Case {
    uint32_t expansion;
    int32_t spacing;
    uint16_t percent;
    int16_t spacing_percent;
  } cases[] = {{0x00018000, 0x00008000, 150, 50}, {0x0000553F, -0x00018000, 34, -150}, {0x00010000, -1, 100, 0}};
  for (const Case& c : cases) {
    Decode d;
    ASSERT_EQ(d.run(cat({expansion(c.expansion), spacing(c.spacing), text(0, 0, {0x41})})), 0);
    EXPECT_EQ(d.element.expansion, c.percent) << std::hex << c.expansion;
    EXPECT_EQ(d.element.spacing, c.spacing_percent) << std::hex << c.spacing;
  }
  Decode d;
  // The path element is written as raw words: its parameter 0x0103 has to arrive as 3, the low
  // byte alone.
  ASSERT_EQ(d.run(cat({text_colour(2), char_height(1050), w({0x5222, 0x0103}), alignment(4, 1),
                       text_extent(100, 200, 900, 200), text_attributes(0x902), text(0, 0, {0x41})})),
            0);
  EXPECT_EQ(d.element.colourIndex, 2);
  EXPECT_EQ(d.element.heightValue, 1050);
  EXPECT_EQ(d.element.textPath, 3);
  EXPECT_EQ(d.element.alignMode, 4);
  EXPECT_EQ(d.element.extentAxis, 1);
  EXPECT_EQ(d.element.attributes, 0x902);
  // Points come out one above the element's coordinates, so 100, 200 is held as 101, 201 and 900
  // as 901.
  EXPECT_EQ(d.extent_start.x, 101);
  EXPECT_EQ(d.extent_start.y, 201);
  EXPECT_EQ(d.extent_end.x, 901);
}

TEST(TextDecoder, CountsByCodeKind) {
  // In kind 4, char_sets is 4 plus 1 when a byte below 0x80 occurs and plus 2 when one from 0x80
  // occurs: 0x82 0xA0 0xB1 gives 4 + 2 = 6 and counts 2, a pair and a single byte. Text code 2
  // counts bytes, and 7 leaves the kind and the count at 0.
  struct Case {
    uint8_t code_mode;
    uint16_t text_code;
    Bytes bytes;
    uint8_t code_kind, char_sets, font_class;
    uint16_t count;
    size_t text_offset;  // where the text starts within `bytes`
  } cases[] = {
      {3, 3, {0x41, 0x82, 0xA0, 0x42}, 4, 7, 0, 3, 0},
      {3, 3, {0x82, 0xA0, 0xB1}, 4, 6, 0, 2, 0},  // half-width kana is a byte from 0x80
      {3, 3, {0x41, 0x42}, 4, 5, 0, 2, 0},
      {3, 2, {0x41, 0x82, 0xA0}, 2, 1, 0, 3, 0},
      {3, 7, {0x41}, 0, 0, 0, 0, 0},
      {1, 3, {0x28, 0x30, 0xF7, 0xA1, 0xA2, 0xA3, 0xA4, 0x29}, 1, 2, 2, 4, 3},
      {0, 3, {0x29, 0xA1, 0xA2, 0x30, 0x41}, 1, 2, 0, 2, 1},
      {0, 3, {0xA1, 0xA2, 0xA3}, 1, 2, 0, 3, 0},  // an odd last byte is counted to the end only
      {0, 3, {0x28, 0x30}, 1, 2, 0, 0, 1},         // a shift byte at the very end
  };
  for (const Case& c : cases) {
    Decode d(c.code_mode, c.text_code);
    Held h(text(0, 0, c.bytes));
    ASSERT_EQ(d.run(h), 0);
    EXPECT_EQ(h.remaining, 0);
    EXPECT_EQ(d.element.codeKind, c.code_kind) << int(c.code_mode) << " " << c.text_code;
    EXPECT_EQ(d.element.charSets, c.char_sets) << int(c.code_mode) << " " << c.text_code;
    EXPECT_EQ(d.element.fontClass, c.font_class);
    EXPECT_EQ(d.element.charCount, c.count) << int(c.code_mode) << " " << c.text_code;
    // The length is that of the whole text, also where leading shift bytes are passed over: the
    // case whose text starts 3 bytes in still has 8.
    EXPECT_EQ(d.element.byteLength, c.bytes.size());
    // 12 bytes of TEXT header come before the text.
    EXPECT_EQ(d.context.textStart, h.data.get() + 12 + c.text_offset);
    EXPECT_EQ(d.element.boxText, 0);
  }
}

TEST(TextDecoder, PositionsOfBothFormsWithTheOrigin) {
  // TEXT 300 stays 300 and becomes 301; box text 1440 at 240 dpi becomes 240 and then 241. The
  // origin is in device dots and is scaled by 1440 / 240 = 6 in both forms, so 10, 20 adds 60,
  // 120.
  struct Case {
    Bytes element;
    uint16_t resolution;
    int16_t origin_x, origin_y;
    int16_t x, y;
    size_t text_at;
  } cases[] = {
      {text(0, 0, {0x41}), 1440, 0, 0, 1, 1, 12},
      {text(0, 0, {0x41}, true), 1440, 0, 0, 1, 1, 10},
      {text(300, 500, {0x41}), 240, 10, 20, 301 + 60, 501 + 120, 12},  // TEXT stays in 1/1440 inch
      {box_text(1440, 720, 480, 960, {0x41}), 240, 10, 20, 241 + 60, 121 + 120, 22},
  };
  for (const Case& c : cases) {
    Decode d;
    d.state.originPoint[0] = c.origin_x;
    d.state.originPoint[1] = c.origin_y;
    Held h(c.element);
    ASSERT_EQ(d.run(h, c.resolution), 0);
    EXPECT_EQ(d.position.x, c.x) << c.resolution;
    EXPECT_EQ(d.position.y, c.y) << c.resolution;
    EXPECT_EQ(d.context.textStart, h.data.get() + c.text_at);
    // 1440 dpi gives 10 and a half of 5; 240 dpi gives 60 and 30.
    EXPECT_EQ(d.context.unitDivisor, 14400 / c.resolution);
    EXPECT_EQ(d.context.halfDivisor, (14400 / c.resolution + 1) / 2);
  }
  Decode d;
  // The third argument is the height and the fourth the width: at 240 dpi 480 * 6 = 2880 and 960 *
  // 6 = 5760.
  Held box(box_text(0, 0, 480, 960, {0x82, 0xA0, 0x41}));
  ASSERT_EQ(d.run(box, 240), 0);
  EXPECT_EQ(d.element.boxText, 1);
  EXPECT_EQ(d.element.boxHeight, 2880);
  EXPECT_EQ(d.element.boxWidth, 5760);
  EXPECT_EQ(d.element.charCount, 2);
  EXPECT_EQ(d.text(), (Bytes{0x82, 0xA0, 0x41}));
}

TEST(TextDecoder, FontClassFromTheFontList) {
  const uint8_t gothic[] = {0xE8, 0xD1, 0xC1, 0xC1, 0xC1, 0xC1, 0xD3, 0xC1};
  // Font indexes count from 1, and 0 means no font. With code mode 3 the class comes from the name
  // in the list, so index 2 finds the second entry; code mode 2 and an explicit font selection
  // give 4 without regard to the name.
  struct Case {
    uint8_t code_mode;
    Bytes attributes;
    uint8_t font_class;
    uint16_t index1, index2;
  } cases[] = {
      {3, text_font_index(2), 2, 2, 2},   {3, text_font_index(1), 0, 1, 1},
      {3, text_font_index(0), 0, 0, 0},   {3, text_font_index(3), 0, 3, 3},  // beyond the count: no entry read
      {2, text_font_index(1), 4, 1, 1},   {3, font_selection(1, 5), 4, 0, 5},
      {3, font_selection(0, 6), 4, 6, 0}, {0, text_font_index(2), 0, 2, 2},  // shift form TEXT resets it
  };
  for (const Case& c : cases) {
    Decode d(c.code_mode, 3);
    d.state.fontList.count = 2;
    // Names lie 8 bytes apart, so the entry for index 2 starts at names + 8.
    d.context.fontNameLength = 8;
    std::memset(d.state.fontList.names, 0x40, 8);
    std::memcpy(d.state.fontList.names + 8, gothic, 8);
    ASSERT_EQ(d.run(cat({c.attributes, text(0, 0, {0xA1, 0xA2})})), 0);
    EXPECT_EQ(d.element.fontClass, c.font_class);
    EXPECT_EQ(d.element.fontIndex1, c.index1);
    EXPECT_EQ(d.element.fontIndex2, c.index2);
  }
}

TEST(TextDecoder, BoxLayoutAndCarriedAttributes) {
  // Any nonzero vertical value becomes 1, the flags keep their low two bits (0xFF gives 3), and a
  // placement other than 0 or 1, negative ones included, becomes 2.
  struct Case {
    int vertical, flags, placement;
    uint8_t vertical_box;
    uint16_t box_flags;
    int16_t line_placement;
  } cases[] = {{0, 1, 0, 0, 1, 0}, {5, 2, 1, 1, 2, 1}, {1, 0xFF, -3, 1, 3, 2}, {0, 0, 7, 0, 0, 2}};
  for (const Case& c : cases) {
    Decode d;
    BoxLayout l{c.vertical, c.flags, 10, 20, 30, 40, 500, c.placement};
    ASSERT_EQ(d.run(cat({box_layout(l), box_text(0, 0, 100, 100, {0x41})})), 0);
    EXPECT_EQ(d.element.verticalBox, c.vertical_box);
    EXPECT_EQ(d.element.boxFlags, c.box_flags);
    EXPECT_EQ(d.element.linePlacement, c.line_placement);
    EXPECT_EQ(d.element.marginTop, 10);
    EXPECT_EQ(d.element.marginBottom, 20);
    EXPECT_EQ(d.element.marginRight, 30);
    EXPECT_EQ(d.element.marginLeft, 40);
    EXPECT_EQ(d.element.linePitch, 500);
  }
  // Two texts in one walk: the second keeps the first's attributes and the
  // extent, segment markers and accepted escapes pass.
  Decode d;
  Held h(cat({char_height(400), text_extent(0, 0, 50, 0), text(0, 0, {0x41}), w({0xF004, 0}), escape(29),
              escape(74), text(10, 10, {0x42, 0x43})}));
  // The first call stops behind the first text; the second must get past the marker and both
  // escapes to reach the next one.
  ASSERT_EQ(d.run(h), 0);
  ASSERT_EQ(d.run(h), 0);
  EXPECT_EQ(h.remaining, 0);
  EXPECT_EQ(d.element.heightValue, 400);
  EXPECT_EQ(d.extent_end.x, 51);
  EXPECT_EQ(d.element.charCount, 2);
  EXPECT_EQ(d.position.x, 11);
}

TEST(TextDecoder, RefusesWhatItCannotHold) {
  Bytes long_text = text(0, 0, {0x41, 0x42, 0x43});
  // Byte 11 is the low byte of the big-endian text length, here raised from 3 to 4.
  long_text[11] = 4;  // the text claims a byte more than the element holds
  Bytes long_box = box_text(0, 0, 1, 1, {0x41});
  long_box[19] = 2;
  // consumed shows where the walk stopped: elements before the refused one are passed, the refused
  // one is not. A 4-byte height before a bad text therefore gives 4.
  struct Case {
    const char* what;
    Bytes bytes;
    int32_t result;
    int32_t consumed;
  } cases[] = {
      {"text past its element", cat({char_height(10), long_text}), -1, 4},
      {"box text past its element", long_box, -1, 0},
      {"short TEXT", w({0x4084, 0, 0}), -1, 0},
      {"short orientation", w({0x5204, 0, 1}), -1, 0},
      {"short box layout", w({0x550E, 0, 0, 0, 0, 0, 0, 0}), -1, 0},
      {"escape 11", cat({escape(11), text(0, 0, {0x41})}), -1, 0},
      {"a figure", cat({rect(0, 0, 1, 1), text(0, 0, {0x41})}), -1, 0},
      {"a line attribute", cat({line_width(3), text(0, 0, {0x41})}), -1, 0},
      {"no text before the end", char_height(10), -1, 4},
  };
  for (const Case& c : cases) {
    Decode d;
    Held h(c.bytes);
    EXPECT_EQ(d.run(h), c.result) << c.what;
    EXPECT_EQ(h.consumed(), c.consumed) << c.what;
  }
  Decode d;
  Held h(text(0, 0, {0x41}));
  EXPECT_EQ(d.run(h, 0), kOverlayBadArgument);
  // 14400 / 14401 is 0 in whole numbers, which would leave a unit divisor of 0.
  EXPECT_EQ(d.run(h, 14401), kOverlayBadArgument);
  EXPECT_EQ(fordcharacter(&h.cursor, &h.remaining, nullptr, 1440, &d.context, &d.state), kOverlayBadArgument);
  d.context.position = nullptr;
  EXPECT_EQ(d.run(h), kOverlayBadArgument);
  // One h serves all the refused calls, so this shows that none of them moved the cursor.
  EXPECT_EQ(h.consumed(), 0);
}

TEST(TextDecoder, ShiftJisCharacterLengths) {
  // The cases sit on both sides of each edge of the lead byte ranges 0x81 to 0x9F and 0xE0 to
  // 0xFC.
  struct Case {
    uint8_t lead;
    int32_t length;
  } cases[] = {{0x00, 1}, {0x80, 1}, {0x81, 2}, {0x9F, 2}, {0xA0, 1}, {0xDF, 1}, {0xE0, 2}, {0xFC, 2}, {0xFD, 1}};
  for (const Case& c : cases) EXPECT_EQ(foclen_sjis(c.lead), c.length) << std::hex << int(c.lead);
}

}  // namespace
