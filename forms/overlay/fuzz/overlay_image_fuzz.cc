// libFuzzer target of the image decoders: the input's first byte chooses
// fordbmpimg (its DIB then drawn on a small image), fordimg, the raster
// image walker (check, header, partitions, drawn in device or logical
// placement, y downward or upward) or the raster image commands (at 240,
// 400 or 160 dots per inch into three kind-1 areas, the announced byte
// count checked against the bytes placed); the rest is the elements, copied to a
// buffer of their exact size so that ASan sees any read past them. Every
// call must end with a result code and keep the cursor within the bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "forms/overlay/commands/raster_images.h"
#include "forms/overlay/fuzz/memory_form_file.h"  // the reader's file entries, which the pass links
#include "forms/overlay/overlay.h"
#include "forms/overlay/paint/element_walkers.h"
#include "forms/overlay/paint/raster_image.h"
#include "platform/gdi/device_context.h"

namespace {

namespace gdi = platform::gdi;
using namespace backdrop::paint;

void check_cursor(const uint8_t* start, const uint8_t* cursor, int32_t remaining, size_t size) {
  if (cursor < start || cursor > start + size || remaining < 0 || size_t(cursor - start) + size_t(remaining) != size)
    __builtin_trap();
}

void bitmap(gdi::DeviceContext* dc, const uint8_t* start, int32_t size, OverlayDrawState& state) {
  const uint8_t* cursor = start;
  int32_t remaining = size;
  OverlayImageInfo info{};
  OverlayPackedPoint first{}, second{};
  OverlayBitmapOutput out{&first, &second};
  int32_t r = fordbmpimg(&cursor, &remaining, &info, 1440, &out, &state);
  check_cursor(start, cursor, remaining, size_t(size));
  if (r > 0) __builtin_trap();
  if (r == 0 && (info.formatWord & 0xFFFF) == kImageTypeDib) {
    // Small corners keep the drawing small.
    first = {int16_t(first.x & 0x3F), int16_t(first.y & 0x3F)};
    second = {int16_t(first.x + (second.x & 0x3F)), int16_t(first.y + (second.y & 0x3F))};
    DrawDibElement(dc, first, second, info);
  }
}

void dot_image(const uint8_t* start, int32_t size) {
  const uint8_t* cursor = start;
  int32_t remaining = size;
  OverlayPackedPoint position{};
  const uint8_t* element = nullptr;
  uint16_t bytes = 0, width = 0;
  OverlayDotImageOutput out{&position, &element, &bytes, &width, 0};
  int32_t r = fordimg(&cursor, &remaining, 240, &out, nullptr);
  check_cursor(start, cursor, remaining, size_t(size));
  if (r > 0) __builtin_trap();
}

void raster(gdi::DeviceContext* dc, const uint8_t* start, int32_t size, uint8_t options, OverlayDrawState& state) {
  static std::vector<uint8_t> buffer(kImageBufferSize);
  const uint8_t* cursor = start;
  int32_t remaining = size;
  OverlayGdiContext c{};
  c.dc = dc;
  c.optionFlags = (options & 4) ? kOptionMetafile : 0;
  c.yDown = (options & 8) ? 0 : 1;
  ImageRecords images{};
  images.buffer = buffer.data();
  OverlayPrimitiveAttributes attributes{};
  ElementWalk w{&cursor, &remaining, &attributes, &state, kModeFills, &c, nullptr, &images};
  int32_t r = walk_raster(w);
  check_cursor(start, cursor, remaining, size_t(size));
  if (r != 0 && r != -1) __builtin_trap();
}

// The raster commands: what is placed is the commands and as many bytes as
// the ESC Q a command announces.
void raster_commands(const uint8_t* start, int32_t size, uint8_t options, OverlayDrawState& state) {
  using namespace backdrop::commands;
  static std::vector<uint8_t> scratch(kWorkAreaSize), image(kWorkAreaSize);
  static std::vector<uint8_t> areas[3] = {std::vector<uint8_t>(kWorkAreaSize), std::vector<uint8_t>(kWorkAreaSize),
                                          std::vector<uint8_t>(kWorkAreaSize)};
  OverlayWorkArea nodes[3] = {{areas[0].data(), &nodes[1], 0}, {areas[1].data(), &nodes[2], 0}, {areas[2].data(), nullptr, 0}};
  RasterPlacement place{&nodes[0], nodes[0].area, &nodes[0].usedLength};
  static const uint16_t kDpi[4] = {240, 400, 160, 240};
  const uint8_t* cursor = start;
  int32_t remaining = size;
  CommandWriter writer(scratch.data(), kWorkAreaSize);
  int32_t r = convert_raster_image(&cursor, &remaining, writer, kDpi[(options >> 2) & 3], image.data(), &place, &state);
  check_cursor(start, cursor, remaining, size_t(size));
  if (r != 0 && r != -1 && r != -4) __builtin_trap();
  if (r != 0 || nodes[0].usedLength == 0) return;
  // FS '"' x y, then ESC Q count ; width ; 0 ! a and count bytes.
  std::vector<uint8_t> placed;
  for (OverlayWorkArea* n = &nodes[0];; n = n->next) {
    placed.insert(placed.end(), n->area, n->area + n->usedLength);
    if (n == place.node) break;
  }
  size_t at = 0;
  while (at < placed.size() && placed[at] != 0x1B) ++at;
  long count = 0;
  if (at + 2 >= placed.size()) __builtin_trap();
  // The count is read from a terminated copy: the commands hold no NUL of
  // their own to stop the scan.
  const std::string digits(placed.begin() + static_cast<long>(at + 2),
                           placed.begin() + static_cast<long>(std::min(placed.size(), at + 2 + 16)));
  if (std::sscanf(digits.c_str(), "%ld", &count) != 1) __builtin_trap();
  while (at < placed.size() && placed[at] != 'a') ++at;
  if (placed.size() - at - 1 != size_t(count)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  static gdi::DeviceContext* dc = gdi::DeviceContext::create_image(128, 128, 600, 600);
  static OverlayDrawState state{};
  std::vector<uint8_t> elements(data + 1, data + size);
  auto n = static_cast<int32_t>(elements.size());
  dc->set_map_mode((data[0] & 8) ? gdi::MapMode::kTwips : gdi::MapMode::kText);
  switch (data[0] & 3) {
    case 0: bitmap(dc, elements.data(), n, state); break;
    case 1: dot_image(elements.data(), n); break;
    case 2: raster(dc, elements.data(), n, data[0], state); break;
    default: raster_commands(elements.data(), n, data[0], state); break;
  }
  return 0;
}
