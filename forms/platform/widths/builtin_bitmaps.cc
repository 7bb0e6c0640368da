// The built-in width bitmaps, built at compile time from the generated
// range tables (see generate_builtin_widths.py beside this file).
#include "forms/platform/widths/builtin_bitmaps.h"

#include <array>

#include "forms/platform/widths/width_bitmap.h"

namespace printplatform {
namespace {

struct CodeRange {
  uint16_t first;
  uint16_t last;
};

#include "forms/platform/widths/builtin_width_ranges.inc"

using Bitmap = std::array<uint8_t, kWidthBitmapBytes>;

// Whole bytes at once where a range covers them, which keeps the
// compile-time evaluation short.
template <size_t N>
constexpr void mark(Bitmap& bitmap, const CodeRange (&ranges)[N]) {
  for (const CodeRange& range : ranges) {
    uint32_t code = range.first;
    while (code <= range.last) {
      if ((code & 7) == 0 && code + 7 <= range.last) {
        bitmap[code >> 3] = 0xFF;
        code += 8;
      } else {
        bitmap[code >> 3] = static_cast<uint8_t>(bitmap[code >> 3] | (0x80u >> (code & 7)));
        ++code;
      }
    }
  }
}

constexpr Bitmap bitmap_1() {
  Bitmap bitmap{};
  mark(bitmap, kBuiltinBitmap1Ranges);
  return bitmap;
}

constexpr Bitmap bitmap_2() {
  Bitmap bitmap{};
  mark(bitmap, kBuiltinBitmap2Ranges);
  return bitmap;
}

constexpr Bitmap kBitmap1 = bitmap_1();
constexpr Bitmap kBitmap2 = bitmap_2();

constexpr Bitmap bitmap_3() {
  Bitmap bitmap = kBitmap1;
  mark(bitmap, kBuiltinBitmap3ExtraRanges);
  return bitmap;
}

constexpr Bitmap kBitmap3 = bitmap_3();
constexpr const Bitmap* kBitmaps[3] = {&kBitmap1, &kBitmap2, &kBitmap3};

}  // namespace

const uint8_t* builtin_width_bitmap(int number) { return kBitmaps[number - 1]->data(); }

const uint8_t* builtin_bitmap_of_mode(uint8_t width_mode) {
  return builtin_width_bitmap(width_mode == 2 ? 2 : width_mode == 4 ? 3 : 1);
}

}  // namespace printplatform
