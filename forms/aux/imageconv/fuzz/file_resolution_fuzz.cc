// libFuzzer target of the JPEG and PNG resolution readers: every file must
// be read without a fault or a read past its end.
#include <cstddef>
#include <cstdint>

#include "forms/aux/imageconv/file_resolution.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace imageconv;
  Resolution jpeg{200, 100}, png{200, 100};
  read_jpeg_resolution(data, size, jpeg);
  read_png_resolution(data, size, png);
  return 0;
}
