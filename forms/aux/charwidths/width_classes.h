// The character width table: 65,536 one-byte classes, the advance width of
// every UTF-16 character divided by the font's average character width.
#pragma once

#include <cstdint>

namespace charwidths {

inline constexpr uint32_t kCharacters = 0x10000;
inline constexpr uint32_t kFirstPrintable = 32;

// Entries below 32 are 0; the others width / average, truncated, kept in
// one byte. An average of 0 (a font without width) gives a table of zeros
// rather than a division by zero.
void fill_width_classes(const int32_t* widths, int32_t average, uint8_t* table);

}  // namespace charwidths
