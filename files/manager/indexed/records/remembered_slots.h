// Where the entries of data blocks start, for blocks read in place from the
// file's view (records_in_view.cc), which have no pool copy to keep a slot
// view with. The places belong to one value of the file's change counter:
// every change of a data block counts it, so places remembered before any
// change are forgotten at once. They are kept as the pool keeps the data
// blocks of a shared file: a header refresh that finds another process's
// change brings a new counter, and what drops every cached block (a file
// made anew, a journal put back, an OPEN reading the header) forgets them.
#pragma once

#include <cstdint>
#include <vector>

#include "files/manager/indexed/format/indexed_format.h"

namespace filekeeper::indexed {

class RememberedSlots {
 public:
  // The block's slot map as count, rest, then `count` offsets; null when
  // none is remembered for the block under `modification`.
  // Inline: the scan asks it several times a record, for its hints too.
  const uint16_t* find(uint32_t block, const vxkf::Counter& modification) {
    if (!vxkf::same_count(modification, modification_)) {
      forget();
      modification_ = modification;
      return nullptr;
    }
    if (block >= blocks_.size() || blocks_[block].generation != generation_) return nullptr;
    return offsets_.data() + blocks_[block].at;
  }
  // Remembers the map under the counter of the last find (unless full).
  void remember(uint32_t block, const vxkf::DataSlotMap& map);
  // The place of a block's map for read-ahead hints (no check of the counter).
  const void* hint_place(uint32_t block) const {
    return block < blocks_.size() ? &blocks_[block] : nullptr;
  }
  void forget();

 private:
  struct Place {
    uint32_t generation = 0;
    uint32_t at = 0;  // in offsets_
  };
  // At most 8 MB of offsets, the maps of some 120,000 blocks of 30 records
  // (a file of about 500 MB). Once full, further blocks are walked each
  // time instead of remembered: forgetting all to start again would make a
  // scan of a larger file forget each map before its block comes again.
  static constexpr size_t kMostOffsets = size_t{4} << 20;

  // In the views' large pages (large_pages.h): a scan meets them at random.
  std::vector<Place, ViewAllocator<Place>> blocks_;      // by block number
  std::vector<uint16_t, ViewAllocator<uint16_t>> offsets_;  // the maps, back to back
  uint32_t generation_ = 1;        // places of other generations are forgotten
  vxkf::Counter modification_{};
};

}  // namespace filekeeper::indexed
