// The plain reader of an index block's bytes, shared by the codec's files
// (index_block.cc, index_block_views.cc) and nobody else: the header's
// fields and a walk of the entries one by one. The faster readers of the
// same bytes (the view decoders of front-compressed blocks, the search of
// a leaf in place) are checked against this walk by the codec's tests.
//
// An index block: key number (byte 0), type (1), right link (2-5, big
// endian), used length (6-7), 0 (8), level (9, 0 for leaves), then the
// entries from byte 10 up to the used length. An entry: the child block
// (4 bytes), on a leaf the record's slot (1), under duplicates a serial
// (4), then the key: all of it, or under front compression the count of
// leading bytes shared with the key before, the count of bytes stored and
// those bytes (the rest of the key is pad).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

#include "files/manager/byte_order.h"
#include "files/manager/indexed/format/indexed_format.h"

namespace filekeeper::vxkf {

// The bytes of an entry before its key.
inline uint32_t pointer_size(const IndexLayout& layout, uint8_t level) {
  return (level == 0 ? 5u : 4u) + (layout.duplicates ? 4u : 0u);
}

// A short stored part is copied as one fixed 16-byte move where the block
// holds the bytes.
inline constexpr uint32_t kShortCopy = 16;

// Sizes a view's arrays for `n` entries (index_block.cc).
void size_view_arrays(IndexView& view, size_t n);

// The fixed part of an index block and its used length.
inline FmResultCode read_index_header(std::span<const uint8_t> block, uint8_t& key_number, uint32_t& next,
                                      uint8_t& level, uint32_t& used) {
  if (block.size() < kIndexBlockHeader) return kIndexEntryPastEnd;
  key_number = block[0];
  next = get_be32(block.data() + 2);
  level = block[9];
  used = get_be16(block.data() + 6);
  return used < kIndexBlockHeader || used > block.size() ? kIndexEntryPastEnd : kFmOk;
}

// Walks the entries of an index block up to its used length, handing each
// to `sink` as (block, slot, serial, full key, offset of the entry).
// 0x0C98 when an entry runs past the used length, 0x3598 when a compressed
// key claims more bytes than the key has.
template <typename Sink>
FmResultCode walk_entries(std::span<const uint8_t> block, const IndexLayout& layout, uint8_t level, uint32_t used,
                          Sink&& sink) {
  uint32_t pointer = pointer_size(layout, level);
  uint32_t key_length = layout.key_length;
  // Room behind the longest key for a whole short copy (below).
  uint8_t key[256 + kShortCopy];
  const uint8_t* block_end = block.data() + block.size();
  bool first = true;
  for (uint32_t position = kIndexBlockHeader; position < used;) {
    const uint8_t* p = block.data() + position;
    uint32_t key_part = layout.front_compressed ? 2 : key_length;
    if (position + pointer + key_part > used) return kIndexEntryPastEnd;
    uint32_t child = get_be32(p);
    p += 4;
    uint8_t slot = 0;
    if (level == 0) slot = *p++;
    uint32_t serial = 0;
    if (layout.duplicates) {
      serial = get_be32(p);
      p += 4;
    }
    if (!layout.front_compressed) {
      std::copy_n(p, key_length, key);
    } else {
      uint32_t shared_count = p[0], stored = p[1];
      p += 2;
      if (position + pointer + 2 + stored > used) return kIndexEntryPastEnd;
      if (shared_count > key_length || shared_count + stored > key_length) return kIndexKeyTooLong;
      // The shared bytes are the previous key's, still in `key`; the first
      // entry has none before it and takes pad bytes.
      if (first) std::fill_n(key, shared_count, layout.pad_char);
      // A short stored part is copied as a whole 16 bytes when the block
      // holds them: one fixed-size copy instead of one whose length-driven
      // branches mispredict from entry to entry. The bytes beyond the part
      // are padded over below or lie beyond the key.
      if (stored <= kShortCopy && p + kShortCopy <= block_end) std::memcpy(key + shared_count, p, kShortCopy);
      else std::copy_n(p, stored, key + shared_count);
      std::fill(key + shared_count + stored, key + key_length, layout.pad_char);
      key_part += stored;
    }
    first = false;
    sink(child, slot, serial, std::span<const uint8_t>(key, key_length), position);
    position += pointer + key_part;
  }
  return kFmOk;
}

}  // namespace filekeeper::vxkf
