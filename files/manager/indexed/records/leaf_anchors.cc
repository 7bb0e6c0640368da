/*
 * Appends every accepted leaf's anchors and keys to two shared arrays and notes their start under
 * the current generation, so forgetting clears the arrays and advances one number.
 */
#include "files/manager/indexed/records/leaf_anchors.h"

#include <algorithm>

namespace filekeeper::indexed {

void LeafAnchorStore::remember(uint32_t leaf, const vxkf::LeafAnchors& anchors, uint32_t key_length) {
  if (anchors_.empty()) key_length_ = key_length;
  if (key_length != key_length_ || keys_.size() + size_t{anchors.count} * key_length > kMostKeyBytes) return;
  if (leaf >= leaves_.size()) leaves_.resize(std::max<size_t>(leaf + 1, leaves_.size() * 2));
  // The size before the inserts below is the start for both arrays: at 10 with 8-byte keys means
  // key byte 80.
  leaves_[leaf] = {generation_, static_cast<uint32_t>(anchors_.size()), static_cast<uint16_t>(anchors.count),
                   static_cast<uint16_t>(anchors.used)};
  anchors_.insert(anchors_.end(), anchors.anchors, anchors.anchors + anchors.count);
  keys_.insert(keys_.end(), anchors.keys, anchors.keys + size_t{anchors.count} * key_length);
}

void LeafAnchorStore::forget() {
  if (anchors_.empty()) return;
  anchors_.clear();
  keys_.clear();
  if (++generation_ == 0) {
    // After four thousand million forgettings: no old place may match.
    std::fill(leaves_.begin(), leaves_.end(), Place{});
    // Zero stays reserved for places never filled, which find must not match.
    generation_ = 1;
  }
}

}  // namespace filekeeper::indexed
