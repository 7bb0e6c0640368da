// The category of an item by the type code of its description record.
#pragma once

#include <cstdint>

namespace debugengine {

// What the type code gives a descriptor.
struct type_category {
  uint8_t category;
  bool text;         // its code class follows the record's code-set byte
  uint8_t flags_1;   // bit 4 bit item
  uint8_t flags_2;   // bit 3 second pointer form, bit 4 edited text
};

// The category of the type code and storage length (binaries are sized by
// it); a code outside the table or a binary length outside 1-8 is an
// internal error.
type_category cnv_type_category(uint16_t code, uint32_t storage_length);

inline constexpr uint16_t kTypeVariableGroup = 224;
inline constexpr uint16_t kTypeGroup = 192;
inline constexpr uint16_t kTypeBit = 136;
inline constexpr uint16_t kTypeObjectItem = 260;
inline constexpr uint16_t kTypeObjectReference = 141;

}  // namespace debugengine
