// Metrics of the font selected into a device context: its cell, its average
// character width and the advance widths of UTF-16 characters, in device
// units (pixels of the device), as the selected font is drawn there.
#pragma once

#include <cstdint>

#include "platform/gdi/device_context.h"

namespace platform::gdi {

struct TextMetrics {
  int32_t height = 0;   // ascent plus descent
  int32_t ascent = 0;
  int32_t descent = 0;
  // The font's own average width (xAvgCharWidth of its OS/2 table) at this
  // size; the advance of "x" when the font has no such table.
  int32_t average_char_width = 0;
  int32_t max_char_width = 0;
};

// False when the font cannot be set up on the device.
bool text_metrics(const DeviceContext& dc, TextMetrics& out);

// Advance widths of the UTF-16 code units first .. first + count - 1 (at
// most 0x10000 - first), rounded to whole pixels. A character the font does
// not hold gets the width of the font's missing-glyph symbol, as the font
// would draw it; surrogate halves have that width too.
bool char_widths(const DeviceContext& dc, uint32_t first, uint32_t count, int32_t* widths);

}  // namespace platform::gdi
