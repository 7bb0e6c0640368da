// A winner tree over k competitors: 2k entries, entry 1 the root, entries k
// to 2k - 1 the leaves (leaf i is entry k + i), the children of entry e are
// 2e and 2e + 1. Between two entries of different state the lower state
// wins; two exhausted entries give the left one; otherwise the left entry
// wins when its record goes first or the records are equal.
#pragma once

#include <cstdint>
#include <vector>

#include "sort/collator/record_compare.h"

namespace recordcollator {

class Tournament {
 public:
  enum State : uint8_t { kCurrent = 0, kNextRun = 1, kExhausted = 2 };
  struct Entry {
    const uint8_t* record = nullptr;
    uint32_t leaf = 0;
    uint8_t state = kExhausted;
  };

  explicit Tournament(const RecordComparer& comparer) : comparer_(comparer) {}

  void reset(uint32_t competitors);
  void set_leaf(uint32_t leaf, const uint8_t* record, uint8_t state);
  void build();
  // Re-decides the matches from a changed leaf up to the root.
  void replay(uint32_t leaf);
  const Entry& root() const { return entries_[1]; }
  uint32_t competitors() const { return k_; }

 private:
  const Entry& match(const Entry& left, const Entry& right) const {
    if (left.state != right.state) return left.state < right.state ? left : right;
    if (left.state == kExhausted) return left;
    return first_wins(comparer_.compare(left.record, right.record)) ? left : right;
  }

  const RecordComparer& comparer_;
  std::vector<Entry> entries_;
  uint32_t k_ = 0;
};

}  // namespace recordcollator
