// The entries, loaded by name as the forms engine loads them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "forms/aux/imageconv/imageconv.h"
#include "forms/aux/imageconv/tests/image_fixtures.h"
#include "outside/imagelib/imagelib.h"
#include "platform/os/libraries/dynamic_library.h"

namespace imageconv::testing {
namespace {

namespace fs = std::filesystem;

// Looks the three entries up by name once the library has loaded. A failed load returns early and
// leaves all three pointers null, which SetUp then reports through `resize`.
struct Entries {
  decltype(&ConvertToBitmap) plain = nullptr;
  decltype(&ConvertToBitmapDPI) dpi = nullptr;
  decltype(&ConvertToBitmapResize) resize = nullptr;
  Entries() {
    void* library = platform::os::load_library("imageconv");
    if (library == nullptr) return;
    plain = platform::os::find_entry<decltype(plain)>(library, "ConvertToBitmap");
    dpi = platform::os::find_entry<decltype(dpi)>(library, "ConvertToBitmapDPI");
    resize = platform::os::find_entry<decltype(resize)>(library, "ConvertToBitmapResize");
  }
};

// The local static loads the library on first use and keeps the same pointers for every later test
// in the process.
const Entries& entries() {
  static const Entries instance;
  return instance;
}

class ConversionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes the framework skip the test body, so no test calls through a null
    // `resize`.
    ASSERT_NE(entries().resize, nullptr);
    // The process id and the test's name keep the folders of tests running at the same time apart.
    folder_ = fs::temp_directory_path() /
              ("imageconv_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
    out_ = (folder_ / "out.bmp").string();
  }
  void TearDown() override {
    // The variable belongs to the whole process, so it is cleared here too: an assertion that
    // leaves a test early would otherwise hand its fault to the next test.
    unsetenv("COBPLAT_FAULT");
    fs::remove_all(folder_);
  }
  std::string input(const char* name, const std::string& bytes) {
    std::string path = (folder_ / name).string();
    write_file(path, bytes);
    return path;
  }
  // Converts with the DPI entry into a bitmap of its own, named after `in`.
  std::string convert(const std::string& in, int32_t x = 200, int32_t y = 200, int32_t turn = 0) {
    // The turn is part of the name because one input may be converted several times before the
    // bitmaps are read in one batch; a shared name would leave only the last result.
    const std::string out = in + "." + std::to_string(turn) + ".bmp";
    // Starting at -1 shows that the entry itself stored the 0 expected below.
    int32_t detail = -1;
    EXPECT_EQ(entries().dpi(in.c_str(), out.c_str(), &detail, x, y, turn), kConverted);
    EXPECT_EQ(detail, 0);
    return out;
  }

  fs::path folder_;
  std::string out_;
};

// Each expected value passes through whole dots per inch. Exif 40/1 in centimetres is 101.6 dpi,
// 102 after adding 0.9 and truncating, and 102 dpi is 4015 per metre. Files with no usable unit
// keep the 200 dpi that `convert` passes, which is 7874.
TEST_F(ConversionTest, ResolutionsFromJpegPngAndTiff) {
  GreyImage image(16, 8);
  const std::string jpeg = jpeg_bytes(image);
  struct Case {
    const char* name;
    std::string bytes;
    int32_t x_per_metre, y_per_metre;
  };
  const Case cases[] = {
      // JFIF in dots per centimetre: 100 -> 254 dpi -> 10,000 per metre.
      {"cm.jpg", with_segment(jpeg, 0xE0, jfif(2, 100, 100)), 10000, 10000},
      {"inch.jpg", with_segment(jpeg, 0xE0, jfif(1, 300, 150)), 11811, 5905},
      {"aspect.jpg", with_segment(jpeg, 0xE0, jfif(0, 1, 1)), 7874, 7874},
      {"plain.jpg", jpeg, 7874, 7874},
      // Exif in both byte orders; unit 3 is centimetres; no unit is inches.
      {"exif_ii.jpg", with_segment(jpeg, 0xE1, exif(true, 600, 2, 150, 1, 2)), 11811, 5905},
      {"exif_mm.jpg", with_segment(jpeg, 0xE1, exif(false, 600, 2, 150, 1, 2)), 11811, 5905},
      {"exif_cm.jpg", with_segment(jpeg, 0xE1, exif(false, 40, 1, 80, 0, 3)), 4015, 8031},
      {"exif_nounit.jpg", with_segment(jpeg, 0xE1, exif(true, 72, 1, 72, 1, 0)), 2834, 2834},
      {"exif_other_unit.jpg", with_segment(jpeg, 0xE1, exif(true, 72, 1, 72, 1, 1)), 7874, 7874},
      // pHYs 2,835 per metre -> 72 dpi -> 2,834; without pHYs the defaults.
      {"phys.png", png_bytes(image, 2835), 2834, 2834},
      {"nophys.png", png_bytes(image), 7874, 7874},
      {"phys_unknown_unit.png", png_bytes(image, 2835, 0), 7874, 7874},
  };
  // Queries are added in the order of `cases`, with the TIFF last. The facts come back in the same
  // order, so `facts[i]` belongs to `cases[i]` and `facts.back()` to the TIFF.
  std::vector<BitmapQuery> queries;
  for (const Case& k : cases) queries.push_back({convert(input(k.name, k.bytes)), {}});
  // TIFF in centimetres: 40/1 and 80/1 -> 102 and 204 dpi.
  const std::string tiff = (folder_ / "cm.tif").string();
  write_tiff(tiff, image, false, 40, 80, 3 /* centimetres */);
  queries.push_back({convert(tiff), {}});
  const std::vector<BitmapFacts> facts = python_bitmaps(queries);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    ASSERT_TRUE(facts[i].ok);
    EXPECT_EQ(facts[i].width, 16);
    EXPECT_EQ(facts[i].height, 8);
    EXPECT_EQ(facts[i].x_per_metre, cases[i].x_per_metre);
    EXPECT_EQ(facts[i].y_per_metre, cases[i].y_per_metre);
  }
  const BitmapFacts& tiff_facts = facts.back();
  EXPECT_EQ(tiff_facts.x_per_metre, 4015);
  EXPECT_EQ(tiff_facts.y_per_metre, 8031);
  EXPECT_EQ(tiff_facts.bits, 8);
  // ImageMagick reads the same bitmap.
  EXPECT_EQ(identify(queries.back().path, "%m %w %h %[bit-depth]"), "BMP3 16 8 8");
}

// The defaults passed here are 300 by 100 dpi, while the damaged files state 300 by 300 or 72 by
// 72. A vertical value of 3937 per metre therefore shows that nothing was taken from the file.
TEST_F(ConversionTest, DamagedFilesKeepTheDefaultResolution) {
  GreyImage image(8, 8);
  const std::string jpeg = jpeg_bytes(image);
  std::string app0_too_long = with_segment(jpeg, 0xE0, jfif(1, 300, 300));
  // Byte 4 is the high byte of the segment length, after two bytes of SOI and two of marker. The
  // stored 16 (0x0010) becomes 0x7F10, or 32528.
  app0_too_long[4] = '\x7f';  // a length past the end of the file
  std::string exif_far = exif(true, 300, 1, 300, 1, 2);
  // Six bytes of Exif prefix and four of byte order and magic number come before the offset. Its
  // low byte is first in this order, so 8 becomes 127, while only 66 bytes follow the prefix.
  exif_far[6 + 4] = '\x7f';  // the directory offset outside the segment
  std::string exif_rational_far = exif(false, 300, 1, 300, 1, 2);
  // The sum steps over the prefix, the 8-byte header, the 2-byte count and the first 8 bytes of
  // the entry, to the low byte of a big-endian offset. The offset 50 becomes 127.
  exif_rational_far[6 + 8 + 2 + 8 + 3] = '\x7f';  // the first rational's offset
  std::string exif_count = exif(true, 300, 1, 300, 1, 2);
  exif_count[6 + 8] = '\x40';  // 64 entries in a segment of three
  std::string png = png_bytes(image, 2835);
  // The chunk starts at byte 33, after 8 bytes of signature and 25 of IHDR. Its first byte is the
  // high byte of the length, so 9 becomes 0x7F000009.
  png[33] = '\x7f';  // the pHYs length
  const std::pair<const char*, std::string> files[] = {
      {"app0.jpg", app0_too_long},
      {"exif_far.jpg", with_segment(jpeg, 0xE1, exif_far)},
      {"exif_rational.jpg", with_segment(jpeg, 0xE1, exif_rational_far)},
      {"exif_count.jpg", with_segment(jpeg, 0xE1, exif_count)},
      {"phys.png", png},
  };
  std::vector<BitmapQuery> queries;
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    const std::string path = input(name, bytes);
    const std::string out = path + ".bmp";
    int32_t detail = 0;
    const int16_t result = entries().dpi(path.c_str(), out.c_str(), &detail, 300, 100, 0);
    if (result == kConverted) {
      queries.push_back({out, {}});
    } else {
      EXPECT_EQ(result, kReadFailed);  // a damaged image the library cannot read either
    }
  }
  // Failed reads are accepted above, so at least one file must have been converted, or the loop
  // below would check nothing.
  ASSERT_FALSE(queries.empty());
  for (const BitmapFacts& f : python_bitmaps(queries)) {
    EXPECT_EQ(f.x_per_metre, 11811);
    EXPECT_EQ(f.y_per_metre, 3937);
  }
}

TEST_F(ConversionTest, TurnExchangesDimensionsAndResolutions) {
  GreyImage image(100, 50);
  image.at(0, 0) = 0;  // black in the top-left corner
  const std::string png = input("turn.png", png_bytes(image));
  struct Case {
    int32_t turn;
    int32_t width, height, x_per_metre;
    int corner_x, corner_y;
  };
  // The black corner shows the direction of the turn. A clockwise quarter turn of 100 by 50 pixels
  // gives 50 by 100 and moves (0,0) to (49,0), and the horizontal resolution becomes the former
  // vertical one, 100 dpi or 3937 per metre. Code 9 leaves the picture as it was.
  const Case cases[] = {
      {1, 50, 100, 3937, 49, 0}, {2, 100, 50, 7874, 99, 49}, {3, 50, 100, 3937, 0, 99},
      {9, 100, 50, 7874, 0, 0},
  };
  std::vector<BitmapQuery> queries;
  for (const Case& k : cases) {
    queries.push_back({convert(png, 200, 100, k.turn), {{k.corner_x, k.corner_y}, {k.width / 2, k.height / 2}}});
  }
  const std::vector<BitmapFacts> facts = python_bitmaps(queries);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& k = cases[i];
    SCOPED_TRACE(k.turn);
    EXPECT_EQ(facts[i].width, k.width);
    EXPECT_EQ(facts[i].height, k.height);
    EXPECT_EQ(facts[i].x_per_metre, k.x_per_metre);
    // The first pixel is the black corner and the second, the middle of the turned image, has the
    // fixture's grey of 200.
    EXPECT_EQ(facts[i].pixels, (std::vector<int>{0, 200}));
  }
}

TEST_F(ConversionTest, ResamplingAndInversion) {
  GreyImage image(480, 480);
  const std::string png = input("480.png", png_bytes(image));
  int32_t detail = -1;
  // 480 dpi from the file's own resolution (source 0) or given.
  const std::string given = out_ + ".given.bmp", own = out_ + ".own.bmp";
  // Going from 480 to 600 dpi scales 480 pixels to 480 * 600 / 480 = 600. The expected 23622 is
  // 600 dpi in pixels per metre; identify gives pixels per centimetre, hence the factor of 100.
  ASSERT_EQ(entries().resize(png.c_str(), given.c_str(), &detail, 480, 480, 0, 480, 600), kConverted);
  EXPECT_EQ(identify(given, "%w %h %[fx:round(resolution.x*100)]"), "600 600 23622");
  // The PNG has no pHYs chunk, so with source 0 the 480 dpi passed as the resolution serves as the
  // source, and the size must match the first bitmap.
  ASSERT_EQ(entries().resize(png.c_str(), own.c_str(), &detail, 480, 480, 0, 0, 600), kConverted);

  // A min-is-white bilevel TIFF is inverted: its black stays black.
  GreyImage page(24, 4, 255);
  // Only this pixel is black. Its white neighbour at (4,1) is checked with it, so both a missing
  // inversion and a shift by one pixel would show.
  page.at(3, 1) = 0;
  const std::string tiff = (folder_ / "page.tif").string();
  write_tiff(tiff, page, true, 200, 200, 2 /* inches */);
  const std::string inverted = convert(tiff);
  const std::vector<BitmapFacts> facts =
      python_bitmaps({{given, {}}, {own, {}}, {inverted, {{3, 1}, {4, 1}}}});
  for (int i : {0, 1}) {
    EXPECT_EQ(facts[i].width, 600);
    EXPECT_EQ(facts[i].height, 600);
    EXPECT_EQ(facts[i].x_per_metre, 23622);
  }
  EXPECT_EQ(facts[2].bits, 1);
  EXPECT_EQ(facts[2].pixels, (std::vector<int>{0, 255}));
  EXPECT_EQ(identify(inverted, "%[fx:p{3,1}.r] %[fx:p{4,1}.r]"), "0 1");
}

TEST_F(ConversionTest, FailuresAndTheirDetails) {
  GreyImage image(8, 8);
  const std::string png = input("ok.png", png_bytes(image));
  // The JFIF segment states a density of 0 in inches, which replaces the 200 dpi passed to the
  // entry.
  const std::string zero = input("zero.jpg", with_segment(jpeg_bytes(image), 0xE0, jfif(1, 0, 0)));
  struct Case {
    const char* fault;
    std::string in, out;
    int32_t turn, source, target;
    int16_t result;
    int32_t detail;
  };
  const std::string missing = (folder_ / "missing.png").string();
  const std::string no_folder = (folder_ / "none" / "out.bmp").string();
  const Case cases[] = {
      {"imagelib_context", png, out_, 0, 0, 0, kContextFailed, 0},
      {"imagelib_lut", png, out_, 0, 0, 0, kTableFailed, 0},
      {"imagelib_image", png, out_, 0, 0, 0, kObjectFailed, 1},
      {"imagelib_work_image", png, out_, 1, 0, 0, kObjectFailed, 2},
      {"", missing, out_, 0, 0, 0, kReadFailed, imagelib::kErrorFormat},
      {"", png, no_folder, 0, 0, 0, kWriteFailed, imagelib::kErrorWrite},
      // A source resolution of 0 cannot be resampled from.
      {"", zero, out_, 0, 0, 600, kTransformFailed, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.fault) + " " + k.in);
    // The last argument overwrites the variable, so each case runs with its own fault and not that
    // of the case before.
    setenv("COBPLAT_FAULT", k.fault, 1);
    int32_t detail = -1;
    EXPECT_EQ(entries().resize(k.in.c_str(), k.out.c_str(), &detail, 200, 200, k.turn, k.source, k.target),
              k.result);
    EXPECT_EQ(detail, k.detail);
  }
  // The last case's value is removed before the plain entry is tried, which has to succeed.
  unsetenv("COBPLAT_FAULT");
  // The plain entry: 200 dpi, no turn.
  int32_t detail = -1;
  ASSERT_EQ(entries().plain(png.c_str(), out_.c_str(), &detail), kConverted);
  EXPECT_EQ(python_bitmap(out_).x_per_metre, 7874);
}

}  // namespace
}  // namespace imageconv::testing
