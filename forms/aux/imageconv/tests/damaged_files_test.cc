// A mutation run over JPEG (JFIF and Exif), PNG and TIFF files: bytes
// flipped, cut and repeated. Every conversion ends with a result code of the
// table, and under the sanitizers no read or write strays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>

#include "forms/aux/imageconv/imageconv.h"
#include "forms/aux/imageconv/tests/image_fixtures.h"
#include "platform/os/libraries/dynamic_library.h"

namespace imageconv::testing {
namespace {

namespace fs = std::filesystem;

// Applies one to eight random edits to its own copy, so the caller's seed stays intact. A cut at
// position 0 empties the string and ends the loop, which also keeps the modulo by the size from
// dividing by zero.
std::string mutate(std::string bytes, std::mt19937& random) {
  const int edits = 1 + static_cast<int>(random() % 8);
  for (int i = 0; i < edits && !bytes.empty(); ++i) {
    const size_t at = random() % bytes.size();
    switch (random() % 4) {
      case 0:
        bytes[at] = static_cast<char>(random());
        break;
      case 1:
        bytes[at] = static_cast<char>(bytes[at] ^ (1 << (random() % 8)));
        break;
      case 2:
        bytes.resize(at);
        break;
      default:
        // Repeats up to 15 bytes in place; `substr` stops at the end of the string. In "abcdef",
        // position 2 and length 3 give "abcdecdef".
        bytes.insert(at, bytes.substr(at, random() % 16));
        break;
    }
  }
  return bytes;
}

TEST(DamagedFilesTest, EveryMutationGivesAResultCode) {
  using Convert = decltype(&ConvertToBitmapResize);
  void* library = platform::os::load_library("imageconv");
  ASSERT_NE(library, nullptr);
  auto convert = platform::os::find_entry<Convert>(library, "ConvertToBitmapResize");
  ASSERT_NE(convert, nullptr);
  const fs::path folder = fs::temp_directory_path() / ("imageconv_damaged_" + std::to_string(getpid()));
  fs::create_directories(folder);

  GreyImage image(24, 12);
  image.at(2, 2) = 0;
  const std::string jpeg = jpeg_bytes(image);
  const std::string tiff_path = (folder / "seed.tif").string();
  write_tiff(tiff_path, image, true, 40, 80, 3);
  // The fixture writes TIFF only to a path, so the seed is read back into memory to be mutated
  // like the others.
  std::ifstream tiff_file(tiff_path, std::ios::binary);
  const std::string tiff((std::istreambuf_iterator<char>(tiff_file)), std::istreambuf_iterator<char>());
  const std::string seeds[] = {
      with_segment(jpeg, 0xE0, jfif(2, 100, 100)),
      with_segment(jpeg, 0xE1, exif(true, 300, 1, 150, 1, 2)),
      with_segment(jpeg, 0xE1, exif(false, 300, 1, 150, 1, 3)),
      png_bytes(image, 2835),
      tiff,
  };
  // Only results that the input's content can cause are accepted; a write, object, table or
  // context failure fails the test.
  const std::set<int16_t> results = {kConverted, kReadFailed, kTransformFailed};
  // The fixed seed makes the generator give the same sequence of draws in each run.
  std::mt19937 random(20261218);
  const std::string in = (folder / "in").string(), out = (folder / "out.bmp").string();
  int converted = 0;
  for (int round = 0; round < 60; ++round) {
    for (const std::string& seed : seeds) {
      write_file(in, mutate(seed, random));
      int32_t detail = 0;
      // Turns 0 to 3 are drawn at random. Every third round also asks for resampling to 300 dpi,
      // with source 0 so that a damaged file's own resolution can enter the calculation.
      const int16_t result = convert(in.c_str(), out.c_str(), &detail, 200, 200,
                                     static_cast<int32_t>(random() % 4), 0, round % 3 == 0 ? 300 : 0);
      EXPECT_TRUE(results.count(result)) << result;
      converted += result == kConverted;
    }
  }
  // Guards against a run in which every file was refused and the conversion code was hardly
  // reached.
  EXPECT_GT(converted, 0);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace imageconv::testing
