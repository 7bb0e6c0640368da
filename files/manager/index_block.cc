// Index blocks: one level of one key's B-tree.
#include <algorithm>

#include "files/manager/byte_order.h"
#include "files/manager/indexed_format.h"

namespace filekeeper::vxkf {
namespace {

uint32_t pointer_size(const IndexLayout& layout, uint8_t level) {
  return (level == 0 ? 5u : 4u) + (layout.duplicates ? 4u : 0u);
}

using Key = std::span<const uint8_t>;

// Every entry's key at its full length; entries that carry a shorter key
// are padded into `padded`, the others are used where they are.
std::vector<Key> full_keys(std::span<const IndexEntry> entries, const IndexLayout& layout,
                           std::vector<std::vector<uint8_t>>& padded) {
  std::vector<Key> keys;
  keys.reserve(entries.size());
  padded.reserve(entries.size());
  for (const IndexEntry& entry : entries) {
    if (entry.key.size() == layout.key_length) {
      keys.emplace_back(entry.key);
      continue;
    }
    padded.push_back(entry.key);
    padded.back().resize(layout.key_length, layout.pad_char);
    keys.emplace_back(padded.back());
  }
  return keys;
}

uint32_t common_prefix(Key a, Key b) {
  uint32_t n = 0;
  while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
  return n;
}

uint32_t without_trailing_pad(Key key, uint8_t pad) {
  uint32_t n = static_cast<uint32_t>(key.size());
  while (n > 0 && key[n - 1] == pad) --n;
  return n;
}

// The shared and stored byte counts of `key` between the keys before and
// after it in a block (null at the block's ends).
struct StoredPart {
  uint32_t shared = 0;
  uint32_t stored = 0;
};

StoredPart stored_part(const Key* previous, Key key, const Key* next, const IndexLayout& layout) {
  if (!layout.front_compressed) return {0, layout.key_length};
  // Under front compression an entry shares its leading bytes with the one
  // before; trailing pad bytes are left out unless the next entry shares them.
  uint32_t shared = previous != nullptr ? common_prefix(*previous, key) : 0;
  uint32_t end = without_trailing_pad(key, layout.pad_char);
  if (next != nullptr) end = std::max(end, common_prefix(key, *next));
  end = std::max(end, shared);
  return {shared, end - shared};
}

uint32_t entry_size(const StoredPart& part, const IndexLayout& layout, uint8_t level) {
  return pointer_size(layout, level) + (layout.front_compressed ? 2 : 0) + part.stored;
}

}  // namespace

uint32_t index_range_size(std::span<const IndexEntry> entries, const IndexLayout& layout, uint8_t level) {
  uint32_t size = kIndexBlockHeader;
  if (!layout.front_compressed) {
    return size + static_cast<uint32_t>(entries.size()) * (pointer_size(layout, level) + layout.key_length);
  }
  std::vector<std::vector<uint8_t>> padded;
  std::vector<Key> keys = full_keys(entries, layout, padded);
  for (size_t i = 0; i < keys.size(); ++i) {
    StoredPart part = stored_part(i > 0 ? &keys[i - 1] : nullptr, keys[i],
                                  i + 1 < keys.size() ? &keys[i + 1] : nullptr, layout);
    size += entry_size(part, layout, level);
  }
  return size;
}

FmResultCode encode_index_block(const IndexBlock& index, const IndexLayout& layout,
                                uint32_t block_length, Block& out) {
  out.assign(block_length, 0);
  if (block_length < kIndexBlockHeader) return kIndexEntryDoesNotFit;
  out[0] = index.key_number;
  out[1] = kIndexBlockType;
  put_be32(out.data() + 2, index.next);
  out[9] = index.level;

  std::vector<std::vector<uint8_t>> padded;
  std::vector<Key> keys = full_keys(index.entries, layout, padded);
  uint32_t position = kIndexBlockHeader;
  for (size_t i = 0; i < keys.size(); ++i) {
    const IndexEntry& entry = index.entries[i];
    StoredPart part = stored_part(i > 0 ? &keys[i - 1] : nullptr, keys[i],
                                  i + 1 < keys.size() ? &keys[i + 1] : nullptr, layout);
    uint32_t size = entry_size(part, layout, index.level);
    if (position + size > block_length || position + size > 0xFFFF) return kIndexEntryDoesNotFit;
    uint8_t* p = out.data() + position;
    put_be32(p, entry.block);
    p += 4;
    if (index.level == 0) *p++ = entry.slot;
    if (layout.duplicates) {
      put_be32(p, entry.serial);
      p += 4;
    }
    if (layout.front_compressed) {
      *p++ = static_cast<uint8_t>(part.shared);
      *p++ = static_cast<uint8_t>(part.stored);
    }
    std::copy_n(keys[i].begin() + part.shared, part.stored, p);
    position += size;
  }
  put_be16(out.data() + 6, position);
  return kFmOk;
}

FmResultCode decode_index_block(std::span<const uint8_t> block, const IndexLayout& layout,
                                IndexBlock& index) {
  index = IndexBlock{};
  if (block.size() < kIndexBlockHeader) return kIndexEntryPastEnd;
  index.key_number = block[0];
  index.next = get_be32(block.data() + 2);
  index.level = block[9];
  uint32_t used = get_be16(block.data() + 6);
  if (used < kIndexBlockHeader || used > block.size()) return kIndexEntryPastEnd;
  uint32_t pointer = pointer_size(layout, index.level);
  const std::vector<uint8_t>* previous = nullptr;
  for (uint32_t position = kIndexBlockHeader; position < used;) {
    const uint8_t* p = block.data() + position;
    uint32_t key_part = layout.front_compressed ? 2 : layout.key_length;
    if (position + pointer + key_part > used) return kIndexEntryPastEnd;
    IndexEntry entry;
    entry.block = get_be32(p);
    p += 4;
    if (index.level == 0) entry.slot = *p++;
    if (layout.duplicates) {
      entry.serial = get_be32(p);
      p += 4;
    }
    if (!layout.front_compressed) {
      entry.key.assign(p, p + layout.key_length);
    } else {
      uint32_t shared_count = p[0], stored = p[1];
      p += 2;
      if (position + pointer + 2 + stored > used) return kIndexEntryPastEnd;
      if (shared_count > layout.key_length || shared_count + stored > layout.key_length) {
        return kIndexKeyTooLong;
      }
      entry.key.reserve(layout.key_length);
      if (previous != nullptr) entry.key.assign(previous->begin(), previous->begin() + shared_count);
      else entry.key.assign(shared_count, layout.pad_char);
      entry.key.insert(entry.key.end(), p, p + stored);
      entry.key.resize(layout.key_length, layout.pad_char);
      key_part += stored;
    }
    index.entries.push_back(std::move(entry));
    previous = &index.entries.back().key;
    position += pointer + key_part;
  }
  return kFmOk;
}

}  // namespace filekeeper::vxkf
