// Reading a class's instance counts from the class information file value.

#include "runtime/core/objects/instance_block_counts.h"

namespace runcore {
namespace {

// Counts are 16-bit: a longer run of digits stays at the largest count.
void add_digit(uint32_t& number, char16_t digit) {
  number = number * 10 + static_cast<uint32_t>(digit - u'0');
  if (number > UINT16_MAX) number = UINT16_MAX;
}

}  // namespace

InstanceBlockCounts parse_instance_block_value(std::u16string_view value) {
  constexpr size_t kMaxCharacters = 32;  // 64 bytes of value
  uint32_t numbers[2] = {0, 0};
  int current = 0;
  bool second_given = false;
  for (size_t i = 0; i < value.size() && i < kMaxCharacters; ++i) {
    char16_t c = value[i];
    if (c == u' ' || c == u'\t') continue;
    if (c >= u'0' && c <= u'9') {
      add_digit(numbers[current], c);
      continue;
    }
    if (c == u',') {
      if (current == 1) break;
      current = 1;
      second_given = true;
      continue;
    }
    if (current == 0) break;  // the first number ends; later blocks hold 1
    numbers[0] = 0;           // anything else after the comma: no counts
    break;
  }
  if (numbers[0] == 0) return {};
  // A second number of 0 (or none after the comma) would make later blocks
  // hold nothing: they hold one instance each, as with one number alone.
  uint32_t later = second_given && numbers[1] != 0 ? numbers[1] : 1;
  return {static_cast<uint16_t>(numbers[0]), static_cast<uint16_t>(later)};
}

InstanceBlockCounts default_instance_block_counts(bool unuse, uint32_t record_size, uint32_t threshold) {
  if (unuse || record_size > threshold) return {1, 1};
  return {4, 16};
}

}  // namespace runcore
