// libFuzzer target of the image library's readers (TIFF through libtiff,
// JPEG through libjpeg, PNG through libpng, as the stand-in drives them):
// every file gives a result code, and an image that was read has the pixels
// its dimensions promise.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "outside/imagelib/image_files.h"
#include "testing/temp_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace imagelib;
  static const std::string path = testing_support::temp_path("image_reader_fuzz_" + std::to_string(getpid()));
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  const int32_t format = file_format(path.c_str());
  for (int32_t f : {format, kFormatTiff, kFormatJpeg, kFormatPng}) {
    Object image;
    if (read_image(path.c_str(), f, image, false) == 0 &&
        image.pixels.size() != size_t(image.width) * image.height * image.channels()) {
      __builtin_trap();
    }
  }
  return 0;
}
