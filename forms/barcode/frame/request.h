// The per-call records the entries build and hand to a symbology routine.
#pragma once

#include <cstdint>

#include "forms/barcode/barcode.h"

namespace barsymbols {

// The value of BarCodeRequest::size: the record's size in its original
// 32-bit layout, which routines check before writing results back.
constexpr uint32_t kRequestSize = 84;

// One linear drawing or measuring call.
struct BarCodeRequest {
  uint32_t size = kRequestSize;
  uint32_t flags = 0;           // in: caller's (forced for measuring); out: as used
  const char* data = nullptr;   // NUL-terminated copy (drawing) or the caller's data (measuring)
  uint32_t length = 0;
  int32_t x = 0;                // in: rectangle in device units; out: the area occupied
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t module_width = 0;
  int32_t bar_height = 0;
  uint16_t element_ratio = 0;
  uint16_t error = 0;           // out: BarCodeError when the routine fails
  int32_t character_gap = 0;
  int32_t rotation = 0;
  int32_t extension = 0;
  int32_t text_gap = 0;         // never filled by the entries
  int32_t reserved = 0;
  int32_t full_length = 0;      // out: along the bars' sequence, with quiet zones
  int32_t bar_length = 0;       // out: the same without quiet zones
  int32_t quiet_zone = 0;       // out: one quiet zone
  int32_t text_height = 0;      // out: height of the human-readable line, 0 without
  int32_t check_character = 0;  // out: value of a computed check character
};

// Bar-width corrections of the second generation: 40 16-bit slots.
struct BarWidthCorrection {
  uint16_t slots[40] = {};
  uint32_t mode() const { return uint32_t(slots[0]) | (uint32_t(slots[1]) << 16); }
  void set_mode(uint32_t m) {
    slots[0] = uint16_t(m);
    slots[1] = uint16_t(m >> 16);
  }
  // Correction of a bar or space of 1 to 4 modules (0 outside that range).
  int16_t bar(int modules) const { return in_range(modules) ? int16_t(slots[1 + modules]) : 0; }
  int16_t space(int modules) const {
    return in_range(modules) ? int16_t(slots[17 + modules]) : 0;
  }
  void set_bar(int modules, int16_t v) { slots[1 + modules] = uint16_t(v); }
  void set_space(int modules, int16_t v) { slots[17 + modules] = uint16_t(v); }
  uint16_t base() const { return slots[34]; }
  void set_base(uint16_t b) { slots[34] = b; }

 private:
  static bool in_range(int m) { return m >= 1 && m <= 4; }
};
static_assert(sizeof(BarWidthCorrection) == 80);

// One two-dimensional call, handed to the matrix code engine.
struct TwoDCodeRequest {
  uint32_t size = 88;
  uint32_t kind = 0;  // 1 QR Code model 1, 2 model 2, 4 Micro QR
  uint32_t form = 0;  // 0 one automatic item, 1 explicit items
  uint32_t flags = 0;
  uint32_t reserved[2] = {};
  int32_t item_count = 0;
  const TwoDCodeItem* items = nullptr;
  int32_t x = 0;  // device units, width and height not negative
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t version = 0;
  int32_t error_correction = 0;
  int32_t module_width = 0;  // device units
  int32_t module_height = 0;
  int32_t rotation = 0;
  int32_t append_position = 0;
  int32_t append_total = 0;
  uint32_t parity = 0;
  int32_t symbol_width = 0;  // out of the size routine, caller's logical units
  int32_t symbol_height = 0;
};

}  // namespace barsymbols
