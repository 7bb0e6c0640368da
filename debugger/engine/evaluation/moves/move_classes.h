// Item categories as the moves know them, and their move classes: the 33
// classes that index the move table and the operand type rules.
#pragma once

#include <cstdint>

namespace debugengine {

// Categories that the moves name. Native binaries of 1 to 8 bytes are
// '5' '6' 'D' '7' 'J' 'P' 'V' '8', big-endian ones '*' '+' 'B' ',' 'H'
// 'N' 'T' '-'.
enum : uint8_t {
  kCatBit = 16,
  kCatAlnum = 17,
  kCatNational = 18,
  kCatPointer = 22,
  kCatTable = 25,
  kCatBytes = 29,
  kCatZoned = 31,
  kCatPacked = 32,
  kCatExtFloat = 33,
  kCatBitDigits = 34,
  kCatGroup = 35,
  kCatText36 = 36,
  kCatText37 = 37,
  kCatText38 = 38,
  kCatFigurative = 39,
  kCatNationalText = 40,
  kCatSingle = 9,
  kCatDouble = 10,
  kCatIndex = '=',
  kCatIndex2 = '>',
  kCatZonedLiteral = '?',
  kCatObjectRef = 'X',
  kCatObjectItem = 'Z',
  kCatNullRef = '[',
};

inline constexpr uint8_t kNoMoveClass = 255;

// The move class of a category, 255 for one outside the 33 classes.
uint8_t cnv_move_class(uint8_t category);

// Width (1-8) and byte order of a binary category; 0 for other categories.
uint8_t mov_binary_width(uint8_t category);
bool mov_is_big_endian(uint8_t category);
bool mov_is_native_binary(uint8_t category);
// The native binary category of a big-endian one's width, and back.
uint8_t mov_native_of(uint8_t category);

}  // namespace debugengine
