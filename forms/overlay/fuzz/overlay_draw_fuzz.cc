// libFuzzer target of the GDI draw pass: any overlay file the reader loads
// is drawn by p_foprintgdi on a small 600 dpi image. Every pass must end
// with a result code, read nothing outside the buffer, and leave the device
// context's mapping, origins, colours and selected objects as they were.
// The input's first two bytes choose the buffer size and the pass's options;
// the rest is the file.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "forms/overlay/fuzz/memory_form_file.h"
#include "forms/overlay/overlay.h"
#include "platform/gdi/device_context.h"

BACKDROP_API int32_t p_foprintgdi(OverlayPluginHandle* handle, OverlayReadRequest* request);

namespace {

namespace gdi = platform::gdi;

struct Kept {
  gdi::MapMode mode;
  gdi::Point window_origin, viewport_origin;
  gdi::Extent window_extent, viewport_extent;
  gdi::Color background;
  gdi::Object *pen, *brush, *font;
  friend bool operator==(const Kept&, const Kept&) = default;
};

Kept kept_of(const gdi::DeviceContext* dc) {
  const gdi::Mapping& m = dc->mapping();
  return {m.mode(), m.window_origin(), m.viewport_origin(), m.window_extent(), m.viewport_extent(),
          dc->background_color(), dc->pen(), dc->brush(), dc->font()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static gdi::DeviceContext* dc = gdi::DeviceContext::create_image(300, 300, 600, 600);
  static std::vector<uint8_t> scratch[2] = {std::vector<uint8_t>(kWorkAreaSize), std::vector<uint8_t>(kWorkAreaSize)};
  static std::vector<uint8_t> state(kStateAreaSize);
  std::vector<uint8_t> buffer;
  OverlayReadRequest request;
  int32_t read = read_pass_input(data, size, buffer, request);
  if (read < 0) return 0;
  uint8_t options = static_cast<uint8_t>(read);
  OverlayWorkArea areas[2] = {{scratch[0].data(), &areas[1], 0}, {scratch[1].data(), nullptr, 0}};
  OverlayWorkArea state_area{state.data(), nullptr, 0};
  OverlayPluginHandle handle{};
  handle.areaList2 = areas;
  handle.stateAreaList = &state_area;
  handle.dc = dc;
  handle.lineQuality = options & 1;           // y downward: the primitives; else the direct path
  handle.colourMode = (options & 2) ? 1 : 0;
  handle.shapeOption = (options & 4) ? 2 : 0;
  handle.ntPenOption = (options >> 3) & 1;
  Kept before = kept_of(dc);
  int32_t result = p_foprintgdi(&handle, &request);
  if (result > 0 || result < -16) __builtin_trap();
  if (!(kept_of(dc) == before)) __builtin_trap();
  return 0;
}
