// The records a sort holds in memory, each in a slot, with an index that
// carries the first eight bytes of the leading key when that key compares
// as plain bytes: most decisions of the in-memory sort then take one
// integer comparison. Memory is taken in chunks as records arrive.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sort/collator/record_compare.h"

namespace recordcollator {

// The ordered integer form of a record's leading key bytes, or 0 for all
// records when the leading key does not compare as plain bytes.
class KeyPrefix {
 public:
  explicit KeyPrefix(const std::vector<KeyDescriptor>& keys);
  uint64_t of(const uint8_t* record) const {
    if (!active_) return 0;
    uint64_t value = 0;
    for (uint32_t i = 0; i < length_; ++i) value = value << 8 | record[offset_ + i];
    value <<= 8 * (8 - length_);
    return descending_ ? ~value : value;
  }

 private:
  bool active_ = false, descending_ = false;
  uint32_t offset_ = 0, length_ = 0;
};

class RecordStore {
 public:
  RecordStore(uint32_t slot, size_t capacity) : slot_(slot), capacity_(capacity) {}

  // The slot for the next record, or null when no memory is left for it.
  uint8_t* next_slot();
  // Takes the record just put into next_slot() into the index.
  void commit(uint64_t prefix);

  size_t size() const { return index_.size(); }
  bool full() const { return index_.size() >= capacity_; }
  // The memory the store holds now: its slots and its index.
  size_t bytes() const { return allocated_slots_ * slot_ + index_.capacity() * sizeof(Entry); }
  // Orders the index; records that compare equal keep their arrival order.
  void sort(const RecordComparer& comparer);
  const uint8_t* record(size_t i) const { return index_[i].record; }
  // Forgets the records, keeping the memory for the next ones.
  void clear();
  void release();

 private:
  struct Entry {
    uint64_t prefix;
    const uint8_t* record;
  };
  struct Chunk {
    std::unique_ptr<uint8_t[]> bytes;
    size_t slots;
  };

  uint32_t slot_;
  size_t capacity_;
  std::vector<Entry> index_;
  std::vector<Chunk> chunks_;
  size_t chunk_ = 0, used_in_chunk_ = 0, allocated_slots_ = 0;
  uint8_t* pending_ = nullptr;
};

}  // namespace recordcollator
