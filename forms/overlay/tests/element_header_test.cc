// Element headers, the kind of the next drawable element, the line
// identification scan and the resolution codes.
#include <gtest/gtest.h>

#include "forms/overlay/overlay.h"
#include "forms/overlay/tests/overlay_fixture.h"

namespace {

using namespace overlay_fixture;

// Class and length start at 0xFFFF and -1, so a row that expects class 0xFFFF shows that
// foreadclassid left the class unwritten.
TEST(ElementHeaderTest, LengthsOfShortLongAndMarkerElements) {
  struct Case {
    const char* what;
    Bytes bytes;
    int32_t result;
    uint16_t class_id;
    int32_t length;
  };
  // Two partitions: 0x8010 is 16 bytes with the high bit saying another follows, 0x0008 is the
  // last, of 8. The length counts the headers too: 2 + 2 + 16 + 2 + 8 = 30.
  Bytes long_form = words({0x415F, 0x8010});
  long_form.resize(2 + 2 + 16, 0);
  append16(long_form, 0x0008);
  long_form.resize(30, 0);
  // In the short form the low five bits hold the data length, so 0x4168 gives 8 + 2 = 10 bytes,
  // reported even when the data ends first. All five bits set, as in 0x415F, mark the long form.
  Case cases[] = {
      {"long form of two partitions", long_form, 0, 0x4140, 30},
      {"short form", rectangle(), 0, 0x4160, 10},
      {"segment marker", words({0xF004, 12}), kOverlaySegmentMarker, 0xFFFF, 4},
      {"drawing primitive 18 walks itself", words({0x415F, 0x8000, 18}), 0, 0x4140, 0},
      {"short form past the data", words({0x4168, 0}), kOverlayPastData, 0x4160, 10},
      {"partition past the data", words({0x415F, 0x8010, 0}), kOverlayPastData, 0x4140, -1},
      {"one byte", Bytes{0x41}, kOverlayPastData, 0xFFFF, -1},
  };
  for (const Case& c : cases) {
    uint16_t class_id = 0xFFFF;
    int32_t length = -1;
    EXPECT_EQ(foreadclassid(c.bytes.data(), static_cast<int32_t>(c.bytes.size()), &class_id, &length), c.result)
        << c.what;
    EXPECT_EQ(class_id, c.class_id) << c.what;
    // A length of -1 in the table means the length is not checked.
    if (c.length >= 0) {
      EXPECT_EQ(length, c.length) << c.what;
    }
  }
}

TEST(ElementHeaderTest, KindOfTheNextDrawableElement) {
  Bytes line_width = words({0x5062, 3});  // an attribute in front is passed over
  // Identifier 9 is in the second word and the figure type in the last, at byte 8. The lambda
  // patches a copy, so the rows do not affect each other.
  Bytes escape9 = words({0x6028, 9, 0, 0, 0});
  auto figure = [&](uint16_t type) {
    Bytes e = escape9;
    put16(e, 8, type);
    return concat({line_width, e});
  };
  struct Case {
    Bytes stream;
    int32_t kind;
  };
  // Types 2 and 0x13 share one kind; type 7 is passed over and the rectangle behind it decides.
  // Data that runs out, or a segment marker in front, gives a result code in place of a kind.
  Case cases[] = {
      {end_picture(), kKindEndPicture},
      {concat({line_width, words({0x415F, 0x0004, 12, 0})}), kKindLine},
      {words({0x4186, 0, 0, 5}), kKindCircle},
      {concat({line_width, rectangle()}), kKindRectangle},
      {figure(2), kKindRuledFigure},
      {figure(0x13), kKindRuledFigure},
      {figure(4), kKindRuledFigure4},
      {figure(5), kKindRoundedHatchedBox},
      {concat({figure(7), rectangle()}), kKindRectangle},
      {words({0x4084, 0, 0}), kKindText},
      {words({0x422C, 0, 0, 0, 0, 0, 0}), kKindEllipse},
      {words({0x415F, 0x8000, 4}), kKindDotImage},
      {words({0x415F, 0x0004, 5, 0}), kKindDotImage},
      {words({0x4048, 0, 0, 1, 1}), kKindDisjointPolyline},
      {words({0x415F, 0x8000, 18}), kKindBitmapImage},
      {words({0x4282, 0}), kKindBoxText},
      {concat({words({0x415F, 0x0004, 7, 0}), end_picture()}), kKindEndPicture},
      {line_width, kOverlayPastData},
      {concat({words({0xF004, 0}), rectangle()}), kOverlaySegmentMarker},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(foreadkindget(c.stream.data(), static_cast<int32_t>(c.stream.size())), c.kind) << c.kind;
  }
}

TEST(ElementHeaderTest, LineIdentificationScanStopsAtTheEndOfTheData) {
  Bytes skipped = words({0x415F, 0x8002, 0, 0x0002, 0});  // a long form skipped whole
  struct Case {
    Bytes stream;
    int32_t result;
  };
  // A 0x4048 element gives 1 and a primitive of identifier 12 gives 0; -1 means the walk ended
  // without either.
  Case cases[] = {
      {concat({skipped, words({0x4048, 0, 0, 1, 1})}), 1},
      {concat({skipped, words({0x415F, 0x0004, 12, 0})}), 0},
      {concat({words({0xF004, 0}), words({0x6022, 19})}), -1},
      {concat({skipped, rectangle()}), -1},
      {words({0x4168, 0}), -1},
      {concat({skipped, words({0x00A0}), words({0x4048, 0, 0, 1, 1})}), -1},  // END PICTURE ends the walk
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fogetlineid_within(c.stream.data(), static_cast<int32_t>(c.stream.size())), c.result);
    // Without a length the walk ends at END PICTURE or at the zeroes behind
    // the data.
    Bytes ended = concat({c.stream, words({0, 0, 0, 0, 0, 0, 0, 0})});
    // The 0x4168 row claims 10 bytes and holds 4, so stepping over it lands 6 bytes into the 16
    // zeroes and leaves 10 to stop at.
    EXPECT_EQ(fogetlineid(ended.data()), c.result);
  }
}

TEST(ElementHeaderTest, ResolutionOfEbcdicOverlays) {
  // One header serves all rows; each overwrites just the four code bytes at 214 to 217.
  Bytes header(256, 0);
  struct Case {
    uint8_t code[4];
    int16_t code_type;
    int16_t dpi;
  };
  // The same four bytes give 400, 0, 0 and -1 for code types 1 to 4, so the result depends on the
  // type as well as the code.
  Case cases[] = {
      {{0xD7, 0xF1, 0xF6, 0xF0}, 1, 160}, {{0xD7, 0xF2, 0xF4, 0xF0}, 1, 240}, {{0xD7, 0xF4, 0xF0, 0xF0}, 1, 400},
      {{0xD7, 0xF3, 0xF0, 0xF0}, 1, -1},  {{0xD7, 0xF4, 0xF0, 0xF0}, 2, 0},   {{0xD7, 0xF4, 0xF0, 0xF0}, 3, 0},
      {{0xD7, 0xF4, 0xF0, 0xF0}, 4, -1},
  };
  for (const Case& c : cases) {
    std::copy(c.code, c.code + 4, header.begin() + 214);
    EXPECT_EQ(pcom_foprint_getdpi(header.data(), c.code_type), c.dpi);
  }
  EXPECT_EQ(pcom_foprint_getdpi(nullptr, 1), kOverlayBadArgument);
}

}  // namespace
