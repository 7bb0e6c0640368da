#include "files/manager/indexed/records/remembered_slots.h"

#include <algorithm>

namespace filekeeper::indexed {

void RememberedSlots::remember(uint32_t block, const vxkf::DataSlotMap& map, const uint8_t* copy,
                               uint64_t placements) {
  if (offsets_.size() + 2 + map.count > kMostOffsets) return;
  if (block >= blocks_.size()) blocks_.resize(std::max<size_t>(block + 1, blocks_.size() * 2));
  blocks_[block] = {generation_, static_cast<uint32_t>(offsets_.size())};
  offsets_.push_back(static_cast<uint16_t>(map.count));
  offsets_.push_back(map.rest);
  offsets_.insert(offsets_.end(), map.at.begin(), map.at.begin() + map.count);
  if (copy == nullptr) return;
  // The pool placed blocks since the set was taken: its copies may be gone.
  if (placements != copies_placements_) {
    drop_copies();
    copies_placements_ = placements;
  }
  blocks_[block].copy = copy;
  copied_.push_back(block);
}

void RememberedSlots::drop_copies() {
  for (uint32_t block : copied_) blocks_[block].copy = nullptr;
  copied_.clear();
}

void RememberedSlots::forget() {
  drop_copies();
  if (offsets_.empty()) return;
  offsets_.clear();
  if (++generation_ == 0) {
    // After four thousand million forgettings: no old place may match.
    std::fill(blocks_.begin(), blocks_.end(), Place{});
    generation_ = 1;
  }
}

}  // namespace filekeeper::indexed
