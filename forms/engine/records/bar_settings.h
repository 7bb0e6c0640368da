// The bar code settings of the printer information that the bar code
// writers read, and the field item's bar code attributes by their record
// offsets.
#pragma once

#include <cstdint>
#include <cstring>

#include "forms/engine/session/session_block.h"

namespace formengine {

// Data length modes of a bar code field's data.
enum class BarLength : uint8_t { kAll, kPrefixed, kToFirstZero, kNoTrailingZeros, kNotGiven };

struct BarSettings {
  uint8_t fnc[4] = {};              // BARFNC1 to BARFNC4; 0 not set
  BarLength code128 = BarLength::kAll;
  BarLength qr = BarLength::kNotGiven;
  BarLength pdf417 = BarLength::kAll;
  BarLength maxicode = BarLength::kAll;
  int32_t gap = 0;                  // BARGAP, 0 not given
  uint8_t ratio[2] = {};            // BARNWRATIO's two numbers
  uint8_t quiet_zone = 0;           // BARQZONE: 1 inside, 2 outside, 0 not given
  bool no_check_128 = false;        // BARCHKNOC128 "Y"
  bool arrange_left = false;        // BARARRANGEMENT "L"
  bool record_control_first = false;  // RECCNTLPRIOR "Y"
};

// The session's settings (the defaults without a printer information).
BarSettings bar_settings(const Zelct* s);

// Bytes and little-endian values of the small tails (selector-1, -2, -4
// and -8 items) by their record offset, 112 to 127; nothing is read past
// the tail. Bar code fields of selector 16 read their named tail.
// The byte at a tail offset; 0 past the tail.
uint8_t item_byte(const form_model::PMedItem& item, uint32_t offset);
// The little-endian 16-bit value at a tail offset; 0 for bytes past the tail.
uint16_t item_u16(const form_model::PMedItem& item, uint32_t offset);
// The little-endian 32-bit value at a tail offset; 0 for bytes past the tail.
uint32_t item_u32(const form_model::PMedItem& item, uint32_t offset);

}  // namespace formengine
