// The MaxiCode symbol as pixels: the module map, the hexagonal modules laid
// into a one-bit bitmap at a fixed resolution and turned with the symbol.
#pragma once

#include <cstdint>
#include <vector>

#include "forms/barcode/maxicode/maxicode_message.h"

namespace barsymbols {

constexpr int32_t kMaxiRows = 33, kMaxiColumns = 30;
// Bitmap size at rotation 0: 30 cells of 7 pixels across; rows every 6
// pixels, cells 8 high.
constexpr int32_t kMaxiBitmapWidth = 210, kMaxiBitmapHeight = 200;

// Per module: k >= 1 shows bit (k - 1) % 6 (0 the most significant) of
// codeword (k - 1) / 6; -1 always dark; 0 always light.
extern const int16_t kMaxiModuleMap[kMaxiRows][kMaxiColumns];

// Whether module (row, column) of the message is dark.
bool MaxiModuleDark(const MaxiMessage& message, int32_t row, int32_t column);

struct MaxiBitmap {
  int32_t width = 0, height = 0, stride = 0;  // stride: bytes a row, 16-bit padded
  std::vector<uint8_t> bits;                  // top row first, a set bit white
};

// Renders the message at rotation 0, 90, 180 or 270. 0, or 3 when the map
// names a codeword beyond the message's count.
uint16_t RenderMaxiBitmap(const MaxiMessage& message, int32_t rotation, MaxiBitmap& out);

}  // namespace barsymbols
