// How many instances of a class share one block of object storage: the value
// of the class's key in the class information file, and the default rules.
#pragma once

#include <cstdint>
#include <string_view>

namespace runcore {

struct InstanceBlockCounts {
  uint16_t first = 0;                   // instances in the first block; 0: no counts given
  uint16_t later = 0;                   // in each later block
};

// A value of the class information file: one number (the first block; later
// blocks hold 1) or two separated by a comma; blanks are ignored. A first
// number of 0 means the value gives no counts.
InstanceBlockCounts parse_instance_block_value(std::u16string_view value);

// The counts when the file names none: one instance per block for "UNUSE"
// or records above the threshold, else 4 then 16.
InstanceBlockCounts default_instance_block_counts(bool unuse, uint32_t record_size, uint32_t threshold);

}  // namespace runcore
