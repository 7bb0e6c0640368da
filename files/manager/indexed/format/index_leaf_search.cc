// A leaf searched where its bytes lie. A READ by key of a file larger than
// the pool meets a leaf the pool does not hold at nearly every record;
// bringing it in copied the whole block from the file's view, evicted
// another block and decoded every entry into a view (with the check of the
// encoder's form that only changes in place need), to compare a few keys.
// The walk below compares the value with the entries where they lie: under
// front compression an entry that shares more leading bytes with the entry
// before than the value does lies below the value as that one did, so only
// entries that share at most as much are compared, from their first stored
// byte on. The entries past the one found are still walked for their
// lengths: a leaf the decoder would refuse (an entry past the used length,
// a key longer than the key) is left to the general search, which reads it
// through the pool and reports it as before. A caller that found the leaf
// whole before, with nobody writing it since, need not have them walked
// again.
//
// The bytes may be those of a shared mapping that a fault leaves by a jump:
// the search holds plain values only.
#include <cstring>

#include "files/manager/byte_order.h"
#include "files/manager/indexed/format/index_entry_walk.h"
#include "files/manager/indexed/format/indexed_format.h"

namespace filekeeper::vxkf {
namespace {

// A leaf entry of a key without duplicates: block (4), slot (1), then the key.
constexpr uint32_t kLeafPointer = 5;

void take(uint32_t index, const uint8_t* entry, bool same, LeafPlace& place) {
  place.position = index;
  place.equal = same;
  place.block = get_be32(entry);
  place.slot = entry[4];
}

bool search_fixed_length(const uint8_t* bytes, uint32_t used, const IndexLayout& layout, const uint8_t* value,
                         LeafPlace& place) {
  uint32_t length = layout.key_length, size = kLeafPointer + length;
  if ((used - kIndexBlockHeader) % size != 0) return false;
  uint32_t count = (used - kIndexBlockHeader) / size;
  const uint8_t* entries = bytes + kIndexBlockHeader;
  uint32_t low = 0, high = count;
  while (low < high) {
    uint32_t middle = (low + high) / 2;
    if (std::memcmp(value, entries + size_t{middle} * size + kLeafPointer, length) <= 0) high = middle;
    else low = middle + 1;
  }
  if (low == count) return false;
  const uint8_t* entry = entries + size_t{low} * size;
  take(low, entry, std::memcmp(value, entry + kLeafPointer, length) == 0, place);
  return true;
}

// Whether the front-compressed entries from `at` on lie within the used
// length and within the key.
bool entries_whole(const uint8_t* bytes, uint32_t at, uint32_t used, uint32_t length) {
  constexpr uint32_t fixed = kLeafPointer + 2;
  bool too_long = false;
  for (; at + fixed <= used; at += fixed + bytes[at + 6]) too_long |= bytes[at + 5] + bytes[at + 6] > length;
  return !too_long && at == used;
}

// The walk from the entry `index` at `at` on, every entry before it below
// the value: `matched` is how many leading bytes the value shares with the
// last of them (0 for the first entry).
bool walk_front_compressed(const uint8_t* bytes, uint32_t at, uint32_t index, uint32_t matched, uint32_t used,
                           const IndexLayout& layout, const uint8_t* value, LeafPlace& place, bool known_whole) {
  constexpr uint32_t fixed = kLeafPointer + 2;
  uint32_t length = layout.key_length;
  uint8_t pad = layout.pad_char;
  for (; at < used; ++index) {
    const uint8_t* entry = bytes + at;
    if (at + fixed > used) return false;
    uint32_t shared = entry[5], stored = entry[6];
    if ((at + fixed + stored > used) | (shared + stored > length)) return false;
    if (shared <= matched) {
      const uint8_t* part = entry + fixed;
      uint32_t i = shared, k = 0;
      while (k < stored && part[k] == value[i]) ++k, ++i;
      int order = 0;
      if (k < stored) {
        order = part[k] < value[i] ? -1 : 1;
      } else {
        while (i < length && value[i] == pad) ++i;
        if (i < length) order = pad < value[i] ? -1 : 1;
      }
      if (order >= 0) {
        if (!known_whole && !entries_whole(bytes, at + fixed + stored, used, length)) return false;
        take(index, entry, order == 0, place);
        place.behind = at + fixed + stored;
        place.used = used;
        return true;
      }
      matched = i;
    }
    at += fixed + stored;
  }
  return false;
}

bool search_front_compressed(const uint8_t* bytes, uint32_t used, const IndexLayout& layout, const uint8_t* value,
                             LeafPlace& place, bool known_whole) {
  constexpr uint32_t fixed = kLeafPointer + 2;
  // The first entry shares nothing (and is compared, as 0 <= matched).
  if (used >= kIndexBlockHeader + fixed && bytes[kIndexBlockHeader + 5] != 0) return false;
  return walk_front_compressed(bytes, kIndexBlockHeader, 0, 0, used, layout, value, place, known_whole);
}

// The used length of a leaf of the key (at least the header's), or 0 when
// the block is none.
uint32_t leaf_used(std::span<const uint8_t> block, uint8_t key_number) {
  if (block.size() < kIndexBlockHeader) return 0;
  uint8_t number = 0, level = 0;
  uint32_t next = 0, used = 0;
  if (read_index_header(block, number, next, level, used) != kFmOk) return 0;
  if (number != key_number || block_type(block) != kIndexBlockType || level != 0) return 0;
  return used;
}

}  // namespace

uint32_t anchor_leaf(std::span<const uint8_t> block, uint8_t key_number, const IndexLayout& layout,
                     LeafAnchor* anchors, uint8_t* keys, uint32_t room, uint32_t& used) {
  constexpr uint32_t fixed = kLeafPointer + 2;
  if (layout.duplicates || !layout.front_compressed) return 0;
  used = leaf_used(block, key_number);
  if (used == 0) return 0;
  const uint8_t* bytes = block.data();
  uint32_t length = layout.key_length;
  uint8_t pad = layout.pad_char;
  uint8_t key[256];  // the entry's key in full; the key before until it is replaced
  uint32_t count = 0, index = 0;
  for (uint32_t at = kIndexBlockHeader; at < used; ++index) {
    const uint8_t* entry = bytes + at;
    if (at + fixed > used) return 0;
    uint32_t shared = entry[5], stored = entry[6];
    if ((at + fixed + stored > used) | (shared + stored > length) | (index == 0 && shared != 0)) return 0;
    const uint8_t* part = entry + fixed;
    // The key differs from the one before from byte `shared` on, where it
    // must lie above it: the walk from an anchor takes the keys as sorted.
    int order = index == 0 ? 1 : std::memcmp(part, key + shared, stored);
    for (uint32_t i = shared + stored; order == 0 && i < length; ++i) {
      if (key[i] != pad) order = pad < key[i] ? -1 : 1;
    }
    if (order <= 0) return 0;
    std::memcpy(key + shared, part, stored);
    std::memset(key + shared + stored, pad, length - shared - stored);
    at += fixed + stored;
    if (index % kLeafAnchorStride == 0) {
      if (count == room) return 0;
      anchors[count] = {static_cast<uint16_t>(index), static_cast<uint16_t>(at)};
      std::memcpy(keys + size_t{count} * length, key, length);
      ++count;
    }
  }
  return count;
}

bool search_leaf_from_anchors(std::span<const uint8_t> block, uint8_t key_number, const IndexLayout& layout,
                              const LeafAnchors& anchors, const uint8_t* value, LeafPlace& place) {
  uint32_t used = leaf_used(block, key_number);
  if (used == 0 || used != anchors.used || anchors.count == 0) return false;
  uint32_t length = layout.key_length;
  // How many anchors lie below the value.
  uint32_t low = 0, high = anchors.count;
  while (low < high) {
    uint32_t middle = (low + high) / 2;
    if (std::memcmp(anchors.keys + size_t{middle} * length, value, length) < 0) low = middle + 1;
    else high = middle;
  }
  if (low == 0) return search_front_compressed(block.data(), used, layout, value, place, true);
  const LeafAnchor& anchor = anchors.anchors[low - 1];
  const uint8_t* key = anchors.keys + size_t{low - 1} * length;
  uint32_t matched = 0;
  while (matched < length && key[matched] == value[matched]) ++matched;
  return walk_front_compressed(block.data(), anchor.behind, anchor.index + 1u, matched, used, layout, value, place,
                               true);
}

bool leaf_whole_behind(std::span<const uint8_t> block, const IndexLayout& layout, const LeafPlace& place) {
  return !layout.front_compressed || entries_whole(block.data(), place.behind, place.used, layout.key_length);
}

bool search_leaf_in_place(std::span<const uint8_t> block, uint8_t key_number, const IndexLayout& layout,
                          const uint8_t* value, LeafPlace& place, bool known_whole) {
  if (layout.duplicates) return false;
  uint32_t used = leaf_used(block, key_number);
  if (used == 0) return false;
  const uint8_t* bytes = block.data();
  return layout.front_compressed ? search_front_compressed(bytes, used, layout, value, place, known_whole)
                                 : search_fixed_length(bytes, used, layout, value, place);
}

}  // namespace filekeeper::vxkf
