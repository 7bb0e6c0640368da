// fordimg: where a dot image lies and how large it prints. The image's
// fields are read in its long form (the identifier behind the first
// partition word) or in its short form, two bytes nearer the header.
#include <algorithm>

#include "forms/overlay/core/big_endian.h"
#include "forms/overlay/images/image_walk.h"

namespace backdrop::images {
namespace {

constexpr uint16_t kLongFormHeader = 0x415F;
constexpr uint16_t kDotPrimitive = 4;
constexpr uint16_t kBitmapPrimitive = 18;
constexpr uint8_t kDotForm = 0xF9;
constexpr int32_t kFieldsEnd = 28;       // the height's last byte, counted from the base
constexpr int32_t kFormByte = 22;

// Printer dots of `v` stored dots at a resolution code; -1 for an unknown code.
int64_t printer_dots(uint8_t code, int64_t v) {
  static constexpr int kThreeFifths[5] = {0, 1, 1, 2, 2};
  static constexpr int kFourFifths[5] = {0, 1, 1, 2, 3};
  switch (code) {
    case 0xB1: return (v + 1) / 2;
    case 0xB3: return v / 5 * 3 + kThreeFifths[v % 5];
    case 0xC0: return (3 * v + 1) / 2;
    case 0xC1: case 0xF0: case 0xF2: case 0xF3: return v;
    case 0xC2: return (4 * v + 2) / 3;
    case 0xC3: case 0xF1: return (6 * v + 4) / 5;
    case 0xC4: return v / 5 * 4 + kFourFifths[v % 5];
    case 0xD0: return 3 * v;
    case 0xD1: return 2 * v;
  }
  return -1;
}

// The bytes of the element from `base` on that its header vouches for.
int32_t vouched_from_base(const uint8_t* e, int32_t available, bool long_form) {
  int32_t vouched = std::min(backdrop::vouched_element_length(e), available);
  return long_form ? vouched : vouched + 2;
}

}  // namespace
}  // namespace backdrop::images

using namespace backdrop::images;

BACKDROP_API int32_t fordimg(const uint8_t** cursor, int32_t* remaining, uint16_t resolution,
                             const OverlayDotImageOutput* out, OverlayDrawState* state) {
  if (cursor == nullptr || *cursor == nullptr || remaining == nullptr || out == nullptr || out->position == nullptr ||
      out->element == nullptr || out->byteCount == nullptr || out->width == nullptr) {
    return kOverlayPastData;
  }
  auto on_escape = [](uint16_t identifier, const uint8_t*, int32_t) -> int32_t {
    return identifier == 8 || identifier == 9 || identifier == 19 ? 0 : kOverlayPastData;
  };
  auto on_primitive = [&](const uint8_t* e, int32_t available) -> int32_t {
    bool long_form = backdrop::be16(e) == kLongFormHeader;
    // The short form has no partition word: its fields sit two bytes nearer.
    const uint8_t* base = long_form ? e : e - 2;
    int32_t held = vouched_from_base(e, available, long_form);
    if (held < 6) return kOverlayPastData;
    uint16_t identifier = backdrop::be16(base + 4);
    if (identifier == kBitmapPrimitive) return kOverlayPastData;
    if (identifier != kDotPrimitive) return kPassPrimitive;
    if (held <= kFormByte) return kOverlayPastData;
    *out->element = e;
    if (base[kFormByte] != kDotForm) {
      *out->position = {0, 0};
      *out->byteCount = 0;
      *out->width = 0;
      return kOverlayOk;
    }
    if (held < kFieldsEnd) return kOverlayPastData;
    int64_t width = printer_dots(base[23], backdrop::be16(base + 24));
    int64_t height = printer_dots(base[23], backdrop::be16(base + 26));
    if (width < 0 || height < 0) return kOverlayPastData;
    OverlayPackedPoint corners[3];
    for (int i = 0; i < 3; ++i) foprintchgpos(&corners[i], base + 8 + 4 * i, resolution, state);
    OverlayPackedPoint least = corners[0];
    for (const OverlayPackedPoint& c : corners) {
      least.x = std::min(least.x, c.x);
      least.y = std::min(least.y, c.y);
    }
    int64_t rows = (height + 7) / 8 * 8;
    *out->position = least;
    *out->byteCount = static_cast<uint16_t>(width * rows / 8);
    *out->width = static_cast<uint16_t>(width);
    return kOverlayOk;
  };
  return walk_to_image(cursor, remaining, on_escape, on_primitive);
}
