// A set of 64-bit hashes of order values, for telling cheaply that a value
// is surely not among those of a table: one array, eight bytes a slot, at
// least half of them empty (found by the low bits, then the next slots).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace isamcore {

class OrderHashes {
 public:
  static uint64_t hash_of(std::string_view order);
  // Adds `hash`; false when it was there already.
  bool add(uint64_t hash);
  size_t size() const { return size_; }
  // Empties the set and gives its memory back.
  void clear();

 private:
  void grow();

  std::vector<uint64_t> slots_;  // 0: empty (a hash of 0 is kept as 1)
  size_t size_ = 0;
};

}  // namespace isamcore
