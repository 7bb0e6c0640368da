// Index blocks decoded into views (IndexView) for searching and for
// changes in place. Blocks of fixed-length keys are read by the plain walk
// (index_entry_walk.h); front-compressed blocks, which every WRITE that
// misses the pool decodes whole, by the one-pass readers below, which read
// the entries the walk reads and answer its codes (the codec's tests hold
// them to it, over tables and randomly damaged blocks), and check on the
// way whether the bytes are the encoder's own form.
#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "files/manager/byte_order.h"
#include "files/manager/indexed/format/index_entry_walk.h"
#include "files/manager/indexed/format/indexed_format.h"

namespace filekeeper::vxkf {
namespace {

// The entries of a front-compressed block read into `view` in one pass, as
// walk_entries reads them (the same checks, codes and entries), with the
// check of the encoder's form on the way: `canonical` (true when byte 8 is
// zero) stays true only if every entry shares exactly its common prefix
// with the entry before (the first shares nothing) and stores up to its
// last byte that is not pad, or further where the next entry shares more.
// A WRITE that meets a leaf the pool does not hold decodes it whole, so the
// pass keeps per entry only what the checks need: the key before, expanded,
// and its shared, stored and unpadded lengths. Keys of up to 16 bytes
// (`kShort`) are expanded in a vector register: the key before, the stored
// bytes and pad chosen by lane, the common prefix and the unpadded length
// read from byte comparisons. `view.count` is the number of entries read,
// also when a fault stops the pass. Kept out of line: inlined into its
// callers, its loop ran out of registers.
// Row n: the lanes below n set, for choosing a short key's bytes by lane.
struct LanesBelow {
  alignas(16) uint8_t rows[17][16] = {};
  constexpr LanesBelow() {
    for (int n = 0; n <= 16; ++n) {
      for (int lane = 0; lane < n; ++lane) rows[n][lane] = 0xFF;
    }
  }
};
constexpr LanesBelow kLanesBelow;

__m128i lanes_below(uint32_t n) { return _mm_load_si128(reinterpret_cast<const __m128i*>(kLanesBelow.rows[n])); }

// A short key from the key before and an entry's stored part at `part`:
// its first `shared` bytes kept, the next `stored` from the part, pad
// behind. Lane i of the load is byte i of the key where the part lies; the
// load is taken from the block when 16 bytes from there lie inside it
// (`inside`), else from a copy.
inline __m128i expand_short_key(__m128i before, const uint8_t* part, uint32_t shared, uint32_t stored, bool inside,
                                __m128i pads) {
  __m128i bytes;
  if (inside) [[likely]] {
    bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(part - shared));
  } else {
    uint8_t copy[2 * kShortCopy] = {};
    std::memcpy(copy + shared, part, stored);
    bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(copy));
  }
  // Each choice by lane as a ^ ((a ^ b) & mask): b where the mask is set,
  // a elsewhere; the masks are then operands straight from the table.
  __m128i key = _mm_xor_si128(pads, _mm_and_si128(_mm_xor_si128(bytes, pads), lanes_below(shared + stored)));
  return _mm_xor_si128(key, _mm_and_si128(_mm_xor_si128(key, before), lanes_below(shared)));
}

template <bool kShort, bool kLeaf, bool kDuplicates, bool kCheck = true>
[[gnu::noinline]] FmResultCode decode_front_compressed(std::span<const uint8_t> block, uint32_t used, IndexView& view,
                                                       bool& canonical) {
  const IndexLayout& layout = view.layout;
  constexpr uint32_t pointer = (kLeaf ? 5 : 4) + (kDuplicates ? 4 : 0);
  const uint32_t length = layout.key_length;
  const uint8_t pad = layout.pad_char;
  const __m128i pads = _mm_set1_epi8(static_cast<char>(pad));
  const uint32_t key_lanes = length >= 16 ? 0xFFFFu : (1u << length) - 1;
  __m128i before = pads;  // kShort: the key before; the first entry's shared bytes are pad
  // Room behind the longest key for whole 16-byte stores (below).
  uint8_t key[256 + 2 * kShortCopy];
  const uint8_t* data = block.data();
  const uint8_t* block_end = data + block.size();
  // A short key is stored as 16 bytes, the last one's beyond the keys.
  if constexpr (kShort) view.keys.resize(view.keys.size() + kShortCopy);
  // The arrays through local pointers: every byte stored may alias the
  // view's members, which the loop would otherwise load again.
  uint8_t* keys = view.keys.data();
  uint32_t* blocks = view.blocks.data();
  uint8_t* slots = view.slots.data();
  uint32_t* serials = view.serials.data();
  uint16_t* offsets = view.offsets.data();
  bool form = canonical;
  uint32_t count = 0;
  uint32_t previous_shared = 0, previous_end = 0, previous_unpadded = 0;
  FmResultCode code = kFmOk;
  for (uint32_t position = kIndexBlockHeader; position < used;) {
    if (position + pointer + 2 > used) {
      code = kIndexEntryPastEnd;
      break;
    }
    const uint8_t* p = data + position;
    uint32_t child = get_be32(p);
    uint8_t slot = kLeaf ? p[4] : 0;
    uint32_t serial = kDuplicates ? get_be32(p + pointer - 4) : 0;
    p += pointer;
    uint32_t shared = p[0], stored = p[1];
    p += 2;
    if (position + pointer + 2 + stored > used) {
      code = kIndexEntryPastEnd;
      break;
    }
    if (shared + stored > length) {
      code = kIndexKeyTooLong;
      break;
    }
    uint32_t end = shared + stored;
    uint32_t unpadded = 0;
    if constexpr (kShort) {
      __m128i now = expand_short_key(before, p, shared, stored, p - shared + 16 <= block_end, pads);
      if constexpr (kCheck) {
        if (count == 0) {
          form &= shared == 0;
        } else {
          uint32_t same = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(before, now)));
          uint32_t common = static_cast<uint32_t>(std::countr_zero(~same | 0x10000u));
          form &= (common < length ? common : length) == shared;
        }
        uint32_t own = ~static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(now, pads))) & key_lanes;
        unpadded = own == 0 ? 0 : 32 - static_cast<uint32_t>(std::countl_zero(own));
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(keys + size_t{count} * length), now);
      before = now;
    } else {
      if (count == 0) {
        std::memset(key, pad, shared);  // nothing before it: pad
        form &= shared == 0;
      } else {
        // The key before is still in `key`: the common prefix ends at
        // `shared` when the byte there differs (pad when nothing is stored).
        uint8_t first_own = stored > 0 ? p[0] : pad;
        form &= (shared == length) | (first_own != key[shared]);
      }
      if (stored <= kShortCopy && p + kShortCopy <= block_end) std::memcpy(key + shared, p, kShortCopy);
      else std::memcpy(key + shared, p, stored);
      for (uint32_t at = end; at < length; at += kShortCopy) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(key + at), pads);
      }
      unpadded = end;
      while (unpadded > 0 && key[unpadded - 1] == pad) --unpadded;
      copy_short(keys + size_t{count} * length, key, length);
    }
    if (kCheck && count > 0) {
      uint32_t expected_end = shared > previous_shared ? shared : previous_shared;
      if (previous_unpadded > expected_end) expected_end = previous_unpadded;
      form &= previous_end == expected_end;
    }
    blocks[count] = child;
    slots[count] = slot;
    serials[count] = serial;
    offsets[count] = static_cast<uint16_t>(position);
    ++count;
    previous_shared = shared;
    previous_end = end;
    previous_unpadded = unpadded;
    position += pointer + 2 + stored;
  }
  view.count = count;
  if (kCheck && code == kFmOk && count > 0) {
    form &= previous_end == (previous_unpadded > previous_shared ? previous_unpadded : previous_shared);
  }
  if constexpr (kCheck) canonical = form;
  return code;
}

// The common case of a WRITE's missed leaf: short keys in bytes known to
// be in the encoder's form, so nothing to check but the entries' bounds
// (the same codes as decode_front_compressed). One pass writes every array
// through pointers kept in registers; without duplicates the serials, all
// 0, are left to one fill at the end.
template <bool kDuplicates>
[[gnu::noinline]] FmResultCode decode_trusted_short_leaf(std::span<const uint8_t> block, uint32_t used,
                                                         IndexView& view) {
  constexpr uint32_t pointer = 5 + (kDuplicates ? 4 : 0);  // block, slot, serial
  constexpr uint32_t fixed = pointer + 2;
  const uint32_t length = view.layout.key_length;
  const __m128i pads = _mm_set1_epi8(static_cast<char>(view.layout.pad_char));
  __m128i before = pads;
  view.keys.resize(view.keys.size() + kShortCopy);  // room for the last key's 16-byte store
  const uint8_t* data = block.data();
  const uint8_t* used_end = data + used;
  // Entries starting before `safe` have their whole 16-byte load inside the
  // block; those behind it are copied out first.
  const uint8_t* safe = block.size() >= fixed + kShortCopy ? data + block.size() - fixed - kShortCopy : data;
  uint8_t* key_out = view.keys.data();
  uint32_t* blocks = view.blocks.data();
  uint8_t* slots = view.slots.data();
  uint32_t* serials = view.serials.data();
  uint16_t* offsets = view.offsets.data();
  FmResultCode code = kFmOk;
  const uint8_t* p = data + kIndexBlockHeader;
  // Entries starting up to `fast_end` have their fixed bytes and the
  // longest stored part a short key has (kShortCopy bytes) inside the used
  // length, and their 16-byte load inside the block: a stored part within
  // the key's length is then inside too, so that is the one check.
  const uint8_t* fast_end = used >= fixed + kShortCopy ? std::min(used_end - fixed - kShortCopy, safe) : data;
  while (p <= fast_end) {
    uint32_t shared = p[pointer], stored = p[pointer + 1];
    if (shared + stored > length) break;  // answered below
    before = expand_short_key(before, p + fixed, shared, stored, true, pads);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(key_out), before);
    key_out += length;
    *offsets++ = static_cast<uint16_t>(p - data);
    *blocks++ = get_be32(p);
    *slots++ = p[4];
    if constexpr (kDuplicates) *serials++ = get_be32(p + 5);
    p += fixed + stored;
  }
  while (p < used_end) {
    if (p + fixed > used_end) {
      code = kIndexEntryPastEnd;
      break;
    }
    uint32_t shared = p[pointer], stored = p[pointer + 1];
    const uint8_t* part_at = p + fixed;
    if (part_at + stored > used_end) {
      code = kIndexEntryPastEnd;
      break;
    }
    uint32_t end = shared + stored;
    if (end > length) {
      code = kIndexKeyTooLong;
      break;
    }
    before = expand_short_key(before, part_at, shared, stored, p <= safe, pads);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(key_out), before);
    key_out += length;
    *offsets++ = static_cast<uint16_t>(p - data);
    *blocks++ = get_be32(p);
    *slots++ = p[4];
    if constexpr (kDuplicates) *serials++ = get_be32(p + 5);
    p = part_at + stored;
  }
  uint32_t count = static_cast<uint32_t>(offsets - view.offsets.data());
  if constexpr (!kDuplicates) std::fill_n(serials, count, 0u);
  view.count = count;
  return code;
}

template <bool kShort>
FmResultCode decode_front_compressed_short(std::span<const uint8_t> block, uint32_t used, IndexView& view,
                                           bool& canonical, bool trusted) {
  bool leaf = view.level == 0;
  // The common case of a WRITE's missed leaf, in bytes known to be in the
  // encoder's form: nothing to check.
  if (kShort && trusted && canonical && leaf) {
    return view.layout.duplicates ? decode_trusted_short_leaf<true>(block, used, view)
                                  : decode_trusted_short_leaf<false>(block, used, view);
  }
  if (view.layout.duplicates) {
    return leaf ? decode_front_compressed<kShort, true, true>(block, used, view, canonical)
                : decode_front_compressed<kShort, false, true>(block, used, view, canonical);
  }
  return leaf ? decode_front_compressed<kShort, true, false>(block, used, view, canonical)
              : decode_front_compressed<kShort, false, false>(block, used, view, canonical);
}

FmResultCode decode_front_compressed_as(std::span<const uint8_t> block, uint32_t used, IndexView& view,
                                        bool& canonical, bool trusted) {
  return view.layout.key_length <= kShortCopy
             ? decode_front_compressed_short<true>(block, used, view, canonical, trusted)
             : decode_front_compressed_short<false>(block, used, view, canonical, trusted);
}

// Fixed-length keys: the plain walk, nothing to check of the entries'
// form but what lies behind them.
FmResultCode read_fixed_length(std::span<const uint8_t> block, uint32_t used, IndexView& view) {
  const IndexLayout& layout = view.layout;
  return walk_entries(block, layout, view.level, used,
                      [&](uint32_t child, uint8_t slot, uint32_t serial, std::span<const uint8_t> key,
                          uint32_t position) {
                        uint32_t i = view.count;
                        copy_short(view.keys.data() + size_t{i} * layout.key_length, key.data(), layout.key_length);
                        view.blocks[i] = child;
                        view.slots[i] = slot;
                        view.serials[i] = serial;
                        view.offsets[i] = static_cast<uint16_t>(position);
                        ++view.count;
                      });
}

}  // namespace

FmResultCode decode_index_view(std::span<const uint8_t> block, const IndexLayout& layout, IndexView& view) {
  return decode_index_view(block, layout, view, false);
}

FmResultCode decode_index_view(std::span<const uint8_t> block, const IndexLayout& layout, IndexView& view,
                               bool in_encoder_form) {
  view.layout = layout;
  view.count = 0;
  view.used = 0;
  view.canonical = false;
  uint32_t used = 0;
  if (FmResultCode code = read_index_header(block, view.key_number, view.next, view.level, used); code != kFmOk) {
    size_view_arrays(view, 0);
    return code;
  }
  // The arrays sized at once for as many entries as the used length can
  // hold and filled by index, then cut to the entries found.
  uint32_t smallest_entry = pointer_size(layout, view.level) + (layout.front_compressed ? 2 : layout.key_length);
  size_view_arrays(view, (used - kIndexBlockHeader) / std::max(smallest_entry, 1u));
  // Whether the bytes are the encoder's own form, which the changes in
  // place keep: each entry stores exactly the part the encoder stores,
  // byte 8 and everything past the used length are zero.
  bool canonical = block[8] == 0;
  FmResultCode code = layout.front_compressed
                          ? decode_front_compressed_as(block, used, view, canonical, in_encoder_form)
                          : read_fixed_length(block, used, view);
  size_view_arrays(view, view.count);
  if (code != kFmOk) return code;
  if (canonical) canonical = all_zero(block.data() + used, block.size() - used);
  view.used = used;
  view.canonical = canonical;
  return kFmOk;
}

}  // namespace filekeeper::vxkf
