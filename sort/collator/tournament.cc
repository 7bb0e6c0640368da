/*
 * Keeps the winner of k competitors at the root: reset, set_leaf and build set up the tree, then
 * one changed leaf at a time needs only a replay.
 */
#include "sort/collator/tournament.h"

namespace recordcollator {

void Tournament::reset(uint32_t competitors) {
  k_ = competitors;
  entries_.assign(size_t{2} * competitors, Entry{});
  for (uint32_t i = 0; i < competitors; ++i) entries_[competitors + i].leaf = i;
}

void Tournament::set_leaf(uint32_t leaf, const uint8_t* record, uint8_t state) {
  Entry& entry = entries_[k_ + leaf];
  entry.record = record;
  entry.state = state;
}

void Tournament::build() {
  // Runs downwards, so both children are decided before their parent.
  for (uint32_t node = k_ - 1; node >= 1; --node) entries_[node] = match(entries_[2 * node], entries_[2 * node + 1]);
}

void Tournament::replay(uint32_t leaf) {
  for (uint32_t node = (k_ + leaf) / 2; node >= 1; node /= 2) {
    entries_[node] = match(entries_[2 * node], entries_[2 * node + 1]);
  }
}

}  // namespace recordcollator
