// Data blocks (records in slots) and free blocks.
#include <algorithm>

#include "files/manager/byte_order.h"
#include "files/manager/indexed_format.h"

namespace filekeeper::vxkf {
namespace {

// The used length of a data block, checked against its size.
FmResultCode data_used_length(std::span<const uint8_t> block, uint32_t& used) {
  // The size is tested first so that the type byte and the length field are read only from a block
  // long enough to hold them.
  if (block.size() < kDataBlockHeader || (block[1] != kDataBlockType && block[1] != kDataBlockOnChain)) {
    return kDataEntryPastEnd;
  }
  used = get_be16(block.data() + 6);
  // The used length counts the header too, so a value equal to the header length means a block
  // without entries.
  return used < kDataBlockHeader || used > block.size() ? kDataEntryPastEnd : kFmOk;
}

}  // namespace

// Lays the entries one after another in the order given, so the caller must pass them by ascending
// slot for decode_data_entry to find them. Bytes after the last entry stay zero. On failure the
// output is a partly filled block, not to be written.
FmResultCode encode_data_block(const DataBlock& data, uint32_t block_length, Block& out) {
  out.assign(block_length, 0);
  if (block_length < kDataBlockHeader) return kDataEntryPastEnd;
  out[1] = data.on_free_chain ? kDataBlockOnChain : kDataBlockType;
  put_be32(out.data() + 2, data.next);
  uint32_t position = kDataBlockHeader;
  for (const DataEntry& entry : data.entries) {
    // Slot word, four bytes per serial, length word, stored bytes: two serials and 10 stored bytes
    // take 2 + 8 + 2 + 10 = 22.
    uint32_t size = 2 + 4 * static_cast<uint32_t>(entry.serials.size()) + 2 +
                    static_cast<uint32_t>(entry.stored.size());
    if (position + size > block_length || entry.stored.size() > 0xFFFF) return kDataEntryPastEnd;
    uint8_t* p = out.data() + position;
    p[0] = 0;
    p[1] = entry.slot;
    p += 2;
    for (uint32_t serial : entry.serials) {
      put_be32(p, serial);
      p += 4;
    }
    put_be16(p, static_cast<uint32_t>(entry.stored.size()));
    std::copy(entry.stored.begin(), entry.stored.end(), p + 2);
    position += size;
  }
  // The used length is known only once the last entry is placed, so it goes into the header last.
  put_be16(out.data() + 6, position);
  return kFmOk;
}

// The block does not record how many serials an entry has. The caller's duplicate_keys must match
// the count used when encoding, or the length word is read from the wrong place. After a bad
// entry, the entries before it are still returned with the error code.
FmResultCode decode_data_block(std::span<const uint8_t> block, uint32_t duplicate_keys,
                               DataBlock& data) {
  // The entries and their bytes are filled in place, so a block decoded
  // again into the same DataBlock allocates nothing.
  uint32_t used = 0;
  if (FmResultCode code = data_used_length(block, used); code != kFmOk) {
    data = DataBlock{};
    return code;
  }
  data.on_free_chain = block[1] == kDataBlockOnChain;
  data.next = get_be32(block.data() + 2);
  uint32_t fixed = 2 + 4 * duplicate_keys + 2;
  size_t count = 0;
  FmResultCode code = kFmOk;
  for (uint32_t position = kDataBlockHeader; position < used;) {
    // The fixed part must fit before its length word may be read; the second check then covers the
    // stored bytes that word announces.
    if (position + fixed > used) {
      code = kDataEntryPastEnd;
      break;
    }
    const uint8_t* p = block.data() + position;
    uint32_t stored = get_be16(p + 2 + 4 * duplicate_keys);
    if (position + fixed + stored > used) {
      code = kDataEntryPastEnd;
      break;
    }
    if (count == data.entries.size()) data.entries.emplace_back();
    DataEntry& entry = data.entries[count++];
    entry.slot = p[1];
    entry.serials.resize(duplicate_keys);
    for (uint32_t k = 0; k < duplicate_keys; ++k) entry.serials[k] = get_be32(p + 2 + 4 * k);
    entry.stored.assign(p + fixed, p + fixed + stored);
    position += fixed + stored;
  }
  // Drops entries left over from an earlier, fuller block decoded into the same object.
  data.entries.resize(count);
  return code;
}

// Walks to one slot without building the others. A missing slot is no error: the result is kFmOk
// with found false and the entry unchanged.
FmResultCode decode_data_entry(std::span<const uint8_t> block, uint32_t duplicate_keys, uint8_t slot,
                               DataEntry& entry, bool& found) {
  found = false;
  uint32_t used = 0;
  if (FmResultCode code = data_used_length(block, used); code != kFmOk) return code;
  uint32_t fixed = 2 + 4 * duplicate_keys + 2;
  for (uint32_t position = kDataBlockHeader; position < used;) {
    if (position + fixed > used) return kDataEntryPastEnd;
    const uint8_t* p = block.data() + position;
    uint32_t stored = get_be16(p + 2 + 4 * duplicate_keys);
    if (position + fixed + stored > used) return kDataEntryPastEnd;
    // Slots ascend, so the first one not below the wanted slot decides. Looking for 5 among 1, 4
    // and 7 skips two entries and stops at 7. Entries behind that point are not checked.
    if (p[1] >= slot) {
      if (p[1] != slot) return kFmOk;
      entry.slot = slot;
      entry.serials.clear();
      for (uint32_t k = 0; k < duplicate_keys; ++k) entry.serials.push_back(get_be32(p + 2 + 4 * k));
      entry.stored.assign(p + fixed, p + fixed + stored);
      found = true;
      return kFmOk;
    }
    position += fixed + stored;
  }
  return kFmOk;
}

// The length must be at least 6, for the type byte and the link. Bytes after the link keep the
// 0xFF fill.
Block encode_free_block(uint32_t next, uint32_t block_length) {
  Block block(block_length, 0xFF);
  block[0] = 0;
  block[1] = kFreeBlockType;
  put_be32(block.data() + 2, next);
  return block;
}

FmResultCode decode_free_block(std::span<const uint8_t> block, uint32_t& next) {
  // Six bytes reach just to the end of the link. On failure next keeps its former value.
  if (block.size() < 6 || block[1] != kFreeBlockType) return kBadFreeBlock;
  next = get_be32(block.data() + 2);
  return kFmOk;
}

}  // namespace filekeeper::vxkf
