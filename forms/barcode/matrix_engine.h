// The matrix code engine (QR Code model 1 and 2, Micro QR): draws or measures
// the symbol a TwoDCodeRequest describes. Returns 0 or a BarCodeError.
#pragma once

#include "forms/barcode/request.h"

namespace barsymbols {

uint16_t matrix_code_draw(Hdc dc, TwoDCodeRequest* request);
// Fills symbol_width and symbol_height in device units.
uint16_t matrix_code_size(Hdc dc, TwoDCodeRequest* request);

}  // namespace barsymbols
