// The class of one character in any code set, read without passing a
// given number of bytes: the one classification every text service uses.
#pragma once

#include <cstddef>
#include <cstdint>

#include "forms/platform/printplatform.h"

namespace printplatform {

// Character types: the high four bits a class, the low four the length.
inline constexpr uint8_t kTypeSingle = 0x11;
inline constexpr uint8_t kTypeDouble = 0x22;
inline constexpr uint8_t kTypeEscape = 0x24;
inline constexpr uint8_t kTypeNarrowEscape = 0x34;
inline constexpr uint8_t kTypeNarrowPair = 0x64;
inline constexpr uint8_t kTypeWidePair = 0x74;
inline constexpr uint8_t kTypeYmkShift = 0x81;
inline constexpr uint8_t kTypeYmkControl = 0x82;

inline uint32_t type_length(uint8_t type) { return type & 0x0F; }

// The type of the character at `text`, reading at most `left` bytes (bytes
// past them count as zero). A null context classes UCS-2 by length only.
uint8_t classify(const ExZqTbl* context, const uint8_t* text, size_t left, uint8_t mode, uint8_t* shift_state,
                 uint8_t code_set);

// The type of a character of the system code set.
inline uint8_t system_type(const ExZqTbl* context, const uint8_t* text, size_t left) {
  return classify(context, text, left, 0, nullptr, 0);
}

// The class of a byte of the system code set: 0 below 0x20, 2 a lead byte
// of a double-byte character, else 1. The system code set is the ANSI code
// page (COBPLAT_ANSI_CODEPAGE): its lead bytes, not the country's, tell
// how long a character is, so that text in Shift-JIS is read as Shift-JIS
// whatever country the system names.
int32_t system_byte_class(uint8_t byte);

// Width of a character: kind 0 a system-code byte, kind 12 a surrogate
// pair in native order, any other kind a UCS-2 unit in native order.
int32_t character_width(const ExZqTbl* context, const uint8_t* character, uint8_t kind);
inline constexpr uint8_t kWidthKindSystem = 0;
inline constexpr uint8_t kWidthKindPair = 12;
inline constexpr uint8_t kWidthKindUnit = 2;

// Double width of a UCS-2 unit above 0x7F in the current bitmap.
bool unit_is_wide(const ExZqTbl* context, uint16_t unit);

}  // namespace printplatform
