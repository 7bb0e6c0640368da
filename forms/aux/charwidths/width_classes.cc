/*
 * Clears the table before dividing, so the control characters, and every entry when the average is
 * not positive, stay 0 without widths being read.
 */
#include "forms/aux/charwidths/width_classes.h"

#include <cstring>

namespace charwidths {

void fill_width_classes(const int32_t* widths, int32_t average, uint8_t* table) {
  std::memset(table, 0, kCharacters);
  if (average <= 0) return;
  const uint32_t divisor = static_cast<uint32_t>(average);
  for (uint32_t c = kFirstPrintable; c < kCharacters; ++c) {
    table[c] = static_cast<uint8_t>(static_cast<uint32_t>(widths[c]) / divisor);
  }
}

}  // namespace charwidths
