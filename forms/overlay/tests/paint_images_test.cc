// Bitmap and raster images of overlays through p_foprintgdi: DIBs that
// Pillow wrote (or that dib_images.py made) drawn into their rectangles and
// compared with Pillow's own reading of them at the rectangle's size, raster
// images compared with their dots drawn by Pillow, the images the buffer
// cannot hold passed over, and the colour rules of the raster routines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "forms/overlay/paint/element_walkers.h"
#include "forms/overlay/paint/raster_image.h"
#include "forms/overlay/tests/image_elements.h"
#include "forms/overlay/tests/paint_fixture.h"
#include "platform/gdi/metafile.h"
#include "testing/local_processes.h"
#include "testing/read_file.h"
#include "testing/scoped_env.h"
#include "testing/tree_paths.h"

namespace {

using namespace paint_fixture;
using namespace image_elements;
using backdrop::paint::OverlayRasterImage;
using backdrop::paint::RasterQuad;
using testing_support::command_output;

// Overlay units of a 600 dpi device pixel come in fives: 12 units are 5
// pixels. An image from unit kOrigin on starts at device pixel 600.
constexpr int kOrigin = 1439;
constexpr int kPixel0 = 600;
int units_for(int pixels) { return pixels / 5 * 12; }

std::string helper() { return "/usr/bin/python3 " + testing_support::in_source("forms/overlay/tests/dib_images.py"); }

void require_tools() {
  if (command_output("/usr/bin/python3 -c 'import PIL' && command -v compare && echo yes").find("yes") ==
      std::string::npos)
    GTEST_FAIL() << "python3-pil and compare (imagemagick) are needed";
}

Bytes file_bytes(const std::string& path) {
  std::string s = testing_support::read_file(path);
  return Bytes(s.begin(), s.end());
}

// The pixels of the device rectangle (x, y, width x height) of a picture
// file against an expected picture: the number differing, as compare says.
std::string differing(const std::string& picture, int x, int y, int width, int height, const std::string& expected,
                      const testing_support::TempDir& dir) {
  std::string region = dir.file("region.png");
  command_output("convert '" + picture + "' -crop " + std::to_string(width) + "x" + std::to_string(height) + "+" +
                 std::to_string(x) + "+" + std::to_string(y) + " +repage '" + region + "'");
  if (getenv("IMAGES_KEEP")) command_output("cp -n " + dir.file("*") + " " + getenv("IMAGES_KEEP"));
  return command_output("compare -metric AE '" + region + "' '" + expected + "' null: 2>&1");
}

TEST(OverlayImages, DibsOfEveryBitCountLookAsPillowReadsThem) {
  require_tools();
  struct Case {
    const char* bits;
    int width, height;       // the DIB
    int out_w, out_h;        // device pixels of its rectangle
  } cases[] = {
      {"1", 13, 7, 40, 30}, {"4", 13, 7, 40, 30}, {"8", 13, 7, 40, 30}, {"16", 13, 7, 40, 30},
      {"24", 13, 7, 40, 30}, {"32", 13, 7, 40, 30}, {"24td", 13, 7, 40, 30}, {"24", 20, 10, 20, 10},
      {"8", 31, 9, 95, 20}, {"rle8", 23, 9, 50, 20}, {"rle4", 23, 9, 50, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.bits) + " bits, " + std::to_string(c.width) + " wide");
    testing_support::TempDir dir;
    std::string dib = dir.file("image.dib"), expected = dir.file("expected.png"), drawn = dir.file("drawn.png");
    command_output(helper() + " dib " + c.bits + " " + std::to_string(c.width) + " " + std::to_string(c.height) +
                   " " + dib);
    command_output(helper() + " expect " + dib + " " + std::to_string(c.out_w) + " " + std::to_string(c.out_h) +
                   " " + expected);
    PassRig rig;
    Bytes picture = bitmap(kOrigin, kOrigin, kOrigin - 1 + units_for(c.out_w), kOrigin - 1 + units_for(c.out_h),
                           file_bytes(dib), {}, 100);  // partitions the reader joins
    ASSERT_EQ(rig.print(overlay_of(2, picture)), 0);
    ASSERT_TRUE(rig.dc()->save_png(drawn));
    EXPECT_EQ(differing(drawn, kPixel0, kPixel0, c.out_w, c.out_h, expected, dir), "0");
    // Nothing beside the rectangle.
    EXPECT_EQ(rig.dc()->pixel({kPixel0 - 1, kPixel0 + 5}), gdi::kWhite);
    EXPECT_EQ(rig.dc()->pixel({kPixel0 + c.out_w, kPixel0 + 5}), gdi::kWhite);
    EXPECT_EQ(rig.dc()->pixel({kPixel0 + 5, kPixel0 + c.out_h}), gdi::kWhite);
  }
}

// Run-length rows that run on to the padded row width, as ImageMagick
// writes its 8-bit pictures (and a 4-bit one made so): drawn as ImageMagick
// and Pillow read them, the figure after the image drawn too.
TEST(OverlayImages, RunLengthRowsToThePaddedWidth) {
  require_tools();
  for (const char* kind : {"rle8 by ImageMagick", "rle4pad"}) {
    SCOPED_TRACE(kind);
    testing_support::TempDir dir;
    std::string dib = dir.file("image.dib"), expected = dir.file("expected.png"), drawn = dir.file("drawn.png");
    if (std::string(kind) == "rle4pad") {
      command_output(helper() + " dib rle4pad 23 9 " + dib);
    } else {
      const std::string bmp = dir.file("image.bmp");
      command_output("convert -size 23x9 gradient:red-blue -fill green -draw 'rectangle 3,2 17,5' -type Palette "
                     "-colors 8 -compress RLE BMP3:'" + bmp + "'");
      ASSERT_EQ(std::stoi(command_output("od -An -tu4 -j30 -N4 '" + bmp + "'")), 1) << "not RLE8";
      command_output("tail -c +15 '" + bmp + "' > '" + dib + "'");
      // ImageMagick's own reading is Pillow's.
      command_output("convert '" + bmp + "' '" + dir.file("magick.png") + "'");
      command_output(helper() + " expect " + dib + " 23 9 " + expected);
      EXPECT_EQ(command_output("compare -metric AE '" + dir.file("magick.png") + "' '" + expected + "' null: 2>&1"),
                "0");
    }
    command_output(helper() + " expect " + dib + " 50 20 " + expected);
    PassRig rig;
    Bytes picture = bitmap(kOrigin, kOrigin, kOrigin - 1 + units_for(50), kOrigin - 1 + units_for(20),
                           file_bytes(dib));
    ASSERT_EQ(rig.print(overlay_of(2, cat({picture, line(2400, 2400, 2600, 2400, 24)}))), 0);
    ASSERT_TRUE(rig.dc()->save_png(drawn));
    EXPECT_EQ(differing(drawn, kPixel0, kPixel0, 50, 20, expected, dir), "0");
    EXPECT_TRUE(rig.ink(2500, 2410));
  }
}

// A printer's page: the PDF rasterised by poppler's cairo renderer equals
// Pillow's picture. (Its Splash renderer, pdftoppm, resamples images where
// source pixels meet, even one to one.)
TEST(OverlayImages, DibOnAPdfPageRasterisedByPoppler) {
  require_tools();
  testing_support::TempDir dir;
  std::string dib = dir.file("image.dib"), expected = dir.file("expected.png"), pdf = dir.file("page.pdf");
  command_output(helper() + " dib 24 13 7 " + dib);
  command_output(helper() + " expect " + dib + " 40 30 " + expected);
  PassRig rig;
  ASSERT_EQ(rig.read(overlay_of(2, bitmap(kOrigin, kOrigin, kOrigin - 1 + units_for(40), kOrigin - 1 + units_for(30),
                                          file_bytes(dib)))),
            0);
  ASSERT_EQ(rig.draw_on_pdf(pdf, 1200), 0);
  command_output("pdftocairo -r 600 -png -singlefile '" + pdf + "' '" + dir.file("cairo") + "'");
  EXPECT_EQ(differing(dir.file("cairo.png"), kPixel0, kPixel0, 40, 30, expected, dir), "0");
}

// Types other than a DIB: 6 refused when option bit 5 asks, others passed
// with the figures after them drawn; a DIB the decoder refuses (its end is
// not known) fails the pass there; one that cannot be drawn fails the pass
// too, but the figures after it are drawn all the same.
TEST(OverlayImages, BitmapTypesAndRefusedDibs) {
  Bytes data(64, 0x55);
  Bytes after = line(2400, 2400, 2600, 2400, 24);
  struct Case {
    const char* what;
    Bytes element;
    uint8_t flags;
    int32_t result;
  } cases[] = {
      {"type 3 passed", bitmap(100, 100, 200, 200, data, {0xF2}), 0, 0},
      {"type 6 passed", bitmap(100, 100, 200, 200, data, {0xF5}), 0, 0},
      {"type 6 refused", bitmap(100, 100, 200, 200, data, {0xF5}), 0x20, -16},
      {"bit count 2", bitmap(100, 100, 200, 200, cat({Bytes{40, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0, 1, 0, 2, 0},
                                                        Bytes(24, 0), Bytes(8, 0)})), 0, -1},
      {"JPEG bits", bitmap(100, 100, 200, 200, cat({Bytes{40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0, 4, 0, 0, 0,
                                                          4, 0, 0, 0},
                                                    Bytes(16, 0), Bytes(4, 0)})), 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PassRig rig;
    rig.handle.flags = c.flags;
    EXPECT_EQ(rig.print(overlay_of(2, cat({c.element, after}))), c.result);
    EXPECT_EQ(rig.ink(2500, 2410), c.result == 0 || std::string(c.what) == "JPEG bits");
  }
}

// The element routine on its own: corners (10, 20) and (109, 219) give a
// 100 x 200 rectangle; a copy that fails is -1.
TEST(OverlayImages, DibElementCornersAndAFailingCopy) {
  Bytes dib = {40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0};
  dib.resize(40, 0);
  dib.insert(dib.end(), {0, 0, 0, 0});  // one black pixel
  OverlayImageInfo info{};
  info.formatWord = kImageTypeDib;
  info.imageBytes = 4;
  info.bitmapInfo = dib.data();
  gdi::DeviceContext* page = gdi::DeviceContext::create_image(300, 300);
  EXPECT_EQ(backdrop::paint::DrawDibElement(page, {10, 20}, {109, 219}, info), 0);
  EXPECT_EQ(page->pixel({10, 20}), gdi::kBlack);
  EXPECT_EQ(page->pixel({109, 219}), gdi::kBlack);
  EXPECT_EQ(page->pixel({110, 219}), gdi::kWhite);
  EXPECT_EQ(page->pixel({109, 220}), gdi::kWhite);
  EXPECT_EQ(page->pixel({9, 20}), gdi::kWhite);
  {
    testing_support::ScopedEnv fault("COBPLAT_FAULT", "gdi_bit_blt");
    EXPECT_EQ(backdrop::paint::DrawDibElement(page, {120, 20}, {130, 30}, info), -1);
  }
  EXPECT_EQ(page->pixel({125, 25}), gdi::kWhite);
  info.imageBytes = 3;  // fewer than its row
  EXPECT_EQ(backdrop::paint::DrawDibElement(page, {120, 20}, {130, 30}, info), -1);
  gdi::DeviceContext::destroy(page);
}

// A raster image's dots, drawn by Pillow at the size of the rectangle.
std::string expected_raster(int width, int height, const Bytes& dots, int out_w, int out_h,
                            const testing_support::TempDir& dir) {
  std::string bin = dir.file("dots.bin"), png = dir.file("expected.png");
  overlay_fixture::write_file(bin, dots);
  command_output(helper() + " raster " + std::to_string(width) + " " + std::to_string(height) + " " + bin + " " +
                 std::to_string(out_w) + " " + std::to_string(out_h) + " " + png);
  return png;
}

Bytes dot_rows(int width, int height) {
  Bytes dots;
  int per_row = (width + 7) / 8;
  for (int y = 0; y < height; ++y)
    for (int b = 0; b < per_row; ++b) dots.push_back(uint8_t((y * 29 + b * 71) ^ (y % 3 == 0 ? 0xF0 : 0x0F)));
  return dots;
}

TEST(OverlayImages, RasterImagesLookAsTheirDots) {
  require_tools();
  struct Case {
    const char* what;
    int width, height;
    size_t first, rest;      // partition sizes of the data
    bool y_down;
    int out_w, out_h;
  } cases[] = {
      {"one partition, twips", 41, 13, 0, 0x7FFF, false, 80, 30},
      {"width 33 over partitions", 33, 9, 7, 11, false, 65, 45},
      {"y downward", 33, 9, 7, 11, true, 65, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempDir dir;
    Bytes dots = dot_rows(c.width, c.height);
    PassRig rig;
    rig.handle.lineQuality = c.y_down ? 1 : 0;
    // Corners give the device rectangle: its width and height without the
    // last unit.
    Bytes picture = cat({colour_escape(8, 2),
                         raster(kOrigin, kOrigin, kOrigin + units_for(c.out_w), kOrigin + units_for(c.out_h),
                                c.width, c.height, dots, {}, c.first, c.rest)});
    ASSERT_EQ(rig.print(overlay_of(0, picture)), 0);
    std::string drawn = dir.file("drawn.png");
    ASSERT_TRUE(rig.dc()->save_png(drawn));
    EXPECT_EQ(differing(drawn, kPixel0, kPixel0, c.out_w, c.out_h,
                        expected_raster(c.width, c.height, dots, c.out_w, c.out_h, dir), dir),
              "0");
  }
}

// In the G form the rest of the image takes colour 8 of the COLOUR TABLE:
// black when the table has no entry 8.
TEST(OverlayImages, GFormRasterImagesTakeTheColourTable) {
  PassRig rig;
  Bytes blank(16, 0);  // no dots
  ASSERT_EQ(rig.print(overlay_of(2, raster(240, 240, 720, 720, 16, 8, blank), colour_table({0xFFFFFF, 0xFF0000}))), 0);
  EXPECT_EQ(rig.at(480, 480), gdi::kBlack);
  EXPECT_FALSE(rig.ink(800, 800));
}

TEST(OverlayImages, RasterImagesTheBufferCannotHoldArePassedOver) {
  struct Case {
    const char* what;
    uint8_t code;
    int width, height;
    uint16_t identifier;
    bool drawn;
  } cases[] = {
      {"3,230 dots at 0xF1", 0xF1, 3230, 1, 4, true},
      {"3,231 dots at 0xF1", 0xF1, 3231, 1, 4, false},
      {"3,109 rows at 0xF1", 0xF1, 8, 3109, 4, true},
      {"3,110 rows at 0xF1", 0xF1, 8, 3110, 4, false},
      {"16 inches at 0xC1", 0xC1, 3840, 1, 4, false},
      {"unknown code", 0xC0, 8, 8, 4, false},
      {"more than the buffer", 0xC1, 3000, 175, 4, false},
      {"identifier 5", 0xC1, 8, 8, 5, false},
      {"no width", 0xC1, 0, 8, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes dots(size_t((c.width + 7) / 8) * size_t(c.height), 0xFF);
    RasterFields f;
    f.identifier = c.identifier;
    f.code = c.code;
    // Partitions of at most 32,767 bytes; the line after the image is drawn.
    Bytes picture = cat({raster(240, 240, 720, 720, c.width, c.height, dots, f, 30000, 30000),
                         line(1200, 1200, 1800, 1200, 24)});
    PassRig rig;
    ASSERT_EQ(rig.print(overlay_of(0, picture)), 0);
    EXPECT_EQ(rig.ink(480, 480), c.drawn);
    EXPECT_TRUE(rig.ink(1500, 1210));
  }
}

TEST(OverlayImages, RasterPartitionsThatDoNotFitTheImageFailThePass) {
  Bytes dots(16, 0xFF);  // 2 bytes a row, 8 rows
  Bytes whole = raster(240, 240, 720, 720, 16, 8, dots);
  Bytes cut_short = raster(240, 240, 720, 720, 16, 8, Bytes(8, 0xFF), {}, 4, 4);  // says more follows: none
  cut_short[2 + 2 + 24 + 4] |= 0x80;  // the second partition promises a third
  Bytes runs_on = raster(240, 240, 720, 720, 16, 8, cat({dots, Bytes(4, 0)}), {}, 16, 4);
  for (const Bytes* element : {&cut_short, &runs_on}) {
    PassRig rig;
    EXPECT_EQ(rig.print(overlay_of(0, *element)), kOverlayPastData);
  }
  // Data that ends before the last row: drawn, the rows without data blank.
  PassRig rig;
  ASSERT_EQ(rig.print(overlay_of(0, raster(240, 240, 720, 720, 16, 8, Bytes(4, 0xFF)))), 0);
  EXPECT_TRUE(rig.ink(300, 250));
  EXPECT_FALSE(rig.ink(300, 700));
  PassRig drawn;
  ASSERT_EQ(drawn.print(overlay_of(0, whole)), 0);
  EXPECT_TRUE(drawn.ink(300, 700));
}

// Width 33: a stride of 8 bytes of which 5 carry data, the last keeping
// only its top bit; the bitmap's header, colours and rows in the buffer.
TEST(OverlayImages, RasterRowsInTheImageBuffer) {
  using namespace backdrop::paint;
  EXPECT_EQ(raster_stride(33), 8u);
  EXPECT_EQ(raster_stride(64), 8u);
  EXPECT_EQ(raster_data_bytes(33), 5u);
  // Two rows: the top one without dots, the bottom one all dots.
  Bytes dots = {0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  Bytes element = cat({colour_escape(8, 12), raster(240, 240, 720, 720, 33, 2, dots)});
  std::vector<uint8_t> buffer(kImageBufferSize, 0x5A);
  const uint8_t* cursor = element.data();
  int32_t remaining = int32_t(element.size());
  OverlayRasterImage image{};
  uint32_t left = 99;
  OverlayDrawState state{};
  ASSERT_EQ(read_raster_header(&cursor, &remaining, &image, buffer.data(), &left, &state), 0);
  EXPECT_EQ(left, 0u);
  EXPECT_EQ(remaining, 0);
  EXPECT_EQ(image.kind, kRasterRecordKind);
  EXPECT_EQ(image.colourIndex, 12);
  EXPECT_EQ(image.pixelWidth, 33);
  EXPECT_EQ(image.bitmapInfo, buffer.data());
  EXPECT_EQ(image.bits, buffer.data() + kRasterBitsOffset);
  const uint8_t header[16] = {40, 0, 0, 0, 33, 0, 0, 0, 2, 0, 0, 0, 1, 0, 1, 0};
  EXPECT_TRUE(std::equal(std::begin(header), std::end(header), buffer.begin()));
  // Entry 0 of index 12 (as 7) black, entry 1 white.
  EXPECT_EQ(Bytes(buffer.begin() + 40, buffer.begin() + 48), (Bytes{0, 0, 0, 0, 255, 255, 255, 0}));
  // Bottom-up: row 0 of the bitmap is the image's bottom row (dots: 0 bits).
  EXPECT_EQ(Bytes(buffer.begin() + 48, buffer.begin() + 53), (Bytes{0, 0, 0, 0, 0}));
  EXPECT_EQ(Bytes(buffer.begin() + 56, buffer.begin() + 61), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x80}));
}

// The raster routines on their own: where the colours come from and when
// the dots turn black.
TEST(OverlayImages, RasterColours) {
  backdrop::paint::OverlayGdiContext c{};
  const uint8_t table[] = {10, 20, 30, 0, 40, 50, 60, 0};
  struct Case {
    uint8_t form, index;
    RasterQuad quad;
  } cases[] = {
      {0, 0, {0, 0, 0, 0}},       {0, 1, {0, 255, 0, 0}},  {0, 2, {0, 0, 255, 0}},   {0, 3, {0, 255, 255, 0}},
      {1, 4, {255, 0, 0, 0}},     {1, 5, {255, 0, 255, 0}}, {1, 6, {255, 255, 0, 0}}, {1, 7, {0, 0, 0, 0}},
      {1, 8, {255, 255, 255, 0}}, {1, 12, {0, 0, 0, 0}},    {0, 17, {0, 0, 0, 0}},    {2, 1, {60, 50, 40, 0}},
      {2, 2, {0, 0, 0, 0}},
  };
  for (const Case& k : cases) {
    c.bodyForm = k.form;
    c.colourMode = 2;  // monochrome does not change them
    c.colourTable = table;
    c.colourEntries = 2;
    EXPECT_EQ(backdrop::paint::RasterColour(k.index, c), k.quad) << int(k.form) << " " << int(k.index);
  }
}

TEST(OverlayImages, DotsTurnBlackOnDevicesOfFewColours) {
  using namespace backdrop::paint;
  // A 2 x 2 image, all dots, drawn 10 pixels square.
  std::vector<uint8_t> buffer(kImageBufferSize, 0);
  uint8_t header[] = {40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 1, 0};
  std::copy(std::begin(header), std::end(header), buffer.begin());
  OverlayRasterImage image{};
  image.kind = kRasterRecordKind;
  image.corner1 = {0, 0};
  image.corner2 = {9, 9};
  image.colourIndex = 2;  // red
  image.pixelWidth = image.pixelHeight = 2;
  image.bitmapInfo = buffer.data();
  image.bits = buffer.data() + kRasterBitsOffset;
  OverlayGdiContext c{};
  c.yDown = 1;
  struct Case {
    const char* what;
    bool metafile, logical, forced;
    gdi::Color dots;
  } cases[] = {
      {"image, device", false, false, false, gdi::kBlack},   {"image, logical", false, true, false, gdi::kBlack},
      {"forced, logical", false, true, true, gdi::rgb(255, 0, 0)}, {"forced, device", false, false, true, gdi::kBlack},
      {"metafile, device", true, false, false, gdi::rgb(255, 0, 0)},
      {"metafile, logical", true, true, false, gdi::rgb(255, 0, 0)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    gdi::DeviceContext* page = gdi::DeviceContext::create_image(20, 20);
    gdi::DeviceContext* target = k.metafile ? gdi::create_metafile_context(page, 20, 20) : page;
    c.optionFlags = k.forced ? kOptionForceColour : 0;
    int32_t r = k.logical ? DrawRasterLogical(target, &image, c) : DrawRasterDevice(target, &image, c);
    EXPECT_EQ(r, 0);
    if (k.metafile) {
      std::unique_ptr<gdi::Metafile> recorded(gdi::close_metafile_context(target));
      recorded->play(page, {0, 0, 20, 20});
    }
    EXPECT_EQ(page->pixel({5, 5}), k.dots);
    EXPECT_EQ(page->pixel({10, 10}), gdi::kWhite);
    gdi::DeviceContext::destroy(page);
  }
  // The checks of the record.
  gdi::DeviceContext* page = gdi::DeviceContext::create_image(20, 20);
  OverlayRasterImage other = image;
  other.kind = 2;
  OverlayRasterImage no_bits = image;
  no_bits.bits = nullptr;
  for (OverlayRasterImage* bad : {static_cast<OverlayRasterImage*>(nullptr), &other, &no_bits}) {
    EXPECT_EQ(DrawRasterDevice(page, bad, c), -1);
    EXPECT_EQ(DrawRasterLogical(page, bad, c), -1);
  }
  gdi::DeviceContext::destroy(page);
}

}  // namespace
