// Media of the Windows printer device on a 600 dpi image: kinds by
// extension, bitmap files checked before a pixel is read, Windows
// metafiles recognised and refused, the placement of a picture, bitmaps
// stretched as ImageMagick scales them, pictures converted through
// imageconv, the drawing layer's page files played, and OLE objects drawn
// through formobjects.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "forms/engine/command_stream/stream_writer.h"
#include "forms/engine/layout/glyph_images.h"
#include "forms/engine/printer/media/media_files.h"
#include "forms/engine/printer/device/printer_device.h"
#include "forms/engine/printer/tests/drawing_fixture.h"
#include "testing/local_processes.h"

namespace engine_testing {
namespace {

using formengine::MediaRecord;
using formengine::MediaRect;

void put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = v & 0xFF;
  b[at + 1] = v >> 8 & 0xFF;
}
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  put16(b, at, v & 0xFFFF);
  put16(b, at + 2, v >> 16);
}

// A 24-bit bitmap file of w x h pixels of one colour (its bytes blue,
// green, red from the low byte of `bgr`), with a header
// of `header` bytes (12, 40 or 108) and a resolution in pixels per metre.
std::vector<uint8_t> bitmap_file(int32_t w, int32_t h, uint32_t header = 40, int32_t per_metre = 0,
                                 uint32_t bgr = 0x0000FF) {
  const uint32_t stride = (w * 3 + 3) / 4 * 4;
  const uint32_t bits = 14 + header;
  std::vector<uint8_t> b(bits + stride * h, 0);
  b[0] = 'B';
  b[1] = 'M';
  put32(b, 2, static_cast<uint32_t>(b.size()));
  put32(b, 10, bits);
  put32(b, 14, header);
  if (header == 12) {
    put16(b, 18, w);
    put16(b, 20, h);
    put16(b, 22, 1);
    put16(b, 24, 24);
  } else {
    put32(b, 18, w);
    put32(b, 22, h);
    put16(b, 26, 1);
    put16(b, 28, 24);
    put32(b, 38, per_metre);
    put32(b, 42, per_metre);
  }
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) b[bits + y * stride + x * 3 + c] = bgr >> (8 * c) & 0xFF;
  return b;
}

class PrinterMedia : public DrawingDeviceTest {
 protected:
  void SetUp() override {
    DrawingDeviceTest::SetUp();
    use_image(1200, 1200);
    // What the drawing layer's devices can do: block transfers and
    // stretched bitmaps.
    ditbl_->prinf->printer.raster_caps = formengine::kRasterBlockTransfer | formengine::kRasterStretchDib;
  }
  std::string write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = dir_.file(name);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
  }
  MediaRecord* load(const std::string& path, uint16_t kind = formengine::kMediaByExtension) {
    Zqccm_ErrInit(&ctx_);
    uint16_t out = 0;
    MediaRecord* media = zqfmd021_vdget(&ctx_, ditbl_, &dev_, path.c_str(), kind, &out, 0);
    if (media != nullptr) {
      EXPECT_EQ(out, media->kind);
    }
    return media;
  }
  std::string status() const {
    const uint16_t s = formengine::status_of(ctx_.primary.code);
    return {static_cast<char>(s >> 8), static_cast<char>(s & 0xFF)};
  }
  uint32_t pixel(int32_t x, int32_t y) const { return dc_->pixel({x, y}) & 0xFFFFFF; }
  // Draws `media` over a blue page in the 100 x 100 pixels from (100, 100).
  int32_t draw_on_blue(MediaRecord* media, uint32_t flags) {
    uint32_t error = 0;
    void* blue = ExApi_CreateSolidBrush(0xFF0000, &error);
    void* old_brush = ExApi_SelectObject(dc_, blue, &error);
    void* old_pen = ExApi_SelectObject(dc_, ExApi_GetStockObject(8, &error), &error);
    ExApi_Rectangle(dc_, 0, 0, 2880, -2880, &error);
    ExApi_SelectObject(dc_, old_pen, &error);
    ExApi_SelectObject(dc_, old_brush, &error);
    ExApi_DeleteObject(blue, &error);
    const MediaRect area{1200, 1200, 2400, 2400};
    return zqfmd025_vdwrt(&ctx_, ditbl_, &dev_, media, &area, flags);
  }
};

TEST_F(PrinterMedia, KindsComeFromTheExtensionInEitherCase) {
  struct Case {
    const char* name;
    uint16_t kind;
  } cases[] = {{"a.Jpg", 12}, {"a.JPEG", 12}, {"a.jfif", 12}, {"a.pcx", 12}, {"a.tif", 6}, {"a.TIFF", 6},
               {"a.jfx", 6},  {"a.png", 15},  {"a.gif", 16},  {"a.bmp", 10}, {"a.emf", 13}, {"a.wmf", 14},
               {"a.24", 0xFFFF}, {"a", 0xFFFF}, {"dir.bmp/a", 0xFFFF}};
  for (const Case& c : cases) EXPECT_EQ(formengine::kind_of_extension(c.name), c.kind) << c.name;

  // Converted pictures are not read at load.
  MediaRecord* jpg = load(dir_.file("photo.Jpg"));
  ASSERT_NE(jpg, nullptr);
  EXPECT_EQ(jpg->kind, 12);
  zqfmd027_vddel(&ctx_, ditbl_, &dev_, jpg);
  EXPECT_EQ(load(dir_.file("photo.24")), nullptr);
  EXPECT_EQ(status(), "24");
  // An unknown kind from the caller.
  EXPECT_EQ(load(dir_.file("photo.bmp"), 3), nullptr);
  EXPECT_EQ(status(), "24");
  // The extension decides even a given kind when the session says so.
  settings().extension_kind = 1;
  jpg = load(dir_.file("photo.png"), 10);
  ASSERT_NE(jpg, nullptr);
  EXPECT_EQ(jpg->kind, 15);
  zqfmd027_vddel(&ctx_, ditbl_, &dev_, jpg);
}

TEST_F(PrinterMedia, BitmapHeadsAreCheckedAgainstTheFile) {
  const std::vector<uint8_t> good = bitmap_file(30, 15, 40, 11700);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool loads;
  } cases[] = {
      {"40-byte header", good, true},
      {"12-byte header", bitmap_file(30, 15, 12), true},
      {"108-byte header", bitmap_file(30, 15, 108), true},
      {"16-byte header", bitmap_file(30, 15, 16), false},
      {"64-byte header", bitmap_file(30, 15, 64), false},
      {"no BM", [&] { auto b = good; b[0] = 'X'; return b; }(), false},
      {"rows past the file", std::vector<uint8_t>(good.begin(), good.end() - 1), false},
      {"width 0", [&] { auto b = good; put32(b, 18, 0); return b; }(), false},
      {"huge height", [&] { auto b = good; put32(b, 22, 0x7FFFFFFF); return b; }(), false},
      {"bit count 7", [&] { auto b = good; put16(b, 28, 7); return b; }(), false},
      {"two planes", [&] { auto b = good; put16(b, 26, 2); return b; }(), false},
      {"compressed", [&] { auto b = good; put32(b, 30, 1); return b; }(), false},
      {"palette past the file", [&] { auto b = good; put16(b, 28, 8); put32(b, 46, 256); return b; }(), false},
      {"more colours than 8 bits hold", [&] { auto b = good; put16(b, 28, 8); put32(b, 46, 257); return b; }(), false},
      {"rows before the header's end", [&] { auto b = good; put32(b, 10, 20); return b; }(), false},
      {"header past the file", std::vector<uint8_t>(good.begin(), good.begin() + 30), false},
  };
  for (const Case& c : cases) {
    MediaRecord* media = load(write("picture.bmp", c.bytes));
    EXPECT_EQ(media != nullptr, c.loads) << c.what << " " << status();
    if (media == nullptr) {
      EXPECT_EQ(status(), "42") << c.what;
      continue;
    }
    EXPECT_EQ(media->width, 30) << c.what;
    EXPECT_EQ(media->height, 15) << c.what;
    zqfmd027_vddel(&ctx_, ditbl_, &dev_, media);
  }
  // Pixels per metre by 39, or rounded exactly.
  MediaRecord* media = load(write("picture.bmp", bitmap_file(30, 15, 40, 11811)));
  ASSERT_NE(media, nullptr);
  EXPECT_EQ(media->x_resolution, 302);
  zqfmd027_vddel(&ctx_, ditbl_, &dev_, media);
  settings().exact_bmp_reso = 1;
  media = load(write("picture.bmp", bitmap_file(30, 15, 40, 11811)));
  ASSERT_NE(media, nullptr);
  EXPECT_EQ(media->x_resolution, 300);
  zqfmd027_vddel(&ctx_, ditbl_, &dev_, media);
  // An empty file.
  EXPECT_EQ(load(write("empty.bmp", {})), nullptr);
  EXPECT_EQ(status(), "44");
}

TEST_F(PrinterMedia, WindowsMetafilesAreRecognisedByTheirHeadsAndRefused) {
  std::vector<uint8_t> placeable(22 + 18, 0);
  put32(placeable, 0, 0x9AC6CDD7);
  put16(placeable, 6, 0);
  put16(placeable, 8, 0);
  put16(placeable, 10, 2880);
  put16(placeable, 12, 1440);
  put16(placeable, 14, 1440);
  put16(placeable, 24, 9);
  formengine::PlaceableBox box;
  EXPECT_EQ(formengine::metafile_head(placeable.data(), placeable.size(), box), formengine::MetafileHead::kPlaceable);
  EXPECT_EQ(box.width, 2880);
  EXPECT_EQ(box.height, 1440);
  EXPECT_EQ(box.units_per_inch, 1440);
  const std::vector<uint8_t> plain(placeable.begin() + 22, placeable.end());
  EXPECT_EQ(formengine::metafile_head(plain.data(), plain.size(), box), formengine::MetafileHead::kWindows);
  EXPECT_EQ(formengine::metafile_head(plain.data(), 3, box), formengine::MetafileHead::kOther);

  EXPECT_EQ(load(write("form.wmf", placeable)), nullptr);
  EXPECT_EQ(status(), "42");
  EXPECT_EQ(load(write("form.wmf", plain)), nullptr);
  EXPECT_EQ(status(), "42");
  EXPECT_EQ(load(write("form.wmf", {1, 2, 3, 4, 5})), nullptr);  // nor a page file
  EXPECT_EQ(status(), "42");
}

TEST_F(PrinterMedia, PicturesArePlacedByTheirFlags) {
  // 300 x 150 pixels at 300 dpi: 1440 x 720 twips, in 2000 x 2000.
  ASSERT_EQ(formengine::picture_twips(300, 300, false), 1440);
  ASSERT_EQ(formengine::picture_twips(150, 300, false), 720);
  const MediaRect area{100, 100, 2100, 2100};
  struct Case {
    uint32_t flags;
    MediaRect destination;
    MediaRect source;
  } cases[] = {
      {0, {100, 100, 2100, 2100}, {0, 0, 1440, 720}},
      {0x100, {100, 100, 2100, 2100}, {0, 0, 1439, 719}},
      {0x4 | 0x1, {100, 100, 2100, 1100}, {0, 0, 1440, 720}},
      {0x4 | 0x1 | 0x2, {100, 600, 2100, 1600}, {0, 0, 1440, 720}},
      {0x4, {100, 100, 1540, 820}, {0, 0, 1440, 720}},
      {0x4 | 0x2, {380, 740, 1820, 1460}, {0, 0, 1440, 720}},
  };
  for (const Case& c : cases) {
    MediaRect d, s;
    formengine::place_picture(1440, 720, area, c.flags, d, s);
    EXPECT_EQ(std::memcmp(&d, &c.destination, sizeof d), 0)
        << c.flags << ": " << d.left << "," << d.top << "," << d.right << "," << d.bottom;
    EXPECT_EQ(std::memcmp(&s, &c.source, sizeof s), 0) << c.flags;
  }
  // A picture larger than its rectangle, centred: its middle part.
  MediaRect d, s;
  formengine::place_picture(3000, 720, area, 0x4 | 0x2, d, s);
  EXPECT_EQ(d.left, 100);
  EXPECT_EQ(d.right, 2100);
  EXPECT_EQ(s.left, 500);
  EXPECT_EQ(s.right, 2500);
}

TEST_F(PrinterMedia, ABitmapDrawnWithItsAspectKept) {
  settings().exact_bmp_reso = 1;
  MediaRecord* media = load(write("picture.bmp", bitmap_file(300, 150, 40, 11811)));
  ASSERT_NE(media, nullptr);
  // 2,000 twips (10,000 in 1/7200 inch) from the page's corner: 833 pixels.
  const MediaRect area{0, 0, 10000, 10000};
  ASSERT_EQ(zqfmd025_vdwrt(&ctx_, ditbl_, &dev_, media, &area, 0x4 | 0x1 | 0x10), 0) << status();
  constexpr uint32_t kBlue = 0xFF0000;  // the file's blue bytes
  EXPECT_EQ(pixel(10, 10), kBlue);
  EXPECT_EQ(pixel(830, 410), kBlue);
  EXPECT_EQ(pixel(400, 420), 0xFFFFFFu);  // 1,000 twips high: 416 pixels
  use_image(1200, 1200);
  ASSERT_EQ(zqfmd025_vdwrt(&ctx_, ditbl_, &dev_, media, &area, 0x4 | 0x1 | 0x2 | 0x10), 0) << status();
  EXPECT_EQ(pixel(400, 200), 0xFFFFFFu);
  EXPECT_EQ(pixel(400, 300), kBlue);
  EXPECT_EQ(pixel(400, 620), kBlue);
  EXPECT_EQ(pixel(400, 630), 0xFFFFFFu);
  zqfmd027_vddel(&ctx_, ditbl_, &dev_, media);
}

TEST_F(PrinterMedia, AStretchedBitmapIsWhatImageMagickScales) {
  if (testing_support::command_output("command -v convert").empty()) GTEST_FAIL() << "ImageMagick is needed";
  // A 40 x 30 picture of four colours in quadrants, from ImageMagick.
  const std::string source = dir_.file("quads.bmp");
  testing_support::command_output("convert -size 20x15 xc:red xc:lime +append \\( -size 20x15 xc:blue xc:yellow "
                                  "+append \\) -append -type truecolor BMP3:'" + source + "'");
  MediaRecord* media = load(source);
  ASSERT_NE(media, nullptr) << status();
  use_image(100, 90);
  // Stretched over 100 x 90 pixels: 12,000 x 10,800 in 1/7200 inch.
  const MediaRect area{0, 0, 1200, 1080};
  ASSERT_EQ(zqfmd025_vdwrt(&ctx_, ditbl_, &dev_, media, &area, 0), 0) << status();
  zqfmd027_vddel(&ctx_, ditbl_, &dev_, media);
  const std::string drawn = dir_.file("drawn.png");
  ASSERT_TRUE(dc_->save_png(drawn));
  const std::string scaled = dir_.file("scaled.png");
  testing_support::command_output("convert '" + source + "' -sample 100x90! '" + scaled + "'");
  // Nearest-pixel scaling on both sides; the quadrants' edges may fall one
  // pixel apart: at most two columns and two rows of 100 x 90 differ.
  const std::string ae =
      testing_support::command_output("compare -metric AE '" + drawn + "' '" + scaled + "' null: 2>&1");
  EXPECT_LE(std::stoi(ae), 2 * 90 + 2 * 100) << ae;
}

TEST_F(PrinterMedia, APictureIsConvertedThroughImageconv) {
  if (testing_support::command_output("command -v convert").empty()) GTEST_FAIL() << "ImageMagick is needed";
  const std::string jpg = dir_.file("photo.Jpg");
  testing_support::command_output("convert -size 40x20 xc:blue -density 200 -units PixelsPerInch '" + jpg + "'");
  MediaRecord* media = load(jpg);
  ASSERT_NE(media, nullptr) << status();
  const MediaRect area{1200, 1200, 7200, 7200};  // pixels 100 to 600
  ASSERT_EQ(zqfmd025_vdwrt(&ctx_, ditbl_, &dev_, media, &area, 0), 0) << status();
  EXPECT_EQ(dev_.conversion_state, 1);
  const uint32_t p = pixel(300, 300);
  EXPECT_LT(p & 0xFF, 40u);           // red
  EXPECT_GT(p >> 16 & 0xFF, 200u);    // blue
  EXPECT_EQ(pixel(50, 50), 0xFFFFFFu);
  zqfmd027_vddel(&ctx_, ditbl_, &dev_, media);
  formengine::unload_conversion_library(&dev_);
  // A file that is no picture: "44".
  MediaRecord* bad = load(write("broken.png", {1, 2, 3}));
  ASSERT_NE(bad, nullptr);
  EXPECT_EQ(zqfmd025_vdwrt(&ctx_, ditbl_, &dev_, bad, &area, 0), -1);
  EXPECT_EQ(status(), "44");
  zqfmd027_vddel(&ctx_, ditbl_, &dev_, bad);
  formengine::unload_conversion_library(&dev_);
}

TEST_F(PrinterMedia, WithoutImageconvThePictureProgramConverts) {
  if (testing_support::command_output("command -v convert").empty()) GTEST_FAIL() << "ImageMagick is needed";
  // A name with a blank and a quote reaches the program whole.
  const std::string png = dir_.file("it's a photo.PNG");
  testing_support::command_output("convert -size 40x20 xc:blue -density 200 -units PixelsPerInch \"" + png + "\"");
  const std::string work = dir_.file("work folder/");
  testing_support::command_output("mkdir -p '" + work + "'");
  setenv("ZELDTMP", work.c_str(), 1);
  dev_.conversion_state = 2;  // the library could not be loaded
  MediaRecord* media = load(png);
  ASSERT_NE(media, nullptr) << status();
  const MediaRect area{1200, 1200, 7200, 7200};  // pixels 100 to 600
  ASSERT_EQ(zqfmd025_vdwrt(&ctx_, ditbl_, &dev_, media, &area, 0), 0) << status();
  EXPECT_EQ(pixel(300, 300), 0xFF0000u);
  EXPECT_EQ(pixel(599, 599), 0xFF0000u);
  EXPECT_EQ(pixel(50, 50), 0xFFFFFFu);
  EXPECT_EQ(pixel(600, 600), 0xFFFFFFu);
  zqfmd027_vddel(&ctx_, ditbl_, &dev_, media);
  // Its own size at the picture's 200 dpi (7,874 pixels per metre, read
  // back as 201 dpi): 40 x 20 pixels are 286 x 143 twips, 119 x 59 device
  // pixels.
  use_image(1200, 1200);
  media = load(png);
  ASSERT_EQ(zqfmd025_vdwrt(&ctx_, ditbl_, &dev_, media, &area, formengine::kPlaceOwnSize | formengine::kPlaceOwnResolution), 0)
      << status();
  EXPECT_EQ(pixel(218, 158), 0xFF0000u);
  EXPECT_EQ(pixel(219, 100), 0xFFFFFFu);
  EXPECT_EQ(pixel(100, 159), 0xFFFFFFu);
  zqfmd027_vddel(&ctx_, ditbl_, &dev_, media);
  // A file that is no picture: the program fails, "44" 0x0CA3, and no
  // temporary bitmap is left behind.
  MediaRecord* bad = load(write("broken.gif", {1, 2, 3}));
  ASSERT_NE(bad, nullptr);
  EXPECT_EQ(zqfmd025_vdwrt(&ctx_, ditbl_, &dev_, bad, &area, 0), -1);
  EXPECT_EQ(status(), "44");
  EXPECT_EQ(formengine::detail_of(ctx_.primary.code), 0x0CA3);
  zqfmd027_vddel(&ctx_, ditbl_, &dev_, bad);
  EXPECT_EQ(testing_support::command_output("ls '" + work + "' | wc -l"), "0\n");
}

TEST_F(PrinterMedia, ATransparentBitmapLeavesThePageWhereItHoldsItsColour) {
  if (testing_support::command_output("command -v convert").empty()) GTEST_FAIL() << "ImageMagick is needed";
  // Left half lime (the transparent colour), right half red.
  const std::string file = dir_.file("keyed.bmp");
  testing_support::command_output("convert -size 10x20 xc:lime xc:red +append -type truecolor BMP3:'" + file + "'");
  struct Case {
    const char* what;
    uint8_t method;
    uint8_t on;
    uint32_t flags;
    uint32_t left;  // the left half's pixels
  } cases[] = {{"the system's method", 0, 1, 0, 0xFF0000},
               {"raster masks", 1, 1, 0, 0xFF0000},
               {"no transparency asked", 0, 1, formengine::kPlaceOpaque, 0x00FF00},
               {"transparency off", 0, 0, 0, 0x00FF00}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ditbl_->device.transparent_method = c.method;
    MediaRecord* media = load(file);
    ASSERT_NE(media, nullptr) << status();
    dev_.transparent_on = c.on;
    dev_.transparent_rgb[0] = 0;
    dev_.transparent_rgb[1] = 255;
    dev_.transparent_rgb[2] = 0;
    const int64_t bitmaps = platform::gdi::live_objects(platform::gdi::ObjectKind::kBitmap);
    ASSERT_EQ(draw_on_blue(media, c.flags), 0) << status();
    EXPECT_EQ(platform::gdi::live_objects(platform::gdi::ObjectKind::kBitmap), bitmaps);
    EXPECT_EQ(pixel(120, 150), c.left);
    EXPECT_EQ(pixel(180, 150), 0x0000FFu);
    EXPECT_EQ(pixel(210, 150), 0xFF0000u);  // outside: the page
    zqfmd027_vddel(&ctx_, ditbl_, &dev_, media);
  }
  // Converted pictures keep the switch, other kinds clear it at load.
  dev_.transparent_on = 1;
  zqfmd027_vddel(&ctx_, ditbl_, &dev_, load(dir_.file("a.png")));
  EXPECT_EQ(dev_.transparent_on, 1);
  zqfmd027_vddel(&ctx_, ditbl_, &dev_, load(dir_.file("a.Jpg")));
  EXPECT_EQ(dev_.transparent_on, 0);
}

TEST_F(PrinterMedia, ADeviceThatCannotStretchBitmapsPlaysARecordingOfTheStretch) {
  if (testing_support::command_output("command -v convert").empty()) GTEST_FAIL() << "ImageMagick is needed";
  // A bitmap with a colour table (its logical palette selected).
  const std::string file = dir_.file("quads.bmp");
  testing_support::command_output("convert -size 20x15 xc:red xc:lime +append \\( -size 20x15 xc:blue xc:yellow "
                                  "+append \\) -append -type palette BMP3:'" + file + "'");
  MediaRecord* media = load(file);
  ASSERT_NE(media, nullptr) << status();
  ASSERT_LE(media->info[14], 8) << "not a bitmap with a colour table";
  std::vector<uint32_t> stretched, recorded;
  for (uint32_t caps : {formengine::kRasterBlockTransfer | formengine::kRasterStretchDib,
                        formengine::kRasterBlockTransfer}) {
    use_image(400, 400);
    ditbl_->prinf->printer.raster_caps = caps;
    // A stretch over 3,000 pixels of a 400 x 400 page, cut by the page.
    const MediaRect area{1200, 1200, 36000, 36000};
    ASSERT_EQ(zqfmd025_vdwrt(&ctx_, ditbl_, &dev_, media, &area, 0), 0) << status();
    std::vector<uint32_t>& pixels = caps & formengine::kRasterStretchDib ? stretched : recorded;
    for (int32_t y = 0; y < 400; y += 3)
      for (int32_t x = 0; x < 400; x += 3) pixels.push_back(pixel(x, y));
  }
  EXPECT_EQ(stretched, recorded);
  EXPECT_EQ(stretched[0], 0xFFFFFFu);
  EXPECT_EQ(pixel(390, 390), 0x0000FFu);  // red
  zqfmd027_vddel(&ctx_, ditbl_, &dev_, media);
}

TEST_F(PrinterMedia, APageFileOfTheDrawingLayerIsPlayed) {
  const std::string file = dir_.file("form.emf");
  uint32_t error = 0;
  // A frame of 25.4 mm whose left half is red.
  const platform::gdi::Rect frame{0, 0, 2540, 2540};
  void* recording = ExApi_CreateEnhMetaFile(dc_, file.c_str(), &frame, nullptr, &error);
  ASSERT_NE(recording, nullptr);
  void* red = ExApi_CreateSolidBrush(0x0000FF, &error);
  ExApi_SelectObject(recording, red, &error);
  ExApi_SelectObject(recording, ExApi_GetStockObject(8, &error), &error);
  ExApi_Rectangle(recording, 0, 0, 300, 600, &error);
  void* closed = ExApi_CloseEnhMetaFile(recording, &error);
  ASSERT_NE(closed, nullptr);
  ExApi_DeleteEnhMetaFile(closed, &error);
  ExApi_DeleteObject(red, &error);
  MediaRecord* media = load(file);
  ASSERT_NE(media, nullptr) << status();
  EXPECT_EQ(media->kind, 13);
  const MediaRect area{0, 0, 7200, 7200};  // an inch: 600 pixels
  ASSERT_EQ(zqfmd025_vdwrt(&ctx_, ditbl_, &dev_, media, &area, 0), 0) << status();
  EXPECT_EQ(pixel(100, 300), 0x0000FFu);
  EXPECT_EQ(pixel(500, 300), 0xFFFFFFu);
  zqfmd027_vddel(&ctx_, ditbl_, &dev_, media);
}

}  // namespace
}  // namespace engine_testing

namespace engine_testing {
namespace {

TEST_F(PrinterMedia, AnOleObjectIsDrawnThroughFormobjects) {
  if (testing_support::command_output("command -v convert").empty()) GTEST_FAIL() << "ImageMagick is needed";
  testing_support::command_output("convert -size 40x20 xc:lime '" + dir_.file("item.png") + "'");
  const std::string document = dir_.file("objects.ole");
  std::ofstream(document) << "COBOL-OLE-CONTAINER 1\n3\tembedded\tPicture\titem.png\n";
  const MediaRect area{1200, 1200, 7200, 4800};  // pixels 100 to 600, 100 to 400
  // Item 3 of the container document (kind 1).
  ASSERT_EQ(zqfol_ole2wrt(&ctx_, ditbl_, &dev_, document.c_str(), &area, 1, 3), 0) << status();
  EXPECT_EQ(pixel(300, 250), 0x00FF00u);
  EXPECT_EQ(pixel(50, 50), 0xFFFFFFu);
  EXPECT_EQ(dev_.media_on_page, 1);
  // An item the document lacks: "44".
  EXPECT_EQ(zqfol_ole2wrt(&ctx_, ditbl_, &dev_, document.c_str(), &area, 1, 4), -1);
  EXPECT_EQ(status(), "44");
  // Nothing is output: nothing drawn, no error.
  Zqccm_ErrInit(&ctx_);
  use_image(1200, 1200);
  settings().out_off = 1;
  EXPECT_EQ(zqfol_ole2wrt(&ctx_, ditbl_, &dev_, document.c_str(), &area, 1, 3), 0);
  EXPECT_EQ(pixel(300, 250), 0xFFFFFFu);
  EXPECT_EQ(zqfmd029_vdend(&ctx_, ditbl_, &dev_), 0);
  EXPECT_EQ(dev_.ole_library, nullptr);
  EXPECT_EQ(dev_.ole_block, nullptr);
}

}  // namespace
}  // namespace engine_testing

namespace engine_testing {
namespace {

TEST_F(PrinterMedia, FixedMediaAreDrawnAndTheListEmptied) {
  const std::string bmp = write("fixed.bmp", bitmap_file(10, 10));
  std::vector<formengine::FixedMedium> media(3);
  for (size_t i = 0; i < media.size(); ++i) {
    const int32_t x = static_cast<int32_t>(i) * 2400;
    media[i].area = {x, 0, x + 1200, 1200};  // 100 pixels square, 200 apart
    media[i].kind = formengine::kMediaByExtension;
    std::snprintf(media[i].name, sizeof media[i].name, "%s", bmp.c_str());
  }
  formengine::FixedMediaList list{3, media.data()};
  ASSERT_EQ(zqfmd403_vdfxwrite(&ctx_, ditbl_, &dev_, &list), 0) << status();
  EXPECT_EQ(list.count, 0u);
  for (int32_t x : {50, 250, 450}) EXPECT_EQ(pixel(x, 50), 0xFF0000u) << x;
  EXPECT_EQ(pixel(150, 50), 0xFFFFFFu);
  // A medium that fails ends the list: those after it are not drawn.
  use_image(1200, 1200);
  std::snprintf(media[1].name, sizeof media[1].name, "%s", dir_.file("missing.bmp").c_str());
  list = {3, media.data()};
  EXPECT_EQ(zqfmd403_vdfxwrite(&ctx_, ditbl_, &dev_, &list), -1);
  EXPECT_EQ(status(), "42");
  EXPECT_EQ(list.count, 0u);
  EXPECT_EQ(pixel(50, 50), 0xFF0000u);
  EXPECT_EQ(pixel(450, 50), 0xFFFFFFu);
}

// The dispatch's media routines on the printer family: a load kept by the
// device for the draw and the release, a second load giving back the
// first, a button drawn from its own file without a load, and a draw with
// nothing loaded and no file refused.
TEST_F(PrinterMedia, TheFamilysMediaRoutinesKeepTheLoadedMedium) {
  const std::string bmp = write("item.bmp", bitmap_file(10, 10));
  auto run = [&](formengine::DeviceRoutine routine, const formengine::DeviceArgs& args) {
    Zqccm_ErrInit(&ctx_);
    return formengine::printer_family().run(&ctx_, ditbl_, &dev_, routine, args);
  };
  formengine::DeviceArgs load_args;
  load_args.name = bmp.c_str();
  load_args.value = formengine::kMediaBitmap;
  ASSERT_EQ(run(formengine::DeviceRoutine::zqfmd021_vdget, load_args), 0) << status();
  MediaRecord* first = dev_.loaded_media;
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(run(formengine::DeviceRoutine::zqfmd021_vdget, load_args), 0) << status();
  EXPECT_NE(dev_.loaded_media, nullptr);
  const formengine::GlyphImageDraw item{'I', bmp.c_str(), 0, 0, 1200, 1200};
  formengine::DeviceArgs draw_args;
  draw_args.data = &item;
  ASSERT_EQ(run(formengine::DeviceRoutine::zqfmd025_vdwrt, draw_args), 0) << status();
  EXPECT_EQ(pixel(50, 50), 0xFF0000u);
  EXPECT_EQ(pixel(150, 50), 0xFFFFFFu);
  ASSERT_EQ(run(formengine::DeviceRoutine::zqfmd027_vddel, draw_args), 0);
  EXPECT_EQ(dev_.loaded_media, nullptr);
  // A button's image: drawn from the file its request names.
  const formengine::ButtonDraw button{103, bmp.c_str(), 2400, 0, 1200};
  draw_args.data = &button;
  ASSERT_EQ(run(formengine::DeviceRoutine::zqfmd025_vdwrt, draw_args), 0) << status();
  EXPECT_EQ(pixel(250, 50), 0xFF0000u);
  EXPECT_EQ(dev_.loaded_media, nullptr);
  int32_t nothing = 0;
  draw_args.data = &nothing;
  EXPECT_EQ(run(formengine::DeviceRoutine::zqfmd025_vdwrt, draw_args), -1);
  EXPECT_EQ(status(), "44");
  // The end of media use gives back a medium never released.
  ASSERT_EQ(run(formengine::DeviceRoutine::zqfmd021_vdget, load_args), 0) << status();
  ASSERT_EQ(run(formengine::DeviceRoutine::zqfmd029_vdend, {}), 0);
  EXPECT_EQ(dev_.loaded_media, nullptr);
}

TEST_F(PrinterMedia, ABackgroundPatternIsDrawnAtItsOwnSizeFromThePageCorner) {
  const std::string bmp = write("pattern.bmp", bitmap_file(30, 20));
  // At the device's 600 dpi its 30 x 20 pixels are as many device pixels.
  EXPECT_EQ(zqfmd037_bkptn(&ctx_, ditbl_, &dev_, bmp.c_str(), 0), 1) << status();
  EXPECT_EQ(pixel(0, 0), 0xFF0000u);
  EXPECT_EQ(pixel(29, 19), 0xFF0000u);
  EXPECT_EQ(pixel(30, 5), 0xFFFFFFu);
  EXPECT_EQ(pixel(5, 20), 0xFFFFFFu);
  // Skipped by the session: nothing drawn, no failure.
  use_image(100, 100);
  settings().pattern_skip = 1;
  EXPECT_EQ(zqfmd037_bkptn(&ctx_, ditbl_, &dev_, bmp.c_str(), 0), 1);
  EXPECT_EQ(pixel(0, 0), 0xFFFFFFu);
  settings().pattern_skip = 0;
  // A file that is not there: "91".
  Zqccm_ErrInit(&ctx_);
  EXPECT_EQ(zqfmd037_bkptn(&ctx_, ditbl_, &dev_, dir_.file("none.bmp").c_str(), 0), 0);
  EXPECT_EQ(status(), "91");
  EXPECT_EQ(formengine::detail_of(ctx_.primary.code), 0x12A8);
  // A file of an unknown kind is no pattern either.
  Zqccm_ErrInit(&ctx_);
  EXPECT_EQ(zqfmd037_bkptn(&ctx_, ditbl_, &dev_, write("pattern.24", {1}).c_str(), 0), 0);
  EXPECT_EQ(status(), "91");
}

TEST_F(PrinterMedia, TheMediaOutputModeFollowsTheKindTheDeviceAndTheDrawing) {
  struct Case {
    const char* kind;
    uint8_t device_type;
    uint8_t draw_mode;
    uint8_t overlay_commands;
    uint32_t caps7;
    uint8_t mode;
  } cases[] = {{"wmf", 9, 1, 2, 1, 1},   {"Emf", 1, 0, 0, 0, 1},  {"BMP", 9, 0, 0, 0, 5}, {"jpg", 1, 0, 0, 0, 5},
               {"TIF", 1, 2, 0, 0, 5},   {"PNG", 9, 1, 2, 1, 2},  {"", 1, 1, 2, 1, 6},    {"", 1, 1, 1, 1, 3},
               {"ESC", 1, 2, 2, 1, 4},   {"", 11, 0, 0, 1, 4},    {"", 1, 0, 0, 0, 4},    {nullptr, 1, 0, 0, 1, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind != nullptr ? c.kind : "(none)");
    ditbl_->prinf->device_type = c.device_type;
    settings().draw_mode = c.draw_mode;
    ditbl_->prinf->printer.position_flags = c.caps7;
    EXPECT_EQ(zqfwr_SetMediaMode(ditbl_, c.kind, c.overlay_commands), c.mode)
        << "type " << int{c.device_type} << " draw " << int{c.draw_mode} << " overlay " << int{c.overlay_commands};
    EXPECT_EQ(ditbl_->device.overlay_mode, c.mode);
  }
}

}  // namespace
}  // namespace engine_testing
