// The attribute block compiled code places in an INVOKE argument list, one
// per parameter and one for the RETURNING item, and the reference to one
// item that the OLE conversions take.
#pragma once

#include <cstdint>

namespace automation {

struct ITEM_ATTRIBUTE {
  int16_t block_length;      // leads to the next block of the list
  uint8_t passing_flags;     // ITEM_PASS_...
  uint8_t code;              // ITEM_CODE_...
  uint8_t sign_flags;        // exactly ITEM_SIGNED: signed
  uint8_t unused[3];
  uint8_t flags;             // ITEM_TYPED_OBJECT
  uint8_t digits;
  int16_t scale;
  uint32_t length;           // bytes; bits for ITEM_CODE_BOOLEAN_BIT
  uint32_t class_name_offset;
};
static_assert(sizeof(ITEM_ATTRIBUTE) == 20);

enum : uint8_t {
  ITEM_PASS_OMITTED = 0x08,
  ITEM_PASS_RAW_VALUE = 0x04,
  ITEM_PASS_NOT_WRITTEN_BACK = 0x40,
  ITEM_PASS_NOT_WRITTEN_BACK_TOO = 0x80,
};

enum : uint8_t {
  ITEM_CODE_NATIVE_BINARY = 1,
  ITEM_CODE_BINARY = 2,
  ITEM_CODE_PACKED = 8,
  ITEM_CODE_ZONED = 12,
  ITEM_CODE_SINGLE_FLOAT = 16,
  ITEM_CODE_DOUBLE_FLOAT = 17,
  ITEM_CODE_NATIVE_BINARY_TOO = 64,
  ITEM_CODE_BOOLEAN_BIT = 136,
  ITEM_CODE_BOOLEAN_CHARACTER = 138,
};

inline constexpr uint8_t ITEM_SIGNED = 8;
inline constexpr uint8_t ITEM_TYPED_OBJECT = 0x80;

// The program's code set as the conversions see it.
inline constexpr uint8_t OLE_CODE_SET_ANSI = 12;

struct OLE_ITEM_REF {
  const ITEM_ATTRIBUTE* attribute;
  void* data;
  uint8_t code_set;  // OLE_CODE_SET_ANSI, or Unicode (alphanumeric text in UTF-8)
};

}  // namespace automation
