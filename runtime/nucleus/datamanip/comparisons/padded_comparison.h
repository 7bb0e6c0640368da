// The comparison rule shared by QTR2PCSC and QTR2SPCN: two operands read as
// sequences of comparison units, the shorter one padded, or the second one
// standing for a figurative constant or an ALL literal.
#pragma once

#include <algorithm>
#include <cstdint>

#include "runtime/nucleus/datamanip/datamanip.h"

namespace datamanip {

// A unit sequence offers `size()`, `next()` (the next unit, in order) and
// `restart()`. `weigh` maps a unit to the value that is compared.
template <class First, class Second, class Weigh>
int32_t compare_padded(First first, Second second, uint8_t flags, uint32_t pad, Weigh weigh) {
  const int64_t first_size = first.size(), second_size = second.size();
  const bool repeated = (flags & (COMPARE_FIGURATIVE | COMPARE_ALL_LITERAL)) != 0;
  auto decide = [&](uint32_t a, uint32_t b) -> int32_t {
    const uint32_t wa = weigh(a), wb = weigh(b);
    return wa < wb ? kCompareLower : wa > wb ? kCompareHigher : kCompareEqual;
  };
  if (repeated && second_size > first_size) {
    // Only the first operand's length is compared.
    for (int64_t i = 0; i < first_size; ++i)
      if (int32_t r = decide(first.next(), second.next())) return r;
    return kCompareEqual;
  }
  if (repeated) {
    // An empty constant stands for padding.
    const uint32_t figure = second_size > 0 ? second.next() : pad;
    if (second_size > 0) second.restart();
    for (int64_t i = 0, j = 0; i < first_size; ++i) {
      uint32_t b = figure;
      if ((flags & COMPARE_FIGURATIVE) == 0 && second_size > 0) {
        if (j == second_size) {
          second.restart();
          j = 0;
        }
        b = second.next();
        ++j;
      }
      if (int32_t r = decide(first.next(), b)) return r;
    }
    return kCompareEqual;
  }
  const int64_t longest = std::max(first_size, second_size);
  for (int64_t i = 0; i < longest; ++i) {
    const uint32_t a = i < first_size ? first.next() : pad;
    const uint32_t b = i < second_size ? second.next() : pad;
    if (int32_t r = decide(a, b)) return r;
  }
  return kCompareEqual;
}

// Plain bytes.
class ByteUnits {
 public:
  ByteUnits(const uint8_t* data, int32_t length) : data_(data), size_(length > 0 ? length : 0) {}
  int64_t size() const { return size_; }
  uint32_t next() { return data_[at_++]; }
  void restart() { at_ = 0; }

 private:
  const uint8_t* data_;
  int64_t size_;
  int64_t at_ = 0;
};

}  // namespace datamanip
