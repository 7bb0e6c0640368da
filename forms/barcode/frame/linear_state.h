// What every linear symbology keeps per call beside its own data: the
// request's rectangle, the options it took over, the lengths it laid out and
// the area it drew; with the steps that read the options, place the symbol
// and write the results back, which are the same for all of them.
#pragma once

#include <cstdint>

#include "forms/barcode/frame/linear_drawing.h"
#include "forms/barcode/frame/linear_fit.h"
#include "forms/barcode/frame/linear_layout.h"
#include "forms/barcode/frame/request.h"

namespace barsymbols {

// What some symbologies add to the plain drawing: the bars shifted along
// the symbol, and a text block drawn in place of the one-line text.
struct DrawExtras {
  int32_t shift_x = 0, shift_y = 0;
  TextBlock* block = nullptr;
};

struct LinearState {
  uint32_t flags = 0;
  int32_t x = 0, y = 0, width = 0, height = 0;  // the request's rectangle
  int32_t drawn_x = 0, drawn_y = 0, drawn_width = 0, drawn_height = 0;
  int32_t module_width = 0;
  int32_t text_gap = 2;
  int32_t rotation = 0;
  int32_t bar_height = 0;
  int32_t check = 0;
  int32_t full_length = 0, bars_length = 0, quiet_zone = 0;
  int32_t text_height = 0;
  uint16_t error = 0;

  int fail(uint16_t code) {
    error = code;
    return 0;
  }
  bool across() const { return rotation == 90 || rotation == 270; }
  int32_t extent_along() const { return across() ? height : width; }
  int32_t extent_across() const { return across() ? width : height; }

  // Takes over the rectangle and the module width (bit 31, at least 1), text
  // gap (bit 15, at least 0), bar height (bit 28, at least 0) and rotation
  // (bit 26, reduced). 1, or 0 with error 256.
  int take_options(const BarCodeRequest& r);
  // Whether a symbol `along` by `over` placed in or against the request's
  // rectangle keeps every coordinate within 32 bits.
  bool fits_coordinates(int64_t along, int64_t over) const;
  // A tenth of an inch twice: the least both quiet zones together may take.
  int32_t minimum_quiet_pair(Hdc dc) const;
  // Heights across and placement, then the drawn area.
  int fit_and_place(SymbolLayout& layout, int32_t pitch, int32_t bearer,
                    int32_t bars_offset_along, bool full_length_at_270_with_bit6);
  // Flags, module width, bar height, rotation, lengths, text and area.
  void write_common(BarCodeRequest& r) const;
  // Clips to the request, paints the symbol (and the extras' text block)
  // and restores the clipping.
  int draw(Hdc dc, const BarRunList& runs, const SymbolLayout& layout, char* text,
           int32_t text_length, uint16_t* error, const DrawExtras& extras = {});
};

}  // namespace barsymbols
