// The matrix code engine (QR Code model 1 and 2, Micro QR): draws or measures
// the symbol a TwoDCodeRequest describes. Returns 0 or a BarCodeError.
#pragma once

#include <string>
#include <vector>

#include "forms/barcode/frame/request.h"
#include "platform/gdi/mapping.h"

namespace barsymbols {

// The description text of a single symbol; *error 17 when the items hold
// more than 7,366 bytes.
std::string BuildTwoDCodeDescription(const TwoDCodeRequest& request, uint16_t* error);

struct TwoDCodeSymbol {
  std::vector<uint8_t> matrix;  // side x side, row by row, 1 dark
  int32_t model = 0;
  int32_t level = 0;
  int32_t mask = -1;
  int32_t automatic = 0;
  int32_t segment_count = 0;
  int32_t side = 0;
  int32_t version = 0;
};

// Encodes a description: 0, 16 (bad series field), 17 (does not fit).
uint16_t EncodeTwoDCode(const std::string& description, int32_t model, TwoDCodeSymbol& symbol);

uint16_t matrix_code_draw(Hdc dc, TwoDCodeRequest* request);
// Fills symbol_width and symbol_height in the caller's logical units, through
// the caller's mapping.
uint16_t matrix_code_size(Hdc dc, const platform::gdi::Mapping& caller, TwoDCodeRequest* request);

}  // namespace barsymbols
