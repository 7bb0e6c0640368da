// Where the entries of data blocks start, for blocks read in place from the
// file's view (records_in_view.cc), which have no pool copy to keep a slot
// view with. The places belong to one value of the file's change counter:
// every change of a data block counts it, so places remembered before any
// change are forgotten at once. They are kept as the pool keeps the data
// blocks of a shared file: a header refresh that finds another process's
// change brings a new counter, and what drops every cached block (a file
// made anew, a journal put back, an OPEN reading the header) forgets them.
// A map taken from the pool's copy of a block keeps where the copy lay, in
// a set of copies taken under one count of the pool's placements
// (block_placements): while the count stands the copies are still there,
// and while their maps are remembered their bytes are the file's, so their
// blocks are read there again without a look-up and without the file's
// view, whose small pages a scan in key order meets at random. A copy taken
// under a newer count drops the set.
#pragma once

#include <cstdint>
#include <vector>

#include "files/manager/indexed/format/indexed_format.h"

namespace filekeeper::indexed {

class RememberedSlots {
 public:
  // The block's slot map as count, rest, then `count` offsets; null when
  // none is remembered for the block under `modification`.
  // Inline, as the two below: every record read in place asks find, and a
  // scan's read-ahead hints (ViewRecordHints) ask the two below for each
  // record ahead.
  const uint16_t* find(uint32_t block, const vxkf::Counter& modification) {
    return holds_maps_of(modification) ? map_of(block) : nullptr;
  }
  // Whether the maps remembered were taken under `modification`; when not,
  // they are forgotten and the maps to come belong to it.
  bool holds_maps_of(const vxkf::Counter& modification) {
    if (vxkf::same_count(modification, modification_)) return true;
    forget();
    modification_ = modification;
    return false;
  }
  // The block's map under the counter holds_maps_of last accepted.
  const uint16_t* map_of(uint32_t block) const {
    if (block >= blocks_.size() || blocks_[block].generation != generation_) return nullptr;
    return offsets_.data() + blocks_[block].at;
  }
  // The pool's copy of a block find answered, where its map was taken from
  // it and the pool has placed no block since (`placements`); null otherwise.
  const uint8_t* pool_copy(uint32_t block, uint64_t placements) const {
    return placements == copies_placements_ ? blocks_[block].copy : nullptr;
  }
  // Remembers the map under the counter of the last find (unless full),
  // with the pool's copy it was taken from (null: from the file's view) and
  // the pool's placements then.
  void remember(uint32_t block, const vxkf::DataSlotMap& map, const uint8_t* copy = nullptr,
                uint64_t placements = 0);
  // The place of a block's map for read-ahead hints (no check of the counter).
  const void* hint_place(uint32_t block) const {
    return block < blocks_.size() ? &blocks_[block] : nullptr;
  }
  void forget();

 private:
  struct Place {
    uint32_t generation = 0;
    uint32_t at = 0;  // in offsets_
    const uint8_t* copy = nullptr;  // the pool's copy, in the set of copies_placements_
  };
  void drop_copies();
  // At most 8 MB of offsets, the maps of some 120,000 blocks of 30 records
  // (a file of about 500 MB). Once full, further blocks are walked each
  // time instead of remembered: forgetting all to start again would make a
  // scan of a larger file forget each map before its block comes again.
  static constexpr size_t kMostOffsets = size_t{4} << 20;

  // In the views' large pages (large_pages.h): a scan meets them at random.
  std::vector<Place, ViewAllocator<Place>> blocks_;      // by block number
  std::vector<uint16_t, ViewAllocator<uint16_t>> offsets_;  // the maps, back to back
  std::vector<uint32_t> copied_;    // the blocks whose place holds a copy
  uint64_t copies_placements_ = 0;  // the pool's placements the copies were taken under
  uint32_t generation_ = 1;        // places of other generations are forgotten
  vxkf::Counter modification_{};
};

}  // namespace filekeeper::indexed
