// Moves between the data item forms of function arguments and results and
// the two internal forms, work numbers and doubles, as the library's own
// code calls them. `exponent` is minus the item's decimal places.
#pragma once

#include <cstdint>

#include "runtime/nucleus/intrinsics/intrinsics.h"

namespace intrinsics {

// Binary items: two's complement, native little-endian, read and written as
// 16-bit words (at most 12 read, 8 written; the contract's lengths are 2-24
// and 2-16). Higher limbs are dropped without a size check.
WorkNumber binary_to_work(const void* item, int length, int32_t exponent);
void work_to_binary(const WorkNumber& x, void* item, int length, int32_t exponent);
// What work_to_binary stores for the work number {+/-magnitude, value_exponent}.
void decimal_to_binary(uint64_t magnitude, bool negative, int32_t value_exponent, void* item, int length,
                       int32_t exponent);

// Sets an item to zero over its length (nothing for a length of 0 or less).
void zero_item(void* item, int32_t length);
// Whether a binary item is negative: bit 15 of its top 16-bit word.
bool binary_is_negative(const void* item, int length);

WorkNumber packed_to_work(const uint8_t* item, int length, int32_t exponent);
WorkNumber zoned_to_work(const uint8_t* item, int length, int32_t exponent, uint8_t flags);
double packed_to_double(const uint8_t* item, int length, int32_t exponent);
double zoned_to_double(const uint8_t* item, int length, int32_t exponent, uint8_t flags);
double external_floating_to_double(const uint8_t* item, int length, int32_t exponent);

WorkNumber double_to_work(double value);  // 16 significant digits
double work_to_double(const WorkNumber& x);

}  // namespace intrinsics
