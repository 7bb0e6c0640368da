// MOVE between bit fields and "0"/"1" characters. A bit field is the run of
// bits that starts at a start bit of its first byte (bit 0 is the byte's
// 0x80) and continues through the following bytes; the bits of those bytes
// outside the field always keep their values.
#include <algorithm>
#include <cstdint>

#include "runtime/nucleus/datamanip/code_sets/code_set.h"
#include "runtime/nucleus/datamanip/datamanip.h"

namespace datamanip {
namespace {

// Start bits outside 0-7 would move the field past its first byte; only
// the bit number within that byte is taken.
int start_bit(int32_t start) { return static_cast<int>(start & 7); }

bool bit_at(const uint8_t* base, int64_t index) { return (base[index >> 3] >> (7 - (index & 7))) & 1; }

// Writes `count` bits produced by bit(i) into the field, a whole byte at a
// time where the field covers a whole byte.
template <class BitSource>
void fill_field(uint8_t* base, int start, int64_t count, BitSource bit) {
  int64_t i = 0;
  int64_t position = start;
  while (i < count) {
    uint8_t* byte = base + (position >> 3);
    const int offset = static_cast<int>(position & 7);
    const int64_t in_byte = std::min<int64_t>(8 - offset, count - i);
    uint8_t value = 0, mask = 0;
    for (int b = 0; b < in_byte; ++b) {
      const uint8_t m = static_cast<uint8_t>(0x80 >> (offset + b));
      mask |= m;
      if (bit(i + b)) value |= m;
    }
    *byte = static_cast<uint8_t>((*byte & ~mask) | value);
    i += in_byte;
    position += in_byte;
  }
}

}  // namespace
}  // namespace datamanip

using namespace datamanip;

DATAMANIP_API int32_t QTR2ABIB(const PROGRAM_CONTROL_AREA*, const CHARACTERS_TO_BITS* block) {
  if (block->target_bits <= 0) return kNucleusDone;
  const uint8_t* source = block->source;
  const int64_t length = block->source_length;
  // An empty literal has no bits to repeat: the field becomes zeros, as
  // when QTR2EBIB runs out of characters.
  fill_field(block->target, start_bit(block->target_start_bit), block->target_bits,
             [&](int64_t i) { return length > 0 && (source[i % length] & 1) != 0; });
  return kNucleusDone;
}

DATAMANIP_API int32_t QTR2EBIB(const PROGRAM_CONTROL_AREA*, const CHARACTERS_TO_BITS* block) {
  if (block->target_bits <= 0) return kNucleusDone;
  const uint8_t* source = block->source;
  const int64_t length = block->source_length;
  fill_field(block->target, start_bit(block->target_start_bit), block->target_bits,
             [&](int64_t i) { return i < length && (source[i] & 1) != 0; });
  return kNucleusDone;
}

DATAMANIP_API int32_t QTR2IBEB(const PROGRAM_CONTROL_AREA* control, const BITS_TO_CHARACTERS* block) {
  const int64_t length = block->target_length;
  if (length <= 0) return kNucleusDone;
  const uint8_t zone = code_set_of(control).digit_zone;
  const int start = start_bit(block->source_start_bit);
  const int64_t bits = block->source_bits;
  for (int64_t i = 0; i < length; ++i)
    block->target[i] = static_cast<uint8_t>(zone | (i < bits && bit_at(block->source, start + i)));
  return kNucleusDone;
}

DATAMANIP_API int32_t QTR2IBIB(const PROGRAM_CONTROL_AREA*, const BITS_TO_BITS* block) {
  if (block->target_bits <= 0) return kNucleusDone;
  const int source_start = start_bit(block->source_start_bit);
  const int64_t bits = block->source_bits;
  fill_field(block->target, start_bit(block->target_start_bit), block->target_bits,
             [&](int64_t i) { return i < bits && bit_at(block->source, source_start + i); });
  return kNucleusDone;
}
