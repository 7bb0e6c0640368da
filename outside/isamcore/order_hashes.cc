/*
 * A set by open addressing: a hash starts at the slot its low bits pick and walks on, wrapping
 * round, until it meets itself or an empty slot.
 */
#include "outside/isamcore/order_hashes.h"

#include <functional>

namespace isamcore {

uint64_t OrderHashes::hash_of(std::string_view order) {
  uint64_t hash = std::hash<std::string_view>{}(order);
  return hash == 0 ? 1 : hash;
}

bool OrderHashes::add(uint64_t hash) {
  // The walk ends only because empty slots remain: 1024 slots take 512 hashes, the next add
  // doubles them.
  if ((size_ + 1) * 2 > slots_.size()) grow();
  size_t mask = slots_.size() - 1;
  for (size_t at = hash & mask;; at = (at + 1) & mask) {
    if (slots_[at] == hash) return false;
    if (slots_[at] == 0) {
      slots_[at] = hash;
      ++size_;
      return true;
    }
  }
}

void OrderHashes::clear() {
  std::vector<uint64_t>().swap(slots_);
  size_ = 0;
}

void OrderHashes::grow() {
  std::vector<uint64_t> old(slots_.empty() ? 1024 : slots_.size() * 2);
  old.swap(slots_);
  size_ = 0;
  for (uint64_t hash : old) {
    if (hash != 0) add(hash);
  }
}

}  // namespace isamcore
