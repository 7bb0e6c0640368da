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

bool search_front_compressed(const uint8_t* bytes, uint32_t used, const IndexLayout& layout, const uint8_t* value,
                             LeafPlace& place, bool known_whole) {
  constexpr uint32_t fixed = kLeafPointer + 2;
  uint32_t length = layout.key_length;
  uint8_t pad = layout.pad_char;
  uint32_t matched = 0;  // leading bytes the value shares with the entry before, which lies below it
  // The first entry shares nothing (and is compared, as 0 <= matched).
  if (used >= kIndexBlockHeader + fixed && bytes[kIndexBlockHeader + 5] != 0) return false;
  uint32_t index = 0;
  for (uint32_t at = kIndexBlockHeader; at < used; ++index) {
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

}  // namespace

bool leaf_whole_behind(std::span<const uint8_t> block, const IndexLayout& layout, const LeafPlace& place) {
  return !layout.front_compressed || entries_whole(block.data(), place.behind, place.used, layout.key_length);
}

bool search_leaf_in_place(std::span<const uint8_t> block, uint8_t key_number, const IndexLayout& layout,
                          const uint8_t* value, LeafPlace& place, bool known_whole) {
  if (layout.duplicates || block.size() < kIndexBlockHeader) return false;
  uint8_t number = 0, level = 0;
  uint32_t next = 0, used = 0;
  if (read_index_header(block, number, next, level, used) != kFmOk) return false;
  if (number != key_number || block_type(block) != kIndexBlockType || level != 0) return false;
  const uint8_t* bytes = block.data();
  return layout.front_compressed ? search_front_compressed(bytes, used, layout, value, place, known_whole)
                                 : search_fixed_length(bytes, used, layout, value, place);
}

}  // namespace filekeeper::vxkf
