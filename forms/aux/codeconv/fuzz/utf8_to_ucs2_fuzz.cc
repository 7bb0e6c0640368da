// Decodes arbitrary bytes as UTF-8 into UCS-2 with the converter entry in two
// ways: one call with room for everything, where long well-formed stretches
// are decoded in bulk, and calls with a small room, resumed after each "no
// room" stop, which the bulk paths never take. Both must write the same
// units and stop at the same place with the same code and stop length. The
// first byte chooses the byte order and the small room.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "forms/aux/codeconv/conversion_handle.h"

extern "C" int32_t joqbu8un(codeconv::ConversionHandle* handle, const uint8_t** input,
                            uint32_t* input_left, uint8_t** output, uint32_t* output_left);

namespace {

struct Run {
  int32_t result;
  std::vector<uint8_t> units;
  uint32_t consumed;
  int32_t error;
  uint32_t stop_length;
};

// Converts `text` with at most `room` output bytes a call, until the input is
// used up or a call stops for another reason than the room.
Run convert(const uint8_t* text, uint32_t size, uint8_t variant, uint32_t room) {
  codeconv::ConversionHandle handle{};
  handle.targetVariantByte = variant;
  Run run{};
  run.units.resize(2 * size_t{size});
  const uint8_t* in = text;
  uint32_t in_left = size;
  uint8_t* out = run.units.data();
  for (;;) {
    uint32_t out_left = std::min<uint32_t>(room, static_cast<uint32_t>(run.units.data() + run.units.size() - out));
    run.result = joqbu8un(&handle, &in, &in_left, &out, &out_left);
    if (run.result >= 0 || handle.errorCode != codeconv::kErrorNoRoom) break;
  }
  run.units.resize(static_cast<size_t>(out - run.units.data()));
  run.consumed = size - in_left;
  run.error = run.result < 0 ? handle.errorCode : 0;
  run.stop_length = run.result < 0 ? handle.stopLength : 0;
  return run;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 1 << 20) return 0;
  const uint8_t setting = data[0];
  const uint8_t variant = (setting & 1) != 0 ? 0x34 : 0x00;
  const uint32_t length = static_cast<uint32_t>(size - 1);
  const Run whole = convert(data + 1, length, variant, 2 * length);
  const Run pieces = convert(data + 1, length, variant, 2 + (setting >> 1) % 100);
  if (whole.result != pieces.result || whole.consumed != pieces.consumed ||
      whole.error != pieces.error || whole.stop_length != pieces.stop_length ||
      whole.units != pieces.units) {
    std::abort();
  }
  return 0;
}
