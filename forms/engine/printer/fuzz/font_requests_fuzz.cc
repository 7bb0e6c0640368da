// Font requests from the input on a 600 dpi printer page: sizes, angles,
// magnification, flags and 33-byte face names with or without their
// terminator, selected twice (the second time finds the font made).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "forms/engine/printer/fuzz/font_device.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz_device::FontDevice device;
  FontRequest request{};
  constexpr size_t kFields = 14;
  if (size < kFields) return 0;
  std::memcpy(&request.size, data, 2);
  std::memcpy(&request.angle, data + 2, 2);
  request.magnify = data[4];
  request.style = data[5];
  request.size_flags = data[6];
  request.mag_x = data[7];
  request.mag_y = data[8];
  request.vertical = data[9];
  request.pitch_flags = data[10];
  request.face_kind = data[11];
  request.check_face = data[12];
  request.char_kind = data[13];
  const size_t face = size - kFields < sizeof request.face ? size - kFields : sizeof request.face;
  std::memcpy(request.face, data + kFields, face);  // no terminator when all 33 are given
  device.dev.rotation = data[0] & 3;
  device.dev.scale_x = device.dev.scale_y = data[1] & 0x80 ? data[1] & 0x7F : 0;
  device.ditbl.printer.cell_height = data[3] & 1;
  device.ditbl.printer.draw_mode = data[3] >> 1 & 3;
  for (int round = 0; round < 2; ++round) zqfcm310_slfnt(&device.ditbl, &device.dev, request.face, &request);
  return 0;
}
