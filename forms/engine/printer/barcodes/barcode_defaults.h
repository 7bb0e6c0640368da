// The session's bar code defaults that the printer device's bar code
// commands use, kept in the printer settings of DITBL.
#pragma once

#include <cstdint>

namespace formengine {

struct BarDefaults {
  uint16_t ratio[2];          // narrow, wide terms; both 0: none
  int32_t gap;                // 1/7200 inch
  uint16_t text_switch;       // 1 clears option bit 25
  uint8_t gs1_switch;         // 0 sets option bit 8
  uint8_t correction_mode;    // payment form
  int16_t correction_value;
  uint8_t payment_flag;       // 1 sets option bit 9
  uint8_t quiet_byte;         // 0 sets option bit 6
  uint8_t postal_rotation;    // 1: postal codes at 180 and 90 degrees
};

}  // namespace formengine
