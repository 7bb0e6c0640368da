// Safe arrays: arrays of one element type with their bounds, as programs
// keep them in memory on a 64-bit system: the dimension count, feature
// flags, the element size, a lock count, the data's address, then per
// dimension its element count and lower bound (the last dimension first,
// as the layout lists them). Elements lie in row order of the first index
// varying fastest.
#pragma once

#include <cstdint>
#include <span>

#include "platform/com/variant.h"

namespace platform::com {

struct SafeArrayBound {
  uint32_t elements;
  int32_t lower_bound;
};

struct SafeArray {
  uint16_t dimensions;
  uint16_t features;      // kArrayHolds*
  uint32_t element_size;
  uint32_t locks;
  void* data;
  SafeArrayBound bounds[1];  // `dimensions` of them
};

enum : uint16_t {
  kArrayHoldsStrings = 0x0100,
  kArrayHoldsVariants = 0x0800,
  kArrayHoldsObjects = 0x0200,
  kArrayHasType = 0x0080,
};

inline constexpr Result kBadIndex = 0x8002000Bu;   // an index outside the bounds
inline constexpr Result kArrayLocked = 0x8002000Du;

// A new zero-filled array of `type` elements (VT_I2 ... VT_DECIMAL, VT_BSTR,
// VT_VARIANT, VT_BOOL, VT_UI1 ...) with the bounds given first dimension
// first; null for a type it cannot hold or no memory.
SafeArray* safe_array_create(uint16_t type, std::span<const SafeArrayBound> bounds);
// Frees the array and what its elements own (strings, variants); refused
// while the array is locked.
Result safe_array_destroy(SafeArray* array);
uint16_t safe_array_element_type(const SafeArray* array);

// The bounds of dimension `dimension` (1 = the first).
Result safe_array_lower_bound(const SafeArray* array, uint32_t dimension, int32_t* bound);
Result safe_array_upper_bound(const SafeArray* array, uint32_t dimension, int32_t* bound);

// The address of the element at the indices (first dimension first).
Result safe_array_element(SafeArray* array, std::span<const int32_t> indices, void** element);
// Copies an element in (strings and variants are copied deep; the old
// value is released) or out (the caller owns the copy).
Result safe_array_put(SafeArray* array, std::span<const int32_t> indices, const void* value);
Result safe_array_get(SafeArray* array, std::span<const int32_t> indices, void* value);

// A deep copy: strings, variants and arrays are copied, not shared.
Result safe_array_copy(const SafeArray* array, SafeArray** copy);

// `out` becomes a copy of `in` (its old value released first): strings and
// arrays are copied.
Result variant_copy(Variant& out, const Variant& in);

}  // namespace platform::com
