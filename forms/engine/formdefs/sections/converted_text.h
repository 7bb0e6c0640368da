// A text converted into a side buffer of the per-text capacity, so that it
// can be measured and cut before it is placed.
#pragma once

#include <cstdint>
#include <vector>

#include "forms/engine/formdefs/fields/section_access.h"

namespace formdefs {

struct SideText {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(kTextCapacity + 2);
  uint32_t length = 0;
};

// Converts `width` bytes at `input` as one field of `type` into `side`.
inline int32_t convert_aside(const uint8_t* input, uint32_t width, uint16_t type, SideText* side,
                             ConvSettings* settings, FormDefError* error) {
  WalkOutput out{side->bytes.data(), kTextCapacity, 0};
  const int32_t result = append_field(input, width, type, &out, settings, error);
  side->length = out.produced;
  return result;
}

}  // namespace formdefs
