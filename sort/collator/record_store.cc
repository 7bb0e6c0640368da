#include "sort/collator/record_store.h"

#include <algorithm>
#include <new>

#include "sort/collator/key_kinds.h"

namespace recordcollator {

KeyPrefix::KeyPrefix(const std::vector<KeyDescriptor>& keys) {
  if (keys.empty()) return;
  const KeyDescriptor& key = keys.front();
  if (key.kind != kKindBytes && key.kind != kKindUnsignedBytes && key.kind != kKindUtf16Big) return;
  active_ = true;
  descending_ = key.descending;
  offset_ = key.offset;
  length_ = std::min<uint32_t>(key.length, 8);
}

uint8_t* RecordStore::next_slot() {
  while (chunk_ < chunks_.size() && used_in_chunk_ == chunks_[chunk_].slots) {
    ++chunk_;
    used_in_chunk_ = 0;
  }
  if (chunk_ == chunks_.size()) {
    // Chunks double from 64 KiB up to 16 MiB, never beyond what the capacity needs.
    size_t wanted = std::clamp<size_t>(allocated_slots_, (size_t{64} << 10) / slot_ + 1, (size_t{16} << 20) / slot_ + 1);
    wanted = std::min(wanted, capacity_ > allocated_slots_ ? capacity_ - allocated_slots_ : 1);
    auto* bytes = new (std::nothrow) uint8_t[wanted * slot_];
    if (bytes == nullptr) return nullptr;
    chunks_.push_back({std::unique_ptr<uint8_t[]>(bytes), wanted});
    allocated_slots_ += wanted;
    used_in_chunk_ = 0;
  }
  pending_ = chunks_[chunk_].bytes.get() + used_in_chunk_ * slot_;
  ++used_in_chunk_;
  return pending_;
}

void RecordStore::commit(uint64_t prefix) {
  // The index doubles up to the capacity, never beyond it: the budget counts
  // the old and the new array side by side while it grows.
  if (index_.size() == index_.capacity()) {
    index_.reserve(std::min(capacity_, std::max<size_t>(2 * index_.capacity(), 1024)));
  }
  index_.push_back({prefix, pending_});
}

void RecordStore::sort(const RecordComparer& comparer) {
  // A merge sort: keys that break the ordering rules (packed fields with
  // invalid signs) can make it order oddly, but never read out of bounds.
  std::stable_sort(index_.begin(), index_.end(), [&comparer](const Entry& a, const Entry& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    return comparer.before(a.record, b.record);
  });
}

void RecordStore::clear() {
  index_.clear();
  chunk_ = used_in_chunk_ = 0;
}

void RecordStore::release() {
  clear();
  index_.shrink_to_fit();
  chunks_.clear();
  allocated_slots_ = 0;
}

}  // namespace recordcollator
