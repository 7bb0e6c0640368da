// The image decoders: fordbmpimg on joined bitmap elements (the DIB's size
// from its header, the other types' from the reader's total) and fordimg's
// positions and printer sizes.
#include <gtest/gtest.h>

#include <cstdint>

#include "forms/overlay/overlay.h"
#include "forms/overlay/tests/image_elements.h"

namespace {

using namespace image_elements;

// A bitmap information header: width, height, bits, compression, image
// size, colours used.
Bytes dib_header(int32_t width, int32_t height, uint16_t bits, uint32_t compression = 0, uint32_t size_image = 0,
                 uint32_t used = 0) {
  Bytes b(40, 0);
  // Writes the low n bytes of v, lowest first, as a DIB stores them. A negative height goes in as
  // two's complement: -20 becomes EC FF FF FF.
  auto put = [&](size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
  };
  put(0, 40, 4);
  put(4, uint32_t(width), 4);
  put(8, uint32_t(height), 4);
  put(12, 1, 2);
  put(14, bits, 2);
  put(16, compression, 4);
  put(20, size_image, 4);
  put(32, used, 4);
  return b;
}

// A joined bitmap element as the reader leaves it, then a line width.
Bytes joined(const Bytes& dib, const BitmapFields& f = {}) { return cat({bitmap(100, 200, 300, 400, dib, f), line_width(5)}); }

struct Decoded {
  int32_t result;
  OverlayImageInfo info;
  OverlayPackedPoint first, second;
  ptrdiff_t consumed;
};
// Runs fordbmpimg once on a fresh state. The caller can preset the info through start, to see
// which bits the decoder keeps and which it replaces.
Decoded decode(const Bytes& bytes, OverlayImageInfo start = {}) {
  OverlayDrawState state{};
  Decoded d{0, start, {}, {}, 0};
  const uint8_t* cursor = bytes.data();
  int32_t remaining = int32_t(bytes.size());
  OverlayBitmapOutput out{&d.first, &d.second};
  d.result = fordbmpimg(&cursor, &remaining, &d.info, 1440, &out, &state);
  d.consumed = cursor - bytes.data();
  // The cursor and the remaining count must move together, and this is checked for refused input
  // too.
  EXPECT_EQ(remaining, int32_t(bytes.size()) - d.consumed);
  return d;
}

TEST(ImageDecoders, BitmapSizesComeFromTheDib) {
  struct Case {
    const char* what;
    Bytes dib;
    int32_t image_bytes;
    // The 40 header bytes plus the colours or masks: 40 + 2 * 4 = 48 for one bit, 40 + 3 * 4 = 52
    // for three colours used. Rows are padded to four bytes, so 10 one-bit pixels take 4 bytes and
    // 20 rows take 80.
    int32_t bits_at;           // from the header's start
  } cases[] = {
      {"1 bit, top-down, no image size", cat({dib_header(10, -20, 1), Bytes(8 + 80, 0)}), 80, 48},
      {"24 bits, no colours", cat({dib_header(3, 2, 24, 0, 24), Bytes(24, 0)}), 24, 40},
      {"8 bits, 3 colours used", cat({dib_header(4, 1, 8, 0, 0, 3), Bytes(12 + 4, 0)}), 4, 52},
      {"16 bits, bit fields", cat({dib_header(2, 2, 16, 3), Bytes(12 + 8, 0)}), 8, 52},
      {"32 bits, plain", cat({dib_header(1, 1, 32), Bytes(4, 0)}), 4, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bytes = joined(c.dib);
    Decoded d = decode(bytes);
    ASSERT_EQ(d.result, 0);
    EXPECT_EQ(d.info.imageBytes, c.image_bytes);
    // 36 is the 4-byte element header and 32 bytes of fields in front of the DIB. The first row
    // ends at 36 + 48 + 80 = 164, where the line width begins.
    EXPECT_EQ(d.consumed, 36 + c.bits_at + c.image_bytes);
    // The info points into the caller's bytes and holds no copy, so the buffer must outlive it.
    EXPECT_EQ(d.info.bitmapInfo, bytes.data() + 36);
    // At resolution 1440 the overlay units keep their scale and positions count from 1, so 100
    // becomes 101.
    EXPECT_EQ(d.first.x, 101);
    EXPECT_EQ(d.first.y, 201);
    EXPECT_EQ(d.second.x, 301);
    EXPECT_EQ(d.second.y, 401);
  }
}

TEST(ImageDecoders, BitmapFieldsOfTheTypes) {
  BitmapFields f;
  f.option = 0x5A;
  f.placement = 2;
  f.format = 0x1234;
  f.data1 = 0x5678;
  f.data2 = 0x01020304;
  f.data3 = 0x05060708;
  OverlayImageInfo start{};
  // Just the low half of this word is replaced, so the preset 0xABCD must survive next to data1.
  start.dataWord1 = int32_t(0xABCD0000u);
  start.imageFlags = int32_t(0xFF000000u);  // cleared
  // Escape 8 in front sets the printer colour, kept by the DIB's flags.
  Bytes dib = cat({dib_header(1, 1, 24), Bytes(4, 0)});
  Decoded d = decode(cat({colour_escape(8, 3), joined(dib, f)}), start);
  ASSERT_EQ(d.result, 0);
  // The high half is the format field, the low half the type number: 0xF0 gives 1, and 0xF2
  // further down gives 3.
  EXPECT_EQ(uint32_t(d.info.formatWord), 0x12340001u);
  EXPECT_EQ(uint32_t(d.info.dataWord1), 0xABCD5678u);
  EXPECT_EQ(d.info.dataWord2, 0x01020304);
  EXPECT_EQ(d.info.dataWord3, 0x05060708);
  // The option byte fills the low bits, the printer colour starts at bit 8, and placement 2 shows
  // as bit 17. The preset top byte must be gone.
  EXPECT_EQ(d.info.imageFlags, 0x5A | foprintcolor(3, nullptr) << 8 | 1 << 17);

  // Type 3: the reader's total of 1,032 bytes is 1,000 of data.
  Bytes element = bitmap(100, 200, 300, 400, Bytes(1000, 7), {0xF2});
  // The total replaces data2 at element bytes 24 to 27, lowest byte first. It counts the 32 bytes
  // of fields but not the 4-byte header: 1032 - 32 = 1000 of data, and 1032 + 4 = 1036 consumed.
  for (int i = 0; i < 4; ++i) element[24 + size_t(i)] = uint8_t(1032 >> (8 * i));
  Decoded t = decode(cat({element, line_width(5)}), start);
  ASSERT_EQ(t.result, 0);
  EXPECT_EQ(t.info.formatWord, 3);
  EXPECT_EQ(t.info.imageBytes, 1000);
  EXPECT_EQ(t.consumed, 1036);
  EXPECT_EQ(uint32_t(t.info.dataWord1), 0xABCD0000u);
  // For this type the field held the total, which must not come out as a data word.
  EXPECT_EQ(t.info.dataWord2, 0);
  EXPECT_EQ(t.info.imageFlags, 0);
}

TEST(ImageDecoders, BitmapsRefused) {
  Bytes good = cat({dib_header(2, 2, 24), Bytes(16, 0)});
  Bytes short_total = bitmap(0, 0, 10, 10, Bytes(8, 0), {0xF3});  // total 40 stored below
  // One less than the 32 bytes of fields that the total has to cover.
  short_total[24] = 31;
  BitmapFields placement3;
  placement3.placement = 3;
  // Rows that run out of data use bitmap() without the line width of joined(), whose bytes could
  // otherwise pass for the missing ones. The colour count 0x40000000 times 4 is 2^32, which wraps
  // to 0 in 32 bits, so it must be refused before such a product is relied on.
  struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"type byte 0xF6", joined(good, {0xF6})},
      {"byte 33 of 3", joined(good, placement3)},
      {"escape 12 in front", cat({escape(12), joined(good)})},
      {"a line primitive first", cat({line(0, 0, 10, 10, 1), joined(good)})},
      {"bit count 2", joined(cat({dib_header(2, 2, 2), Bytes(16, 0)}))},
      {"rows past the bytes left", bitmap(0, 0, 10, 10, cat({dib_header(2, 2, 24), Bytes(15, 0)}))},
      {"image size past the bytes left", bitmap(0, 0, 10, 10, cat({dib_header(2, 2, 24, 0, 4000), Bytes(16, 0)}))},
      {"colours past the bytes left", bitmap(0, 0, 10, 10, cat({dib_header(2, 2, 8, 0, 0, 0x40000000), Bytes(16, 0)}))},
      {"header cut short", bitmap(0, 0, 10, 10, Bytes(20, 0))},
      {"total below its fields", short_total},
      {"total past the bytes left", [] {
         Bytes e = bitmap(0, 0, 10, 10, Bytes(8, 0), {0xF3});
         // Third byte of the total, so it reads 65536, far more than the element holds.
         e[26] = 1;
         return e;
       }()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decode(c.bytes).result, kOverlayPastData) << c.what;
  }
  // Null arguments.
  Bytes bytes = joined(good);
  const uint8_t* cursor = bytes.data();
  int32_t remaining = int32_t(bytes.size());
  OverlayImageInfo info{};
  OverlayPackedPoint a{}, b{};
  OverlayBitmapOutput out{&a, &b}, half{&a, nullptr};
  OverlayDrawState state{};
  // Each call has one null pointer among otherwise usable arguments, the third one inside the
  // output struct.
  EXPECT_EQ(fordbmpimg(nullptr, &remaining, &info, 1440, &out, &state), kOverlayPastData);
  EXPECT_EQ(fordbmpimg(&cursor, &remaining, nullptr, 1440, &out, &state), kOverlayPastData);
  EXPECT_EQ(fordbmpimg(&cursor, &remaining, &info, 1440, &half, &state), kOverlayPastData);
  EXPECT_EQ(fordbmpimg(&cursor, &remaining, &info, 1440, &out, nullptr), kOverlayPastData);
}

struct DotImage {
  int32_t result;
  OverlayPackedPoint position;
  const uint8_t* element;
  uint16_t bytes, width;
  const uint8_t* cursor;
};
DotImage dot_image(const Bytes& bytes, uint16_t resolution = 240) {
  // Both sizes start at 0xEEEE, so a size of 0 in a test means that the decoder wrote it.
  DotImage d{0, {}, nullptr, 0xEEEE, 0xEEEE, nullptr};
  d.cursor = bytes.data();
  int32_t remaining = int32_t(bytes.size());
  OverlayDotImageOutput out{&d.position, &d.element, &d.bytes, &d.width, 0};
  // The null state is accepted here, while fordbmpimg refuses one.
  d.result = fordimg(&d.cursor, &remaining, resolution, &out, nullptr);
  return d;
}

// The two 0xC4 rows differ only in the image's dots and give widths 7 and 5, so the printer size
// depends on the dots as well as the code. The byte count is the width, or twice it for 0xC1, 0xC3
// and 0xD0.
TEST(ImageDecoders, DotImageSizesAtThePrinter) {
  struct Case {
    uint8_t code;
    int w, h;
    uint16_t width, bytes;
  } cases[] = {
      {0xB3, 7, 10, 4, 4},      {0xB1, 7, 7, 4, 4},     {0xC0, 7, 3, 11, 11},  {0xC1, 7, 9, 7, 14},
      {0xF3, 7, 8, 7, 7},       {0xC2, 7, 1, 10, 10},   {0xC3, 7, 7, 9, 18},   {0xF1, 5, 5, 6, 6},
      {0xC4, 9, 9, 7, 7},       {0xC4, 7, 1, 5, 5},     {0xD0, 7, 3, 21, 42},  {0xD1, 7, 4, 14, 14},
  };
  for (const Case& c : cases) {
    Bytes image = raster(100, 50, 40, 300, c.w, c.h, {});
    // The code follows the form byte at 22; the dot width and height come after it, at 24 to 27.
    // The raster carries no dots, since the sizes come from the fields alone.
    image[23] = c.code;
    Bytes bytes = cat({colour_escape(8, 1), line_width(5), image});
    DotImage d = dot_image(bytes);
    SCOPED_TRACE(int(c.code));
    ASSERT_EQ(d.result, 0);
    EXPECT_EQ(d.width, c.width);
    EXPECT_EQ(d.bytes, c.bytes);
    // The cursor stays on the image; the position is the corners' least.
    size_t image_at = bytes.size() - image.size();
    EXPECT_EQ(d.cursor, bytes.data() + image_at);
    EXPECT_EQ(d.element, bytes.data() + image_at);
    // The least x comes from the second corner and the least y from the first. The division drops
    // the fraction: 9600 / 1440 is 6, plus 1 gives 7, and y is 8 + 1 = 9.
    EXPECT_EQ(d.position.x, 40 * 240 / 1440 + 1);
    EXPECT_EQ(d.position.y, 50 * 240 / 1440 + 1);
  }
}

TEST(ImageDecoders, DotImageForms) {
  // The short form: the fields two bytes nearer the header.
  Bytes long_image = raster(100, 50, 40, 300, 7, 10, {}, {4, 0xF9, 0xB3});
  // The low five bits hold 26, so the element is 28 bytes long. The header word and the 24 bytes
  // of fields make 26, and the resize supplies the last two.
  Bytes short_image = cat({w({uint16_t(0x4140 | 26)}), Bytes(long_image.begin() + 4, long_image.end())});
  short_image.resize(28, 0);
  DotImage s = dot_image(short_image);
  ASSERT_EQ(s.result, 0);
  EXPECT_EQ(s.width, 4);
  EXPECT_EQ(s.bytes, 4);
  // Another form than 0xF9: nothing sized, the element given.
  DotImage other = dot_image(raster(100, 50, 40, 300, 7, 10, {}, {4, 0xF8, 0xB3}));
  ASSERT_EQ(other.result, 0);
  EXPECT_EQ(other.width, 0);
  EXPECT_EQ(other.bytes, 0);
  EXPECT_EQ(other.position.x, 0);
  EXPECT_NE(other.element, nullptr);
  // Refused: an unknown code, a bitmap, another escape, a cut element.
  Bytes cut = long_image;
  cut[3] = 20;  // the first partition ends before the sizes
  // The 4-byte header and 20 bytes of data keep the form and code at 22 and 23 but lose the width
  // and height.
  cut.resize(24);
  for (const Bytes& bad : {raster(0, 0, 1, 1, 7, 7, {}, {4, 0xF9, 0xB2}), bitmap(0, 0, 1, 1, Bytes(40, 0)),
                           cat({escape(12), long_image}), cut}) {
    EXPECT_EQ(dot_image(bad).result, kOverlayPastData);
  }
  // Other drawing primitives are passed.
  DotImage after_line = dot_image(cat({line(0, 0, 10, 10, 1), long_image}));
  // A line in front is stepped over, unlike the bitmap and escape 12 above, which end the search
  // with a refusal.
  EXPECT_EQ(after_line.result, 0);
  EXPECT_EQ(after_line.width, 4);
}

}  // namespace
