// Header block 0, its continuation blocks and the key descriptor entries.
#include <algorithm>
#include <cstring>

#include "files/manager/byte_order.h"
#include "files/manager/indexed/format/indexed_format.h"

namespace filekeeper::vxkf {
namespace {

void put_counter(uint8_t* p, const Counter& counter) { std::copy(counter.begin(), counter.end(), p); }
Counter get_counter(const uint8_t* p) { return Counter{p[0], p[1], p[2], p[3]}; }

void encode_descriptor(const KeyDescriptorEntry& entry, uint8_t* p) {
  put_be16(p, entry.offset);
  put_be16(p + 2, entry.length);
  p[4] = entry.flags;
  // Bytes 5-25 belong to a key's last segment only.
  if ((entry.flags & kSegmentMoreFollow) != 0) return;
  p[5] = entry.height;
  put_be32(p + 6, entry.root);
  put_counter(p + 10, entry.update);
  put_counter(p + 14, entry.next_serial);
  put_be32(p + 18, entry.reserved[0]);
  put_be32(p + 22, entry.reserved[1]);
}

KeyDescriptorEntry decode_descriptor(const uint8_t* p) {
  KeyDescriptorEntry entry;
  entry.offset = get_be16(p);
  entry.length = get_be16(p + 2);
  entry.flags = p[4];
  entry.height = p[5];
  entry.root = get_be32(p + 6);
  entry.update = get_counter(p + 10);
  entry.next_serial = get_counter(p + 14);
  entry.reserved = {get_be32(p + 18), get_be32(p + 22)};
  return entry;
}

uint32_t entries_in_block0(uint32_t block_length) {
  return block_length < kHeaderFixedSize ? 0 : (block_length - kHeaderFixedSize) / kDescriptorSize;
}
uint32_t entries_in_continuation(uint32_t block_length) {
  return block_length < kContinuationStart ? 0 : (block_length - kContinuationStart) / kDescriptorSize;
}

}  // namespace

void increment(Counter& counter) {
  for (int i = 3; i >= 0; --i) {
    if (++counter[i] != 0) break;
  }
}

uint32_t header_block_count(uint32_t entries, uint32_t block_length) {
  uint32_t first = entries_in_block0(block_length);
  if (entries <= first) return 1;
  uint32_t per_block = entries_in_continuation(block_length);
  return 1 + (entries - first + per_block - 1) / per_block;
}

std::vector<Block> encode_header(const IndexedFileHeader& header,
                                 std::span<const KeyDescriptorEntry> descriptors) {
  uint32_t length = header.block_length;
  std::vector<Block> blocks(1, Block(length, 0));
  uint8_t* p = blocks[0].data();
  p[1] = kHeaderBlock;
  std::memcpy(p + 6, kMagic, 4);
  put_be16(p + 10, header.format_level);
  put_be16(p + 12, header.open_level);
  put_be16(p + 14, header.update_level);
  put_be16(p + 16, header.min_record);
  put_be16(p + 18, header.max_record);
  p[20] = header.record_compression;
  p[21] = header.space_char;
  p[22] = header.zero_digit;
  p[23] = header.key_compression;
  p[24] = header.pad_char;
  p[25] = static_cast<uint8_t>(descriptors.size());
  put_be16(p + 26, header.block_length);
  put_be16(p + 28, header.block_spacing);
  put_be16(p + 30, header.block_request);
  put_le32(p + 32, header.flags);
  put_be16(p + 40, header.growth);
  put_be32(p + 42, header.block_count);
  put_be32(p + 50, header.record_count);
  put_be16(p + 54, header.update_opens);
  put_counter(p + 56, header.modification);
  put_be32(p + 64, header.data_free_head);
  put_be32(p + 68, header.free_block_count);
  put_be32(p + 72, header.free_block_head);
  put_be32(p + 80, header.reserved_a[0]);
  put_be32(p + 84, header.reserved_a[1]);
  put_be32(p + 92, header.reserved_b[0]);
  put_be32(p + 96, header.reserved_b[1]);
  p[104] = header.table_given;
  p[105] = header.code_set;
  p[106] = header.code_set_size;
  p[107] = header.collating;
  put_be32(p + 108, header.code_set_block);
  put_be32(p + 112, header.collating_block);

  uint32_t position = kHeaderFixedSize;
  for (const KeyDescriptorEntry& entry : descriptors) {
    if (position + kDescriptorSize > length) {
      // The next entry would pass the block: link a continuation block.
      put_be32(blocks.back().data() + 2, static_cast<uint32_t>(blocks.size()));
      blocks.emplace_back(length, 0);
      blocks.back()[1] = kHeaderBlock;
      position = kContinuationStart;
    }
    encode_descriptor(entry, blocks.back().data() + position);
    position += kDescriptorSize;
  }
  return blocks;
}

FmResultCode decode_header(std::span<const uint8_t> block0, IndexedFileHeader& header) {
  if (block0.size() < kHeaderFixedSize || block0[1] != kHeaderBlock ||
      std::memcmp(block0.data() + 6, kMagic, 4) != 0) {
    return kNotIndexedFile;
  }
  const uint8_t* p = block0.data();
  header.first_continuation = get_be32(p + 2);
  header.format_level = get_be16(p + 10);
  header.open_level = get_be16(p + 12);
  header.update_level = get_be16(p + 14);
  header.min_record = get_be16(p + 16);
  header.max_record = get_be16(p + 18);
  header.record_compression = p[20];
  header.space_char = p[21];
  header.zero_digit = p[22];
  header.key_compression = p[23];
  header.pad_char = p[24];
  header.descriptor_count = p[25];
  header.block_length = get_be16(p + 26);
  header.block_spacing = get_be16(p + 28);
  header.block_request = get_be16(p + 30);
  header.flags = get_le32(p + 32);
  header.growth = get_be16(p + 40);
  header.block_count = get_be32(p + 42);
  header.record_count = get_be32(p + 50);
  header.update_opens = get_be16(p + 54);
  header.modification = get_counter(p + 56);
  header.data_free_head = get_be32(p + 64);
  header.free_block_count = get_be32(p + 68);
  header.free_block_head = get_be32(p + 72);
  header.reserved_a = {get_be32(p + 80), get_be32(p + 84)};
  header.reserved_b = {get_be32(p + 92), get_be32(p + 96)};
  header.table_given = p[104];
  header.code_set = p[105];
  header.code_set_size = p[106];
  header.collating = p[107];
  header.code_set_block = get_be32(p + 108);
  header.collating_block = get_be32(p + 112);
  return kFmOk;
}

FmResultCode decode_descriptors(std::span<const uint8_t> block0, const IndexedFileHeader& header,
                                const BlockReader& read, std::vector<KeyDescriptorEntry>& out) {
  out.clear();
  uint32_t length = header.block_length;
  if (length == 0 || block0.size() < std::min<size_t>(length, kHeaderFixedSize)) {
    return kBadDescriptorChain;
  }
  Block current(block0.begin(), block0.end());
  current.resize(std::max<size_t>(current.size(), length), 0);
  uint32_t position = kHeaderFixedSize;
  uint32_t expected = 1;
  for (uint32_t i = 0; i < header.descriptor_count; ++i) {
    if (position + kDescriptorSize > length) {
      // Continuations come in order 1, 2, ... each named by the one before.
      if (get_be32(current.data() + 2) != expected) return kBadDescriptorChain;
      Block next(length, 0);
      if (!read(expected, next) || next.size() < length || next[1] != kHeaderBlock) {
        return kBadDescriptorChain;
      }
      current.swap(next);
      ++expected;
      position = kContinuationStart;
    }
    out.push_back(decode_descriptor(current.data() + position));
    position += kDescriptorSize;
  }
  if (get_be32(current.data() + 2) != 0) return kBadDescriptorChain;
  return kFmOk;
}

}  // namespace filekeeper::vxkf
