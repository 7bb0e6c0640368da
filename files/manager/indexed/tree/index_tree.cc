// Changing a key's B-tree. Whenever the entries of an index block change
// (an entry added, removed or re-keyed), `settle_block` puts the block back
// into a sound tree: an overfull block gives entries to a neighbour or is
// split, an underfull one is merged with or refilled from a neighbour, and
// the parent's separators are brought up to date, climbing the search path
// as far as the change reaches. A parent entry's key is the high key (last
// key and serial) of its child; the rightmost child of every level is
// entered with all 0xFF bytes and serial 0xFFFFFFFF.
#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <iterator>

#include "files/manager/indexed/engine/indexed_engine.h"

namespace filekeeper::indexed {
namespace {

using Entries = std::vector<IndexEntry>;

uint32_t block_length() { return file_state().header.block_length; }
const vxkf::IndexLayout& layout() { return current_key().layout; }


// What a parent's entry of a child depends on: the child's right link and
// last entry.
struct ChildEnd {
  uint32_t next = 0;
  bool empty = true;
  std::span<const uint8_t> key;
  uint32_t serial = 0;
};

ChildEnd end_of(const IndexBlock& child) {
  if (child.entries.empty()) return {child.next, true, {}, 0};
  return {child.next, false, child.entries.back().key, child.entries.back().serial};
}

// The key and serial under which a parent enters a child with this end;
// false for an emptied child that is not the rightmost, whose entry stays.
bool separator_of(const ChildEnd& child, std::span<const uint8_t>& key, uint32_t& serial) {
  if (child.next == 0) {
    static const std::vector<uint8_t> high(256, 0xFF);
    key = std::span<const uint8_t>(high).first(layout().key_length);
    serial = kSerialHigh;
    return true;
  }
  if (child.empty) return false;
  key = child.key;
  serial = child.serial;
  return true;
}

// The entry a parent has for a child with this end.
IndexEntry entry_for(const ChildEnd& child, uint32_t number) {
  IndexEntry entry;
  entry.block = number;
  std::span<const uint8_t> key;
  uint32_t serial = 0;
  if (separator_of(child, key, serial)) {
    entry.key.assign(key.begin(), key.end());
    entry.serial = serial;
  }
  return entry;
}

IndexEntry entry_for(const IndexBlock& child, uint32_t number) { return entry_for(end_of(child), number); }

// The bytes of the longest entry a block at `level` holds.
uint32_t largest_entry(uint8_t level) {
  return (level == 0 ? 5 : 4) + (layout().duplicates ? 4 : 0) + layout().key_length +
         (layout().front_compressed ? 2 : 0);
}

// Whether a block of `size` encoded bytes at `level` is underfull.
bool underfull(uint32_t size, uint8_t level) {
  uint32_t used = size - vxkf::kIndexBlockHeader;
  uint32_t largest = largest_entry(level);
  uint32_t limit = block_length() > largest + 10 ? block_length() - largest - 10 : 0;
  return 2 * used <= 0xFFFF && 2 * used <= limit;
}

// How many of `all` stay in the left block when two blocks share them.
// Fixed-size entries: the receiving block gets the larger half when an
// insertion overflowed, the smaller when a deletion left a block underfull.
// Front-compressed entries: the receiving block gets as much as it can
// without passing the giving block.
// `sizes` answers size(first, last) for runs of the `total` entries.
template <typename Sizes>
size_t left_count(size_t total, const Sizes& sizes, bool left_gives, bool inserting) {
  if (total < 2) return total;
  if (!layout().front_compressed) {
    size_t receiving = inserting ? (total + 1) / 2 : total / 2;
    return left_gives ? total - receiving : receiving;
  }
  auto receiving_fits = [&](size_t k) {
    uint32_t left = sizes.size(0, k), right = sizes.size(k, total);
    return left_gives ? right <= left && right < 0x10000 : left <= right && left < 0x10000;
  };
  // The receiving size shrinks as k moves toward the receiver: search the boundary.
  size_t low = 1, high = total - 1;
  if constexpr (requires { sizes.half_point(); }) {
    // Both sizes move strictly with k (an entry more always adds bytes), so
    // the boundary is one and the search may start where the bytes halve:
    // the cut mostly lies beside it, and a probe there and one beside it
    // close the range. What they leave is searched as before.
    auto narrow = [&](size_t probe) {
      bool fits = receiving_fits(probe);
      // left_gives: the smallest k that fits, else the last; otherwise the largest, else the first.
      if (left_gives) {
        if (fits) high = probe;
        else low = std::min(probe + 1, high);
      } else {
        if (fits) low = probe;
        else high = std::max(probe - 1, low);
      }
      return fits;
    };
    size_t start = std::clamp<size_t>(sizes.half_point(), low, high);
    bool fits = narrow(start);
    // The probe beside it on the side the boundary may still lie.
    size_t beside = fits == left_gives ? start - 1 : start + 1;
    if (low < high && beside >= low && beside <= high) narrow(beside);
  }
  if (left_gives) {
    while (low < high) {
      size_t middle = (low + high) / 2;
      if (receiving_fits(middle)) high = middle;
      else low = middle + 1;
    }
  } else {
    while (low < high) {
      size_t middle = (low + high + 1) / 2;
      if (receiving_fits(middle)) low = middle;
      else high = middle - 1;
    }
  }
  return low;
}

// Deals `all` out to two neighbours, `left_keeps` entries to the left one;
// `all` keeps only emptied entries.
void deal(Entries& all, size_t left_keeps, IndexBlock& left, IndexBlock& right) {
  left.entries.assign(std::make_move_iterator(all.begin()),
                      std::make_move_iterator(all.begin() + static_cast<std::ptrdiff_t>(left_keeps)));
  right.entries.assign(std::make_move_iterator(all.begin() + static_cast<std::ptrdiff_t>(left_keeps)),
                       std::make_move_iterator(all.end()));
}

// The entries of two neighbours in one list, moved out of them; deal puts
// them back. The list's storage is kept from one balancing to the next (a
// balancing is done with it before the parent settles), and each block
// keeps its own.
Entries& take_joined(IndexBlock& left, IndexBlock& right) {
  static Entries all;
  all.clear();
  all.reserve(left.entries.size() + right.entries.size());
  std::move(left.entries.begin(), left.entries.end(), std::back_inserter(all));
  std::move(right.entries.begin(), right.entries.end(), std::back_inserter(all));
  left.entries.clear();
  right.entries.clear();
  return all;
}

// Whether both blocks fit when `all` is dealt with `keep` entries left.
template <typename Sizes>
bool both_fit(const Sizes& sizes, size_t keep, size_t total) {
  return sizes.size(0, keep) <= block_length() && sizes.size(keep, total) <= block_length();
}

// The neighbour loaded at a depth, reused like the parents.
IndexBlock& neighbour_at(uint32_t depth) {
  static IndexBlock neighbours[kMaxLevels];
  return neighbours[depth];
}

// The parent of a block being settled. Its entries are decoded only when one
// of them has to change; finding the child and checking its separator work
// on a copy of the parent's view.
struct Parent {
  uint32_t depth = 0;
  uint32_t number = 0;
  size_t child = 0;  // the entry of the block being settled
  vxkf::IndexView view;
  IndexBlock block;
  bool decoded = false;
};

// One parent per depth, reused: a settle only ever climbs, so the parent of
// one depth is done with before another settle needs it.
Parent& parent_at(uint32_t depth) {
  static Parent parents[kMaxLevels];
  return parents[depth];
}

IndexBlock& entries_of(Parent& parent) {
  if (!parent.decoded) {
    fill_index_block(parent.view, parent.block);
    parent.decoded = true;
  }
  return parent.block;
}

// The index of the first of `count` pointers that is `child`, or `count`,
// four compared at a time: every change in place looks for its leaf's entry
// in the parent (about 200 pointers), and the optimized build does not
// vectorize std::find's loop.
size_t first_pointer_to(const uint32_t* pointers, size_t count, uint32_t child) {
  size_t i = 0;
  __m128i wanted = _mm_set1_epi32(static_cast<int32_t>(child));
  for (; i + 4 <= count; i += 4) {
    __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pointers + i));
    if (int mask = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(four, wanted))); mask != 0) {
      return i + static_cast<size_t>(std::countr_zero(static_cast<unsigned>(mask)));
    }
  }
  for (; i < count; ++i) {
    if (pointers[i] == child) return i;
  }
  return count;
}

// The view of the parent of a block at path level `depth` and the index of
// the block's entry in it; valid until the pool is used again. The entry the
// descent followed is taken when it still points to the block (the parent
// unchanged since, as nearly always); else the parent's pointers are searched.
FmResultCode find_in_parent(uint32_t depth, uint32_t child_number, uint8_t child_level, const vxkf::IndexView*& view,
                            size_t& child) {
  const SearchPath& path = current_key().path;
  FmResultCode code = load_index_view(path.blocks[depth - 1], static_cast<uint8_t>(child_level + 1), view);
  if (code == kBadPathBlock || code == vxkf::kIndexEntryPastEnd || code == vxkf::kIndexKeyTooLong) return kBadParent;
  if (code != kFmOk) return code;
  size_t kept = path.positions[depth - 1];
  if (kept < view->blocks.size() && view->blocks[kept] == child_number) {
    child = kept;
    return kFmOk;
  }
  child = first_pointer_to(view->blocks.data(), view->blocks.size(), child_number);
  return child < view->blocks.size() ? kFmOk : kParentEntryMissing;
}

FmResultCode load_parent(uint32_t depth, uint32_t child_number, uint8_t child_level, Parent*& loaded) {
  Parent& parent = parent_at(depth - 1);
  loaded = &parent;
  parent.depth = depth - 1;
  parent.number = current_key().path.blocks[depth - 1];
  parent.decoded = false;
  const vxkf::IndexView* view = nullptr;
  if (FmResultCode code = find_in_parent(depth, child_number, child_level, view, parent.child); code != kFmOk) {
    return code;
  }
  parent.view = *view;
  return kFmOk;
}

// The block a parent's entry points to, from its entries or its view.
uint32_t child_number(const Parent& parent, size_t index) {
  return parent.decoded ? parent.block.entries[index].block : parent.view.blocks[index];
}

// The neighbour through the parent: the right one for the parent's first
// entry, else the left one. False when the parent has no other entry.
// `size` is the neighbour's encoded size: the used length of bytes in the
// encoder's own form, counted otherwise.
FmResultCode load_neighbour(Parent& parent, uint8_t level, size_t& index, IndexBlock& neighbour, uint32_t& size,
                            bool& exists) {
  uint32_t count = parent.decoded ? static_cast<uint32_t>(parent.block.entries.size()) : parent.view.count;
  exists = count >= 2;
  if (!exists) return kFmOk;
  index = parent.child == 0 ? 1 : parent.child - 1;
  uint32_t number = child_number(parent, index);
  const vxkf::IndexView* view = nullptr;
  FmResultCode code = load_index_view(number, level, view);
  if (code == kBadPathBlock || code == vxkf::kIndexEntryPastEnd || code == vxkf::kIndexKeyTooLong) return kBadNeighbour;
  if (code != kFmOk) return code;
  fill_index_block(*view, neighbour);
  size = view->canonical ? view->used : encoded_size(neighbour);
  return kFmOk;
}

// Changes one separator of a parent whose entries were not decoded directly
// in its bytes, when the parent then settles quietly; `done` false leaves it
// to the general way.
FmResultCode reenter_quietly(const Parent& parent, size_t index, std::span<const uint8_t> key, uint32_t serial,
                             bool& done) {
  done = false;
  const vxkf::IndexView& view = parent.view;
  if (!view.canonical || key.size() != layout().key_length) return kFmOk;
  uint32_t at = static_cast<uint32_t>(index);
  uint32_t size = vxkf::used_after_replace(view, at, serial, key);
  // The parent's own last entry after the change, for its separator above.
  uint32_t last = view.count - 1;
  std::span<const uint8_t> last_key = at == last ? key : view.key(last);
  uint32_t last_serial = at == last ? serial : view.serials[last];
  uint8_t high[256];
  std::copy(last_key.begin(), last_key.end(), high);  // the view may go when the grandparent is read
  bool quiet = false;
  if (FmResultCode code = settles_quietly(parent.depth, parent.number, view.level, size, view.count, view.next,
                                          std::span<const uint8_t>(high, last_key.size()), last_serial, quiet);
      code != kFmOk || !quiet) {
    return code;
  }
  auto replace = [&](std::span<uint8_t> bytes, vxkf::IndexView& in_pool) {
    vxkf::replace_in_place(bytes, in_pool, at, serial, key);
  };
  return change_index_in_place(parent.number, replace, done);
}

FmResultCode reenter(Parent& parent, std::initializer_list<std::pair<size_t, ChildEnd>> children);

// A single changed separator of a parent that stays full enough but whose
// own separator changes with it (the entry changed is its last): changed in
// the parent's bytes, then the parent re-entered in its own parent, as the
// general way writes the parent and climbs. `done` false leaves it to the
// general way, with nothing changed.
FmResultCode reenter_climbing(const Parent& parent, size_t index, std::span<const uint8_t> key, uint32_t serial,
                              bool& done) {
  done = false;
  const vxkf::IndexView& view = parent.view;
  if (parent.depth == 0 || !view.canonical || key.size() != layout().key_length || index + 1 != view.count) {
    return kFmOk;
  }
  auto at = static_cast<uint32_t>(index);
  uint32_t size = vxkf::used_after_replace(view, at, serial, key);
  if (size > block_length() || underfull(size, view.level)) return kFmOk;
  uint8_t high[256];
  std::copy(key.begin(), key.end(), high);
  ChildEnd end{view.next, false, std::span<const uint8_t>(high, key.size()), serial};
  Parent* above = nullptr;
  if (load_parent(parent.depth, parent.number, view.level, above) != kFmOk) return kFmOk;
  auto replace = [&](std::span<uint8_t> bytes, vxkf::IndexView& in_pool) {
    vxkf::replace_in_place(bytes, in_pool, at, serial, key);
  };
  if (FmResultCode code = change_index_in_place(parent.number, replace, done); code != kFmOk || !done) return code;
  return reenter(*above, {{above->child, end}});
}

// A parent entry that must change: the child's separator (separator_of),
// where it differs from the one the entry has.
struct SeparatorChange {
  size_t index = 0;
  std::span<const uint8_t> key;
  uint32_t serial = 0;
};

bool separator_changes(const Parent& parent, size_t index, const ChildEnd& child, SeparatorChange& change) {
  change.index = index;
  if (!separator_of(child, change.key, change.serial)) return false;
  std::span<const uint8_t> now = parent.decoded ? std::span<const uint8_t>(parent.block.entries[index].key)
                                                : parent.view.key(static_cast<uint32_t>(index));
  uint32_t now_serial = parent.decoded ? parent.block.entries[index].serial : parent.view.serials[index];
  return now_serial != change.serial || !std::equal(now.begin(), now.end(), change.key.begin(), change.key.end());
}

// Re-enters changed children in their parent; the parent settles in turn
// when one of its entries changed. A single changed separator of a parent
// not yet decoded changes in place when the parent settles quietly.
FmResultCode reenter(Parent& parent, std::initializer_list<std::pair<size_t, ChildEnd>> children) {
  SeparatorChange changes[2];
  size_t count = 0;
  for (auto [index, child] : children) {
    if (separator_changes(parent, index, child, changes[count])) ++count;
  }
  if (count == 0) return kFmOk;
  if (count == 1 && !parent.decoded) {
    bool done = false;
    if (FmResultCode code = reenter_quietly(parent, changes[0].index, changes[0].key, changes[0].serial, done);
        code != kFmOk || done) {
      return code;
    }
    if (FmResultCode code = reenter_climbing(parent, changes[0].index, changes[0].key, changes[0].serial, done);
        code != kFmOk || done) {
      return code;
    }
  }
  for (size_t i = 0; i < count; ++i) {
    IndexEntry& entry = entries_of(parent).entries[changes[i].index];
    entry.key.assign(changes[i].key.begin(), changes[i].key.end());
    entry.serial = changes[i].serial;
  }
  return settle_block(parent.depth, parent.number, entries_of(parent));
}

FmResultCode new_root(uint32_t left_number, const IndexBlock& left, uint32_t right_number, const IndexBlock& right) {
  uint32_t number = 0;
  if (FmResultCode code = take_free_block(number); code != kFmOk) return code;
  IndexBlock root;
  root.key_number = static_cast<uint8_t>(current_key().number);
  root.level = static_cast<uint8_t>(left.level + 1);
  root.entries.push_back(entry_for(left, left_number));
  root.entries.push_back(entry_for(right, right_number));
  if (FmResultCode code = store_index(number, root); code != kFmOk) return code;
  vxkf::KeyDescriptorEntry& descriptor = key_descriptor();
  descriptor.root = number;
  ++descriptor.height;
  file_state().header_changed = true;
  return kFmOk;
}

FmResultCode collapse_root(uint32_t number, const IndexBlock& root) {
  vxkf::KeyDescriptorEntry& descriptor = key_descriptor();
  descriptor.root = root.entries.front().block;
  --descriptor.height;
  file_state().header_changed = true;
  return give_back_block(number, true);
}

FmResultCode split(uint32_t depth, uint32_t number, IndexBlock& block) {
  uint32_t right_number = 0;
  if (FmResultCode code = take_free_block(right_number); code != kFmOk) return code;
  // The new right block's entries keep their storage for the next split
  // at this depth.
  static IndexBlock rights[kMaxLevels];
  IndexBlock& right = rights[depth];
  right.key_number = block.key_number;
  right.level = block.level;
  right.next = block.next;
  block.next = right_number;
  // The left block keeps the first `keep` entries; the rest move right.
  Entries& all = block.entries;
  vxkf::IndexRangeSizes sizes(all, layout(), block.level);
  size_t keep = left_count(all.size(), sizes, true, true);
  bool both = both_fit(sizes, keep, all.size());
  right.entries.assign(std::make_move_iterator(all.begin() + static_cast<std::ptrdiff_t>(keep)),
                       std::make_move_iterator(all.end()));
  all.erase(all.begin() + static_cast<std::ptrdiff_t>(keep), all.end());
  if (!both) return block.level == 0 ? kSplitDoesNotFit : kParentSplitDoesNotFit;
  if (FmResultCode code = store_index(right_number, right); code != kFmOk) return code;
  if (FmResultCode code = store_index(number, block); code != kFmOk) return code;
  if (depth == 0) return new_root(number, block, right_number, right);
  Parent* parent = nullptr;
  if (FmResultCode code = load_parent(depth, number, block.level, parent); code != kFmOk) return code;
  auto& entries = entries_of(*parent).entries;
  entries[parent->child] = entry_for(right, right_number);
  entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(parent->child), entry_for(block, number));
  return settle_block(parent->depth, parent->number, parent->block);
}

// An overfull block gives entries to a neighbour that is less full; `moved`
// stays false when there is no such neighbour or the entries do not fit.
FmResultCode move_to_neighbour(Parent& parent, uint32_t number, IndexBlock& block, uint32_t size, bool& moved) {
  moved = false;
  size_t index = 0;
  IndexBlock& neighbour = neighbour_at(parent.depth);
  bool exists = false;
  uint32_t neighbour_size = 0;
  if (FmResultCode code = load_neighbour(parent, block.level, index, neighbour, neighbour_size, exists);
      code != kFmOk || !exists) {
    return code;
  }
  if (neighbour_size >= size) return kFmOk;
  bool block_is_left = index > parent.child;
  IndexBlock& left = block_is_left ? block : neighbour;
  IndexBlock& right = block_is_left ? neighbour : block;
  size_t left_had = left.entries.size();
  Entries& all = take_joined(left, right);
  vxkf::IndexRangeSizes sizes(all, layout(), block.level);
  size_t keep = left_count(all.size(), sizes, block_is_left, true);
  if (!both_fit(sizes, keep, all.size())) {
    deal(all, left_had, left, right);  // as they were
    return kFmOk;
  }
  deal(all, keep, left, right);
  uint32_t neighbour_number = child_number(parent, index);
  if (FmResultCode code = store_index(neighbour_number, neighbour); code != kFmOk) return code;
  if (FmResultCode code = store_index(number, block); code != kFmOk) return code;
  moved = true;
  return reenter(parent, {{parent.child, end_of(block)}, {index, end_of(neighbour)}});
}

// An underfull block is merged with its neighbour when both fit one block,
// otherwise the fuller of the two gives the other entries.
FmResultCode rebalance(Parent& parent, uint32_t number, IndexBlock& block) {
  size_t index = 0;
  IndexBlock& neighbour = neighbour_at(parent.depth);
  bool exists = false;
  uint32_t neighbour_size = 0;
  if (FmResultCode code = load_neighbour(parent, block.level, index, neighbour, neighbour_size, exists);
      code != kFmOk) {
    return code;
  }
  if (!exists) {
    if (FmResultCode code = store_index(number, block); code != kFmOk) return code;
    return reenter(parent, {{parent.child, end_of(block)}});
  }
  uint32_t neighbour_number = child_number(parent, index);
  bool block_is_left = index > parent.child;
  IndexBlock& left = block_is_left ? block : neighbour;
  IndexBlock& right = block_is_left ? neighbour : block;
  uint32_t left_number = block_is_left ? number : neighbour_number;
  uint32_t right_number = block_is_left ? neighbour_number : number;
  size_t left_had = left.entries.size();
  Entries& all = take_joined(left, right);
  vxkf::IndexRangeSizes sizes(all, layout(), block.level);
  if (sizes.size(0, all.size()) <= block_length()) {
    left.entries = std::move(all);
    left.next = right.next;
    if (FmResultCode code = store_index(left_number, left); code != kFmOk) return code;
    if (FmResultCode code = give_back_block(right_number, true); code != kFmOk) return code;
    auto& entries = entries_of(parent).entries;
    size_t first = std::min(index, parent.child);
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(first),
                  entries.begin() + static_cast<std::ptrdiff_t>(first + 2));
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(first), entry_for(left, left_number));
    return settle_block(parent.depth, parent.number, parent.block);
  }
  bool left_gives = sizes.size(0, left_had) > sizes.size(left_had, all.size());
  size_t keep = left_count(all.size(), sizes, left_gives, false);
  if (keep != left_had) {
    bool fit = both_fit(sizes, keep, all.size());
    deal(all, fit ? keep : left_had, left, right);
    if (!fit) return kMoveOverflows;
    if (FmResultCode code = store_index(neighbour_number, neighbour); code != kFmOk) return code;
  } else {
    deal(all, left_had, left, right);
  }
  if (FmResultCode code = store_index(number, block); code != kFmOk) return code;
  return reenter(parent, {{parent.child, end_of(block)}, {index, end_of(neighbour)}});
}


// Two blocks made from stretches of a splice, aside (their storage kept
// from one change to the next), with the ends their parent enters.
struct MadePair {
  Block bytes[2];
  vxkf::IndexView views[2];
  uint8_t last_keys[2][256];
  uint32_t last_serials[2] = {};
  uint32_t nexts[2] = {};
  ChildEnd end(size_t i) const {
    return {nexts[i], false, std::span<const uint8_t>(last_keys[i], layout().key_length), last_serials[i]};
  }
  // Block `i` ends with an entry of this key and serial and links to `next`.
  void note(size_t i, uint32_t next, std::span<const uint8_t> key, uint32_t serial) {
    nexts[i] = next;
    last_serials[i] = serial;
    std::copy_n(key.data(), layout().key_length, last_keys[i]);
  }
};

// The end of block `i` of the pair, whose entries end with entry `last - 1`
// of `all`.
void note_end(const vxkf::IndexSplice& all, uint32_t last, uint32_t next, MadePair& made, size_t i) {
  made.note(i, next, all.key(last - 1), all.serial(last - 1));
}

// Block `i` of the pair from entries [first, last) of `all`.
FmResultCode make(const vxkf::IndexSplice& all, uint32_t first, uint32_t last, uint8_t key_number, uint32_t next,
                  MadePair& made, size_t i) {
  note_end(all, last, next, made, i);
  return all.encode(first, last, key_number, next, block_length(), made.bytes[i], made.views[i]);
}

// The neighbour a leaf shares its entries with: the child before it under
// the same parent, or the one after the first. Held in the pool beside the
// leaf, so that reading one cannot take the other away.
struct Neighbour {
  size_t index = 0;
  uint32_t number = 0;
  const uint8_t* bytes = nullptr;
  const vxkf::IndexView* view = nullptr;
  bool block_is_left = false;  // the leaf is the left one of the pair
};

// False, with nothing held, when the neighbour cannot be read or is not in
// the encoder's form.
bool hold_neighbour(const Parent& parent, Neighbour& neighbour) {
  neighbour.index = parent.child == 0 ? 1 : parent.child - 1;
  neighbour.number = parent.view.blocks[neighbour.index];
  neighbour.block_is_left = neighbour.index > parent.child;
  if (hold_index_view(neighbour.number, 0, neighbour.bytes, neighbour.view) != kFmOk) return false;
  if (neighbour.view->canonical) return true;
  release_index_block(neighbour.bytes);
  return false;
}

// The entries [from, keep) of `all` put behind those of the left neighbour,
// in its bytes where they lie. `fitted` false, with nothing changed, when
// they do not fit it.
FmResultCode append_to_left(const vxkf::IndexSplice& all, const Neighbour& neighbour, uint32_t from, uint32_t keep,
                            MadePair& made, size_t i, bool& fitted) {
  note_end(all, keep, neighbour.view->next, made, i);
  fitted = false;
  auto append = [&](std::span<uint8_t> bytes, vxkf::IndexView& view) {
    fitted = all.append_in_place(bytes, view, from, keep);
  };
  return change_held_index(neighbour.bytes, append);
}

// The pair's entries in key order: the neighbour's whole, and the leaf's as
// `leaf_runs` adds them to the splice, on the leaf's side.
template <typename LeafRuns>
void splice_pair(vxkf::IndexSplice& all, const Neighbour& neighbour, LeafRuns&& leaf_runs) {
  std::span<const uint8_t> bytes(neighbour.bytes, block_length());
  if (!neighbour.block_is_left) all.add_run(*neighbour.view, bytes, 0, neighbour.view->count);
  leaf_runs();
  if (neighbour.block_is_left) all.add_run(*neighbour.view, bytes, 0, neighbour.view->count);
}

// Stores the leaf `number` and, when `neighbour_changed`, its neighbour, as
// the pair made them, and enters both ends in the parent.
FmResultCode store_pair(Parent& parent, uint32_t number, const Neighbour& neighbour, MadePair& made,
                        bool neighbour_changed) {
  size_t mine = neighbour.block_is_left ? 0 : 1, theirs = 1 - mine;
  if (neighbour_changed) {
    if (FmResultCode code = store_index_encoded(neighbour.number, made.bytes[theirs], made.views[theirs]);
        code != kFmOk) {
      return code;
    }
  }
  if (FmResultCode code = store_index_encoded(number, made.bytes[mine], made.views[mine]); code != kFmOk) return code;
  return reenter(parent, {{parent.child, made.end(mine)}, {neighbour.index, made.end(theirs)}});
}

MadePair& made_pair() {
  static MadePair made;
  return made;
}

// The parent's entries after a split of its child `parent.child` (kept as
// `number`, its right part moved to `right_number`), made in the parent's
// bytes when the parent settles quietly with them: the child's entry keeps
// its separator (the right part has the child's old end) and points to the
// right part, and the left part's entry goes in before it. `quiet` false
// leaves it to the general way, with nothing changed.
FmResultCode enter_split_quietly(const Parent& parent, uint32_t number, const ChildEnd& left, uint32_t right_number,
                                 bool& quiet) {
  quiet = false;
  const vxkf::IndexView& view = parent.view;
  std::span<const uint8_t> key;
  uint32_t serial = 0;
  if (parent.decoded || !view.canonical || !separator_of(left, key, serial) || key.size() != layout().key_length) {
    return kFmOk;
  }
  uint32_t at = static_cast<uint32_t>(parent.child);
  uint32_t size = vxkf::used_after_insert(view, at, key);
  // The parent's last entry, and so its own separator, stays.
  uint32_t last = view.count - 1;
  uint8_t high[256];
  std::copy_n(view.key(last).data(), key.size(), high);  // the view may go when the grandparent is read
  bool settles = false;
  if (FmResultCode code = settles_quietly(parent.depth, parent.number, view.level, size, view.count + 1, view.next,
                                          std::span<const uint8_t>(high, key.size()), view.serials[last], settles);
      code != kFmOk || !settles) {
    return code;
  }
  auto enter = [&](std::span<uint8_t> bytes, vxkf::IndexView& in_pool) {
    vxkf::repoint_in_place(bytes, in_pool, at, right_number, 0);
    vxkf::insert_in_place(bytes, in_pool, at, number, 0, serial, key);
  };
  return change_index_in_place(parent.number, enter, quiet);
}

// The new entry of a leaf that overflows, at `position` among the leaf's
// entries.
struct NewLeafEntry {
  RecordAddress address;
  uint32_t serial = 0;
  std::span<const uint8_t> key;
  uint32_t position = 0;
};

// The held leaf keeps entries [first, last) of its entries with the new one
// among them, changed in place: the entries outside go as runs, the new one
// goes in when it stays, and with `next` the right link changes. Its end is
// noted as block `i` of the pair, as make notes a block made aside; the hold
// ends here.
FmResultCode keep_in_leaf(const uint8_t* leaf_bytes, uint32_t first, uint32_t last, const NewLeafEntry& added,
                          std::optional<uint32_t> next, MadePair& made, size_t i) {
  // What the change needs, reached through one reference so that the
  // change's function object stays within its own storage.
  struct Plan {
    bool kept;
    uint32_t from, to;  // the range of the leaf's own entries that stays
    uint32_t at;        // the new entry's place among them
    const NewLeafEntry& added;
    std::optional<uint32_t> next;
    MadePair& made;
    size_t i;
  } plan{added.position >= first && added.position < last,
         added.position < first ? first - 1 : first,
         added.position < last ? last - 1 : last,
         added.position - first,
         added,
         next,
         made,
         i};
  auto keep = [&plan](std::span<uint8_t> bytes, vxkf::IndexView& view) {
    vxkf::remove_run_in_place(bytes, view, plan.to, view.count - plan.to);
    vxkf::remove_run_in_place(bytes, view, 0, plan.from);
    const NewLeafEntry& added = plan.added;
    if (plan.kept) {
      vxkf::insert_in_place(bytes, view, plan.at, added.address.block, added.address.slot, added.serial, added.key);
    }
    if (plan.next) vxkf::set_index_next(bytes, view, *plan.next);
    plan.made.note(plan.i, view.next, view.key(view.count - 1), view.serials[view.count - 1]);
  };
  return change_held_index(leaf_bytes, keep);
}

// The leaf with its new entry (`all`, the leaf's runs and `added`) split as
// split does it: the left part stays in the leaf, changed in place, the rest
// goes to a new block, and the parent enters both. The leaf is held on
// entry and released here. `done` false leaves it to the general way, with
// nothing changed.
FmResultCode split_from_bytes(Parent& parent, uint32_t number, const uint8_t* leaf_bytes, const vxkf::IndexView& leaf,
                              const vxkf::IndexSplice& all, const NewLeafEntry& added, bool& done) {
  uint32_t total = all.count();
  uint32_t keep = static_cast<uint32_t>(left_count(total, all, true, true));
  MadePair& made = made_pair();
  FmResultCode code = both_fit(all, keep, total) ? kFmOk : kSplitDoesNotFit;
  if (code == kFmOk) code = make(all, keep, total, leaf.key_number, leaf.next, made, 1);
  if (code != kFmOk) {
    release_index_block(leaf_bytes);
    return kFmOk;
  }
  done = true;
  uint32_t right_number = 0;
  if (FmResultCode code = take_free_block(right_number); code != kFmOk) {
    release_index_block(leaf_bytes);
    return code;
  }
  if (FmResultCode code = store_index_encoded(right_number, made.bytes[1], made.views[1]); code != kFmOk) {
    release_index_block(leaf_bytes);
    return code;
  }
  if (FmResultCode code = keep_in_leaf(leaf_bytes, 0, keep, added, right_number, made, 0); code != kFmOk) return code;
  ChildEnd left_end = made.end(0), right_end = made.end(1);
  bool quiet = false;
  if (FmResultCode code = enter_split_quietly(parent, number, left_end, right_number, quiet); code != kFmOk || quiet) {
    return code;
  }
  auto& entries = entries_of(parent).entries;
  entries[parent.child] = entry_for(right_end, right_number);
  entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(parent.child), entry_for(left_end, number));
  return settle_block(parent.depth, parent.number, parent.block);
}

// The parent's entries after its children `first` and `first + 1` were
// merged into `left_number` (whose end is `merged`), made in the parent's
// bytes when the parent settles quietly with them: the first entry goes and
// the second points to the merged block, when it keeps its separator.
// `quiet` false leaves it to the general way, with nothing changed.
FmResultCode merge_quietly(const Parent& parent, size_t first, uint32_t left_number, const ChildEnd& merged,
                           bool& quiet) {
  quiet = false;
  const vxkf::IndexView& view = parent.view;
  if (parent.decoded || !view.canonical) return kFmOk;
  auto at = static_cast<uint32_t>(first);
  std::span<const uint8_t> key;
  uint32_t serial = 0;
  if (!separator_of(merged, key, serial) || key.size() != layout().key_length || view.serials[at + 1] != serial) {
    return kFmOk;
  }
  std::span<const uint8_t> now = view.key(at + 1);
  if (!std::equal(now.begin(), now.end(), key.begin(), key.end())) return kFmOk;
  uint32_t size = vxkf::used_after_remove(view, at);
  // The parent's last entry, and so its own separator, stays.
  uint32_t last = view.count - 1;
  uint8_t high[256];
  std::copy_n(view.key(last).data(), key.size(), high);  // the view may go when the grandparent is read
  bool settles = false;
  if (FmResultCode code = settles_quietly(parent.depth, parent.number, view.level, size, view.count - 1, view.next,
                                          std::span<const uint8_t>(high, key.size()), view.serials[last], settles);
      code != kFmOk || !settles) {
    return code;
  }
  auto merge = [&](std::span<uint8_t> bytes, vxkf::IndexView& in_pool) {
    vxkf::remove_in_place(bytes, in_pool, at);
    vxkf::repoint_in_place(bytes, in_pool, at, left_number, 0);
  };
  return change_index_in_place(parent.number, merge, quiet);
}

// A leaf that stays full enough after the removal of entry `position` but
// whose separator changes (its last entry went): the entry removed in the
// leaf's bytes, then its parent re-entered. `done` false leaves it to the
// general way, with nothing changed.
FmResultCode remove_and_reenter(Parent& parent, uint32_t number, uint32_t position, bool& done) {
  const vxkf::IndexView* leaf = nullptr;
  if (load_index_view(number, 0, leaf) != kFmOk || !leaf->canonical || position >= leaf->count || leaf->count < 2 ||
      leaf->layout.key_length != layout().key_length) {
    return kFmOk;
  }
  uint32_t last = position == leaf->count - 1 ? leaf->count - 2 : leaf->count - 1;
  uint8_t key[256];
  std::copy_n(leaf->key(last).data(), layout().key_length, key);  // the view goes with the change
  ChildEnd end{leaf->next, false, std::span<const uint8_t>(key, layout().key_length), leaf->serials[last]};
  auto remove = [&](std::span<uint8_t> bytes, vxkf::IndexView& in_pool) { vxkf::remove_in_place(bytes, in_pool, position); };
  if (FmResultCode code = change_index_in_place(number, remove, done); code != kFmOk || !done) return code;
  return reenter(parent, {{parent.child, end}});
}

}  // namespace

FmResultCode insert_by_moving(uint32_t depth, uint32_t number, uint32_t position, RecordAddress address,
                              uint32_t serial, std::span<const uint8_t> key, uint32_t size, bool& done) {
  done = false;
  if (depth == 0 || size <= block_length() || key.size() != layout().key_length) return kFmOk;
  Parent* parent = nullptr;
  if (load_parent(depth, number, 0, parent) != kFmOk) return kFmOk;
  // Both blocks stay in use while their bytes are read, so that reading
  // the second cannot take the first away.
  const uint8_t* leaf_bytes = nullptr;
  const vxkf::IndexView* leaf = nullptr;
  if (hold_index_view(number, 0, leaf_bytes, leaf) != kFmOk) return kFmOk;
  if (!leaf->canonical || position > leaf->count) {
    release_index_block(leaf_bytes);
    return kFmOk;
  }
  std::span<const uint8_t> leaf_span(leaf_bytes, block_length());
  NewLeafEntry added{address, serial, key, position};
  auto split_alone = [&] {
    vxkf::IndexSplice alone(layout(), 0);
    alone.add_run(*leaf, leaf_span, 0, position);
    alone.add_entry(address.block, address.slot, serial, key);
    alone.add_run(*leaf, leaf_span, position, leaf->count);
    return split_from_bytes(*parent, number, leaf_bytes, *leaf, alone, added, done);
  };
  if (parent->view.count < 2) return split_alone();
  Neighbour neighbour;
  if (!hold_neighbour(*parent, neighbour)) {
    release_index_block(leaf_bytes);
    return kFmOk;
  }
  vxkf::IndexSplice all(layout(), 0);
  splice_pair(all, neighbour, [&] {
    all.add_run(*leaf, leaf_span, 0, position);
    all.add_entry(address.block, address.slot, serial, key);
    all.add_run(*leaf, leaf_span, position, leaf->count);
  });
  uint32_t total = all.count();
  // The general way moves nothing to a neighbour at least as full, nor
  // what does not fit both; it splits.
  uint32_t keep = static_cast<uint32_t>(left_count(total, all, neighbour.block_is_left, true));
  if (neighbour.view->used >= size || !both_fit(all, keep, total)) {
    release_index_block(neighbour.bytes);
    return split_alone();
  }
  // The entries move from the leaf's end to the front of its right
  // neighbour, made aside, or from its front to the end of its left one,
  // where its bytes lie; the leaf keeps the rest in place.
  uint32_t with_new = leaf->count + 1;
  uint32_t before_leaf = neighbour.block_is_left ? 0 : neighbour.view->count;
  if (keep < before_leaf || keep - before_leaf > with_new) {
    release_index_block(neighbour.bytes);
    release_index_block(leaf_bytes);
    return kFmOk;
  }
  size_t mine = neighbour.block_is_left ? 0 : 1, theirs = 1 - mine;
  MadePair& made = made_pair();
  if (neighbour.block_is_left) {
    const vxkf::IndexView& receiving = *neighbour.view;
    FmResultCode code = make(all, keep, total, receiving.key_number, receiving.next, made, theirs);
    release_index_block(neighbour.bytes);
    if (code != kFmOk) {
      release_index_block(leaf_bytes);
      return kFmOk;
    }
    done = true;
    if (FmResultCode code = store_index_encoded(neighbour.number, made.bytes[theirs], made.views[theirs]);
        code != kFmOk) {
      release_index_block(leaf_bytes);
      return code;
    }
  } else {
    bool fitted = false;
    FmResultCode code = append_to_left(all, neighbour, before_leaf, keep, made, theirs, fitted);
    if (code == kFmOk && !fitted) return split_alone();
    done = fitted;
    if (code != kFmOk) {
      release_index_block(leaf_bytes);
      return code;
    }
  }
  uint32_t first = neighbour.block_is_left ? 0 : keep - before_leaf;
  uint32_t last = neighbour.block_is_left ? keep : with_new;
  if (FmResultCode code = keep_in_leaf(leaf_bytes, first, last, added, std::nullopt, made, mine); code != kFmOk) {
    return code;
  }
  return reenter(*parent, {{parent->child, made.end(mine)}, {neighbour.index, made.end(theirs)}});
}

FmResultCode remove_by_moving(uint32_t depth, uint32_t number, uint32_t position, uint32_t size, bool& done) {
  done = false;
  if (depth == 0 || size > block_length()) return kFmOk;
  Parent* parent = nullptr;
  if (load_parent(depth, number, 0, parent) != kFmOk) return kFmOk;
  if (!underfull(size, 0)) return remove_and_reenter(*parent, number, position, done);
  if (parent->view.count < 2) return kFmOk;
  // Both blocks stay in use while their bytes are read, so that reading
  // the second cannot take the first away.
  const uint8_t* leaf_bytes = nullptr;
  const vxkf::IndexView* leaf = nullptr;
  if (hold_index_view(number, 0, leaf_bytes, leaf) != kFmOk) return kFmOk;
  Neighbour neighbour;
  if (!leaf->canonical || position >= leaf->count || !hold_neighbour(*parent, neighbour)) {
    release_index_block(leaf_bytes);
    return kFmOk;
  }
  auto release = [&] {
    release_index_block(neighbour.bytes);
    release_index_block(leaf_bytes);
  };
  bool block_is_left = neighbour.block_is_left;
  std::span<const uint8_t> leaf_span(leaf_bytes, block_length());
  vxkf::IndexSplice all(layout(), 0);
  splice_pair(all, neighbour, [&] {
    all.add_run(*leaf, leaf_span, 0, position);
    all.add_run(*leaf, leaf_span, position + 1, leaf->count);
  });
  uint32_t total = all.count();
  if (total == 0) {
    release();
    return kFmOk;
  }
  const vxkf::IndexView& left = block_is_left ? *leaf : *neighbour.view;
  const vxkf::IndexView& right = block_is_left ? *neighbour.view : *leaf;
  uint32_t left_had = block_is_left ? leaf->count - 1 : neighbour.view->count;
  uint32_t left_number = block_is_left ? number : neighbour.number;
  uint32_t right_number = block_is_left ? neighbour.number : number;
  MadePair& made = made_pair();
  if (all.size(0, total) <= block_length()) {
    // Merged into the left block; the right one goes.
    FmResultCode code = make(all, 0, total, left.key_number, right.next, made, 0);
    release();
    if (code != kFmOk) return kFmOk;
    done = true;
    if (FmResultCode code = store_index_encoded(left_number, made.bytes[0], made.views[0]); code != kFmOk) return code;
    if (FmResultCode code = give_back_block(right_number, true); code != kFmOk) return code;
    size_t first = std::min(neighbour.index, parent->child);
    bool quiet = false;
    if (FmResultCode code = merge_quietly(*parent, first, left_number, made.end(0), quiet); code != kFmOk || quiet) {
      return code;
    }
    auto& entries = entries_of(*parent).entries;
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(first),
                  entries.begin() + static_cast<std::ptrdiff_t>(first + 2));
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(first), entry_for(made.end(0), left_number));
    return settle_block(parent->depth, parent->number, parent->block);
  }
  bool left_gives = all.size(0, left_had) > all.size(left_had, total);
  uint32_t keep = static_cast<uint32_t>(left_count(total, all, left_gives, false));
  // What does not fit both is the general way's fault to answer.
  FmResultCode code = keep == left_had || both_fit(all, keep, total) ? kFmOk : kMoveOverflows;
  if (code == kFmOk) code = make(all, 0, keep, left.key_number, left.next, made, 0);
  if (code == kFmOk) code = make(all, keep, total, right.key_number, right.next, made, 1);
  release();
  if (code != kFmOk) return kFmOk;
  done = true;
  return store_pair(*parent, number, neighbour, made, keep != left_had);
}

uint32_t encoded_size(const IndexBlock& block) {
  return vxkf::index_range_size(block.entries, layout(), block.level);
}

FmResultCode settles_quietly(uint32_t depth, uint32_t number, uint32_t size, uint32_t next,
                             std::span<const uint8_t> last, uint32_t serial, bool& quiet) {
  return settles_quietly(depth, number, 0, size, 1, next, last, serial, quiet);
}

bool settles_with_same_end(uint32_t depth, uint32_t size) {
  return size <= block_length() && (depth == 0 || !underfull(size, 0));
}

bool takes_entry_in_place(const vxkf::IndexView& leaf) {
  return leaf.used + 3 * largest_entry(0) <= block_length() && !underfull(leaf.used, 0);
}

FmResultCode settles_quietly(uint32_t depth, uint32_t number, uint8_t level, uint32_t size, uint32_t count,
                             uint32_t next, std::span<const uint8_t> last, uint32_t serial, bool& quiet) {
  quiet = false;
  if (size > block_length()) return kFmOk;
  if (depth == 0) {
    quiet = level == 0 || count >= 2;  // a root is only written unless a single entry collapses it
    return kFmOk;
  }
  // The parent's view is only looked at here, so it is not copied.
  const vxkf::IndexView* parent = nullptr;
  size_t child = 0;
  if (FmResultCode code = find_in_parent(depth, number, level, parent, child); code != kFmOk) return code;
  uint32_t at = static_cast<uint32_t>(child);
  if (underfull(size, level)) return kFmOk;
  // The separator reenter would give the leaf, against the one it has.
  std::span<const uint8_t> key;
  if (!separator_of({next, last.empty(), last, serial}, key, serial)) {
    quiet = true;  // an emptied leaf keeps its entry as it is
    return kFmOk;
  }
  std::span<const uint8_t> now = parent->key(at);
  if (now.size() != key.size() || compare_bytes(now.data(), key.data(), static_cast<uint32_t>(key.size())) != 0) {
    return kFmOk;
  }
  quiet = parent->serials[at] == serial;
  if (quiet || layout().duplicates || !parent->canonical) return kFmOk;
  // Only the serial differs, and a key without duplicates keeps no serial in
  // its entries above the leaves (they read as 0; a rightmost child's is
  // kSerialHigh): the general way would write the parent's entry again with
  // the same bytes, which is quiet when the parent in turn settles quietly
  // with that entry, as it is asked here. Its own separator above stays
  // unless this is its last entry, whose serial is the one given.
  uint32_t final = parent->count - 1;
  uint8_t high[256];
  std::span<const uint8_t> final_key = parent->key(final);
  std::copy(final_key.begin(), final_key.end(), high);  // the parent's view may go when its parent is read
  return settles_quietly(depth - 1, current_key().path.blocks[depth - 1], parent->level, parent->used, parent->count,
                         parent->next, std::span<const uint8_t>(high, final_key.size()),
                         at == final ? serial : parent->serials[final], quiet);
}

FmResultCode settle_block(uint32_t depth, uint32_t number, IndexBlock& block) {
  return settle_block(depth, number, block, encoded_size(block));
}

FmResultCode settle_block(uint32_t depth, uint32_t number, IndexBlock& block, uint32_t size) {
  bool overfull = size > block_length();
  if (depth == 0) {
    if (overfull) return split(depth, number, block);
    if (block.level > 0 && block.entries.empty()) return kRootTooShort;
    if (block.level > 0 && block.entries.size() == 1) return collapse_root(number, block);
    return store_index(number, block);
  }
  Parent* parent = nullptr;
  if (FmResultCode code = load_parent(depth, number, block.level, parent); code != kFmOk) return code;
  if (overfull) {
    bool moved = false;
    if (FmResultCode code = move_to_neighbour(*parent, number, block, size, moved); code != kFmOk || moved) return code;
    return split(depth, number, block);
  }
  if (underfull(size, block.level)) return rebalance(*parent, number, block);
  if (FmResultCode code = store_index(number, block); code != kFmOk) return code;
  return reenter(*parent, {{parent->child, end_of(block)}});
}

}  // namespace filekeeper::indexed
