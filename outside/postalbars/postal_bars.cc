// The postal bar code library: FGetSizePostBarCode measures and
// FDrawPostBarCode draws the Japanese customer bar code of a block's data
// (digits, '-' and capital letters, at most 20 characters) at 0, 90, 180
// or 270 degrees. The block's size word is the symbol's size in tenths of
// a point (100: the 10-point symbol of 0.6 mm bars at a 1.2 mm pitch,
// 3.6 mm long bars); 0 means 100. Errors: 16 no data or too long, 32 a
// character the code has no bars for, 48 the size word, 49 the device.
#include <zint.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/gdi/device_context.h"
#include "platform/gdi/objects.h"

namespace {

using platform::gdi::DeviceContext;

constexpr uint16_t kErrData = 16;
constexpr uint16_t kErrCharacter = 32;
constexpr uint16_t kErrSize = 48;
constexpr uint16_t kErrDevice = 49;
constexpr size_t kDataLimit = 20;

struct PostBarCodeBlock {
  int32_t left, top, right, bottom;
  const char* data;
  int32_t unit;
  int32_t angle;
  int32_t flag;
};

struct SymbolDeleter {
  void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};
using Symbol = std::unique_ptr<zint_symbol, SymbolDeleter>;

// The symbol's bars: zint's three rows (ascender, tracker, descender) of
// one column per bar and per gap.
Symbol encode(const char* data, uint16_t* error) {
  const size_t length = data != nullptr ? strnlen(data, kDataLimit + 1) : 0;
  if (length == 0 || length > kDataLimit) {
    *error = kErrData;
    return nullptr;
  }
  for (size_t i = 0; i < length; ++i) {
    const char c = data[i];
    if (!((c >= '0' && c <= '9') || c == '-' || (c >= 'A' && c <= 'Z'))) {
      *error = kErrCharacter;
      return nullptr;
    }
  }
  Symbol symbol(ZBarcode_Create());
  if (!symbol) {
    *error = kErrDevice;
    return nullptr;
  }
  symbol->symbology = BARCODE_JAPANPOST;
  if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data), static_cast<int>(length)) >=
          ZINT_ERROR ||
      symbol->rows != 3) {
    *error = kErrCharacter;
    return nullptr;
  }
  return symbol;
}

// zint keeps a row's modules as bits, the first in the low bit.
bool module_is_set(const zint_symbol* s, int32_t row, int32_t col) {
  return ((s->encoded_data[row][col >> 3] >> (col & 7)) & 1) != 0;
}

struct Metrics {
  int32_t column;  // a bar's width along the code, pixels
  int32_t third;   // a third of the long bar, pixels
};

// Pixels of the bar width and of a third of the long bar at the device's
// resolution along (`along`) and across the code.
bool metrics(DeviceContext* dc, const PostBarCodeBlock* block, Metrics* m, uint16_t* error) {
  const int32_t unit = block->unit == 0 ? 100 : block->unit;
  if (unit < 10 || unit > 1000 || (block->angle != 0 && block->angle != 90 && block->angle != 180 &&
                                   block->angle != 270)) {
    *error = kErrSize;
    return false;
  }
  if (dc == nullptr) {
    *error = kErrDevice;
    return false;
  }
  const bool turned = block->angle == 90 || block->angle == 270;
  const int32_t along = dc->device_cap(turned ? platform::gdi::DeviceCap::kPixelsPerInchY
                                              : platform::gdi::DeviceCap::kPixelsPerInchX);
  const int32_t across = dc->device_cap(turned ? platform::gdi::DeviceCap::kPixelsPerInchX
                                               : platform::gdi::DeviceCap::kPixelsPerInchY);
  // 0.6 mm and 1.2 mm at 10 points, in hundredths of a millimetre.
  m->column = static_cast<int32_t>((60LL * unit / 100 * along + 1270) / 2540);
  m->third = static_cast<int32_t>((120LL * unit / 100 * across + 1270) / 2540);
  if (m->column < 1) m->column = 1;
  if (m->third < 1) m->third = 1;
  return true;
}

}  // namespace

#define POSTALBARS_API extern "C" __attribute__((visibility("default")))

POSTALBARS_API int32_t FGetSizePostBarCode(void* dc, PostBarCodeBlock* block, int32_t* size, uint16_t* error) {
  uint16_t local = 0;
  if (error == nullptr) error = &local;
  *error = 0;
  if (block == nullptr || size == nullptr) {
    *error = kErrData;
    return 0;
  }
  Metrics m{};
  if (!metrics(static_cast<DeviceContext*>(dc), block, &m, error)) return 0;
  const Symbol symbol = encode(block->data, error);
  if (!symbol) return 0;
  const int32_t along = symbol->width * m.column;
  const int32_t across = 3 * m.third;
  const bool turned = block->angle == 90 || block->angle == 270;
  size[0] = turned ? across : along;
  size[1] = turned ? along : across;
  return 1;
}

POSTALBARS_API int32_t FDrawPostBarCode(void* context, PostBarCodeBlock* block, uint16_t* error) {
  uint16_t local = 0;
  if (error == nullptr) error = &local;
  *error = 0;
  auto* dc = static_cast<DeviceContext*>(context);
  if (block == nullptr) {
    *error = kErrData;
    return 0;
  }
  Metrics m{};
  if (!metrics(dc, block, &m, error)) return 0;
  const Symbol symbol = encode(block->data, error);
  if (!symbol) return 0;
  platform::gdi::Brush black(platform::gdi::BrushStyle::kSolid, platform::gdi::rgb(0, 0, 0));
  const int32_t columns = symbol->width;
  for (int32_t col = 0; col < columns; ++col) {
    int32_t first = -1, last = -1;
    for (int32_t row = 0; row < 3; ++row) {
      if (!module_is_set(symbol.get(), row, col)) continue;
      if (first < 0) first = row;
      last = row;
    }
    if (first < 0) continue;
    // Position along the code (a) and across it (b), then turned: 90
    // degrees runs the code downwards with the ascenders to the right.
    const int32_t a0 = col * m.column, a1 = a0 + m.column;
    const int32_t b0 = first * m.third, b1 = (last + 1) * m.third;
    const int32_t w = block->right - block->left + 1, h = block->bottom - block->top + 1;
    platform::gdi::Rect r;
    switch (block->angle) {
      case 90: r = {block->left + w - b1, block->top + a0, block->left + w - b0, block->top + a1}; break;
      case 180: r = {block->left + w - a1, block->top + h - b1, block->left + w - a0, block->top + h - b0}; break;
      case 270: r = {block->left + b0, block->top + h - a1, block->left + b1, block->top + h - a0}; break;
      default: r = {block->left + a0, block->top + b0, block->left + a1, block->top + b1}; break;
    }
    if (!dc->fill_rect(r, &black)) {
      *error = kErrDevice;
      return 0;
    }
  }
  return 1;
}
