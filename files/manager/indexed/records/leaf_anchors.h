// The anchors of leaves searched in place in the file's view
// (records_in_view.cc, vxkf::anchor_leaf), one store for each key. A READ
// by key of a file larger than the pool searches a leaf the pool does not
// hold at nearly every record, and the same leaf hundreds of times over a
// run of random READs: its entries are front compressed, so each search
// walked them from the first. With the anchors a search walks at most a
// stride of entries.
//
// The anchors belong to one value of the key's update counter: every
// change of the key's index counts it, so anchors made before any change
// are forgotten at once. Only leaves of files held by one process are
// anchored, where nobody else changes the bytes, and
// forget_block_knowledge (an OPEN, a file made anew, a journal put back)
// forgets the stores with the leaves known whole.
#pragma once

#include <cstdint>
#include <vector>

#include "files/manager/indexed/format/indexed_format.h"
#include "files/manager/pool/large_pages.h"

namespace filekeeper::indexed {

class LeafAnchorStore {
 public:
  // The leaf's anchors under `update`; false when none are remembered.
  bool find(uint32_t leaf, const vxkf::Counter& update, vxkf::LeafAnchors& anchors) {
    if (!vxkf::same_count(update, update_)) {
      forget();
      update_ = update;
      return false;
    }
    if (leaf >= leaves_.size() || leaves_[leaf].generation != generation_) return false;
    const Place& place = leaves_[leaf];
    anchors.anchors = anchors_.data() + place.at;
    anchors.keys = keys_.data() + size_t{place.at} * key_length_;
    anchors.count = place.count;
    anchors.used = place.used;
    return true;
  }
  // Remembers `count` anchors of keys `key_length` long under the counter
  // of the last find (unless full).
  void remember(uint32_t leaf, const vxkf::LeafAnchors& anchors, uint32_t key_length);
  void forget();

 private:
  struct Place {
    uint32_t generation = 0;
    uint32_t at = 0;  // in anchors_
    uint16_t count = 0;
    uint16_t used = 0;
  };
  // At most 4 MB of keys: the anchors of some 50,000 leaves of 8-byte
  // keys. Once full, further leaves are walked each time.
  static constexpr size_t kMostKeyBytes = size_t{4} << 20;

  // In the views' large pages (large_pages.h): the searches meet them at random.
  std::vector<Place, ViewAllocator<Place>> leaves_;  // by block number
  std::vector<vxkf::LeafAnchor, ViewAllocator<vxkf::LeafAnchor>> anchors_;
  std::vector<uint8_t, ViewAllocator<uint8_t>> keys_;
  uint32_t key_length_ = 0;
  uint32_t generation_ = 1;  // places of other generations are forgotten
  vxkf::Counter update_{};
};

}  // namespace filekeeper::indexed
