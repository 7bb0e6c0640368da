// Bar code symbols of the stand-in as dark modules: a symbol drawn by
// barsymbols into an image of the box at 600 pixels an inch (the Japanese
// customer code encoded by libzint), then its dark pixels as rectangles.
#pragma once

#include <cstdint>
#include <vector>

#include "forms/engine/pdf/pdf_barcode.h"

namespace meta2pdf {

// A dark rectangle in pixels of the symbol's image, from its top left.
struct ModuleRect {
  int32_t x, y, width, height;
};

// The modules of a symbol drawn into an image of `width` by `height`
// pixels: false when the symbology refuses the data or the box.
struct BarRequest {
  uint32_t type;
  const uint8_t* data;
  int32_t length;
  int32_t add_on_length;
  const formengine::Meta2PdfBarAttr* attr;
};
bool symbol_modules(const BarRequest& request, int32_t width, int32_t height, std::vector<ModuleRect>* modules);

// The Japanese customer code's bars through libzint: each of the symbol's
// columns in its three rows (0 ascender, 1 timing, 2 descender); false
// when libzint refuses the data.
bool customer_code_columns(const uint8_t* data, int32_t length, int32_t* columns, std::vector<uint8_t>* rows);

// Dark pixels of an image's rows (32-bit, `stride` bytes apart) as
// rectangles: the runs of a row, rows with the same runs joined.
std::vector<ModuleRect> dark_rectangles(const uint8_t* rows, int32_t width, int32_t height, int32_t stride);

// The type bits the stand-in draws.
uint32_t supported_bar_types();

inline constexpr double kPixelsPerPoint = 600.0 / 72.0;

}  // namespace meta2pdf
