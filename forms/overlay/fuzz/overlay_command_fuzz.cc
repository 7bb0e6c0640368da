// libFuzzer target of the printer-command conversion: any overlay file the
// reader loads is converted by p_fovditofm into one or two kind-1 work
// areas (each exactly 65,504 bytes, so ASan sees any write past them).
// Every conversion must answer 0, -1, -4 or -6, keep the used lengths
// within the areas, and leave its input as it was: a second conversion of
// the same buffer gives the same bytes. The input's first two bytes choose
// the buffer size, the resolution's source and the number of areas; the
// rest is the file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "forms/overlay/fuzz/memory_form_file.h"
#include "forms/overlay/overlay.h"

BACKDROP_API int32_t p_fovditofm(OverlayWorkArea* first, OverlayPluginHandle* handle, OverlayReadRequest* request);

namespace {

struct Converted {
  int32_t result;
  std::vector<uint8_t> bytes;
};

Converted convert(OverlayWorkArea* first, OverlayPluginHandle& handle, OverlayReadRequest& request) {
  Converted c{p_fovditofm(first, &handle, &request), {}};
  if (c.result != 0 && c.result != -1 && c.result != -4 && c.result != -6) __builtin_trap();
  for (OverlayWorkArea* n = first; n != nullptr; n = n->next) {
    if (n->usedLength > kWorkAreaSize) __builtin_trap();
    c.bytes.insert(c.bytes.end(), n->area, n->area + n->usedLength);
    n->usedLength = 0;
  }
  return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::vector<uint8_t> scratch[2] = {std::vector<uint8_t>(kWorkAreaSize), std::vector<uint8_t>(kWorkAreaSize)};
  static std::vector<uint8_t> state(kStateAreaSize);
  static std::vector<uint8_t> output[2] = {std::vector<uint8_t>(kWorkAreaSize), std::vector<uint8_t>(kWorkAreaSize)};
  std::vector<uint8_t> buffer;
  OverlayReadRequest request;
  int32_t read = read_pass_input(data, size, buffer, request);
  if (read < 0) return 0;
  uint8_t options = static_cast<uint8_t>(read);
  OverlayWorkArea scratch_areas[2] = {{scratch[0].data(), &scratch_areas[1], 0}, {scratch[1].data(), nullptr, 0}};
  OverlayWorkArea state_area{state.data(), nullptr, 0};
  OverlayWorkArea areas[2] = {{output[0].data(), nullptr, 0}, {output[1].data(), nullptr, 0}};
  if (options & 0x04) areas[0].next = &areas[1];
  OverlayPluginHandle handle{};
  handle.areaList2 = scratch_areas;
  handle.stateAreaList = &state_area;
  static constexpr uint16_t kResolutions[4] = {0, 160, 240, 400};
  handle.resolution = kResolutions[options & 0x03];
  handle.flags = handle.resolution != 0 ? 0x08 : 0;
  handle.iconvflg = (options & 0x08) ? 2 : 0;
  Converted first = convert(areas, handle, request);
  Converted second = convert(areas, handle, request);
  if (first.result != second.result || first.bytes != second.bytes) __builtin_trap();
  return 0;
}
