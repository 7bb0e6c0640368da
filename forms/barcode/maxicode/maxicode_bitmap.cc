// MaxiCode modules as pixels: each dark module a small hexagon in a cell of
// 7 x 8 pixels, rows of cells every 6 pixels, odd rows half a cell across.
#include "forms/barcode/maxicode/maxicode_symbol.h"

namespace barsymbols {
namespace {

constexpr int32_t kCellWidth = 7, kCellHeight = 8, kRowPitch = 6, kOddShift = 3;

// The hexagon, one byte a pixel row from the top, bit 6 the leftmost column.
constexpr uint8_t kHexagon[kCellHeight] = {0b0001100, 0b0011110, 0b0111111, 0b0111111,
                                           0b0111111, 0b0011110, 0b0001100, 0};

bool hexagon(int32_t column, int32_t row) { return (kHexagon[row] >> (6 - column)) & 1; }

void clear(MaxiBitmap& b, int32_t x, int32_t y) {
  b.bits[size_t(y) * size_t(b.stride) + size_t(x / 8)] &= uint8_t(~(0x80 >> (x % 8)));
}

// Paints the hexagon of module (row, column) at the rotation.
void paint_module(MaxiBitmap& b, int32_t rotation, int32_t row, int32_t column) {
  bool odd = row % 2 == 1;
  if (rotation == 0 || rotation == 180) {
    int32_t x0 = rotation == 0 ? column * kCellWidth + (odd ? kOddShift : 0)
                               : (odd ? kOddShift + (28 - column) * kCellWidth
                                      : kMaxiBitmapWidth - kCellWidth - column * kCellWidth);
    int32_t y0 = rotation == 0 ? row * kRowPitch : kMaxiBitmapHeight - kCellHeight - row * kRowPitch;
    // Upright hexagons: each pixel row is one mask over two bytes.
    for (int32_t y = 0; y < kCellHeight; ++y) {
      uint32_t mask = (uint32_t(kHexagon[y]) << 9) >> (x0 % 8);
      uint8_t* row = b.bits.data() + size_t(y0 + y) * size_t(b.stride) + size_t(x0 / 8);
      row[0] &= uint8_t(~(mask >> 8));
      row[1] &= uint8_t(~mask);
    }
    return;
  }
  // Turned a quarter: the cell is 8 wide and 7 high, the odd rows' shift
  // counted from the bitmap's bottom edge.
  int32_t x0 = rotation == 90 ? (kMaxiRows - 1 - row) * kRowPitch : row * kRowPitch;
  int32_t y0 = rotation == 90
                   ? (odd ? kMaxiBitmapWidth - kOddShift - (28 - column + 1) * kCellWidth
                          : column * kCellWidth)
                   : kMaxiBitmapWidth - kCellWidth - column * kCellWidth - (odd ? kOddShift : 0);
  for (int32_t y = 0; y < kCellHeight; ++y)
    for (int32_t x = 0; x < kCellWidth; ++x)
      if (hexagon(x, y)) clear(b, x0 + (kCellHeight - 1 - y), y0 + (kCellWidth - 1 - x));
}

}  // namespace

bool MaxiModuleDark(const MaxiMessage& message, int32_t row, int32_t column) {
  int32_t k = kMaxiModuleMap[row][column];
  if (k == -1) return true;
  if (k <= 0) return false;
  --k;
  return (message.codewords[k / 6] >> (5 - k % 6)) & 1;
}

uint16_t RenderMaxiBitmap(const MaxiMessage& message, int32_t rotation, MaxiBitmap& out) {
  bool turned = rotation == 90 || rotation == 270;
  out.width = turned ? kMaxiBitmapHeight : kMaxiBitmapWidth;
  out.height = turned ? kMaxiBitmapWidth : kMaxiBitmapHeight;
  out.stride = (out.width + 15) / 16 * 2;
  out.bits.assign(size_t(out.stride) * size_t(out.height), 0xFF);
  for (int32_t row = 0; row < kMaxiRows; ++row)
    for (int32_t column = 0; column < kMaxiColumns - row % 2; ++column) {
      int32_t k = kMaxiModuleMap[row][column];
      if (k > 0 && (k - 1) / 6 >= message.count) return 3;
      if (MaxiModuleDark(message, row, column)) paint_module(out, rotation, row, column);
    }
  return 0;
}

}  // namespace barsymbols
