// Data blocks (records in slots) and free blocks.
#include <algorithm>
#include <cstring>

#include "files/manager/byte_order.h"
#include "files/manager/indexed/format/indexed_format.h"

namespace filekeeper::vxkf {
namespace {

// The used length of a data block, checked against its size.
FmResultCode data_used_length(std::span<const uint8_t> block, uint32_t& used) {
  if (block.size() < kDataBlockHeader || (block[1] != kDataBlockType && block[1] != kDataBlockOnChain)) {
    return kDataEntryPastEnd;
  }
  used = get_be16(block.data() + 6);
  return used < kDataBlockHeader || used > block.size() ? kDataEntryPastEnd : kFmOk;
}

}  // namespace

FmResultCode encode_data_block(const DataBlock& data, uint32_t block_length, Block& out) {
  out.assign(block_length, 0);
  if (block_length < kDataBlockHeader) return kDataEntryPastEnd;
  out[1] = data.on_free_chain ? kDataBlockOnChain : kDataBlockType;
  put_be32(out.data() + 2, data.next);
  uint32_t position = kDataBlockHeader;
  for (const DataEntry& entry : data.entries) {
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
  put_be16(out.data() + 6, position);
  return kFmOk;
}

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
  data.entries.resize(count);
  return code;
}

namespace {

// The walk of map_data_slots; with `kForm`, also whether the block is in the
// encoder's form with ascending slots. Slots that ascend are each mapped as
// they are met, so a slot below the count mapped so far breaks the form.
template <bool kForm>
FmResultCode map_slots(std::span<const uint8_t> block, uint32_t duplicate_keys, DataSlotMap& map, bool& in_form) {
  map.count = 0;
  map.rest = kSlotAbsent;
  in_form = false;
  uint32_t used = 0;
  if (FmResultCode code = data_used_length(block, used); code != kFmOk) return code;
  bool form = kForm && block[0] == 0;
  // The walk for a slot stops at the first entry whose slot is not below it;
  // an entry whose slot lies below one already met stops no walk.
  uint32_t fixed = 2 + 4 * duplicate_keys + 2;
  for (uint32_t position = kDataBlockHeader; position < used;) {
    const uint8_t* p = block.data() + position;
    // The stored length is read only when the fixed part lies inside.
    uint32_t size = fixed;
    if (position + fixed <= used) size += get_be16(p + 2 + 4 * duplicate_keys);
    if (position + size > used) {
      map.rest = kSlotDamaged;
      return kFmOk;
    }
    uint32_t slot = p[1];
    if constexpr (kForm) form &= p[0] == 0 && slot >= map.count;
    if (slot >= map.count) {
      std::fill(map.at.begin() + map.count, map.at.begin() + slot, kSlotAbsent);
      map.at[slot] = static_cast<uint16_t>(position);
      map.count = slot + 1;
    }
    position += size;
  }
  if constexpr (kForm) in_form = form && all_zero(block.data() + used, block.size() - used);
  return kFmOk;
}

}  // namespace

FmResultCode map_data_slots(std::span<const uint8_t> block, uint32_t duplicate_keys, DataSlotMap& map) {
  bool in_form = false;
  return map_slots<false>(block, duplicate_keys, map, in_form);
}

FmResultCode map_data_slots_and_form(std::span<const uint8_t> block, uint32_t duplicate_keys, DataSlotMap& map,
                                     bool& in_form) {
  return map_slots<true>(block, duplicate_keys, map, in_form);
}

void data_entry_at(std::span<const uint8_t> block, uint32_t duplicate_keys, uint16_t offset,
                   std::vector<uint32_t>& serials, std::span<const uint8_t>& stored) {
  const uint8_t* p = block.data() + offset + 2;
  serials.resize(duplicate_keys);
  for (uint32_t k = 0; k < duplicate_keys; ++k, p += 4) serials[k] = get_be32(p);
  stored = std::span<const uint8_t>(p + 2, get_be16(p));
}

bool add_data_entry_in_place(std::span<uint8_t> block, uint32_t duplicate_keys, std::span<const uint32_t> serials,
                             std::span<const uint8_t> stored, uint8_t& slot, uint32_t& used_before,
                             const DataBlockEnd& known, DataBlockEnd* after) {
  uint32_t used = 0;
  if (data_used_length(block, used) != kFmOk || block[0] != 0 || serials.size() != duplicate_keys ||
      stored.size() > 0xFFFF) {
    return false;
  }
  uint32_t fixed = 2 + 4 * duplicate_keys + 2;
  uint32_t expected = 1, place = 0;
  bool end_known = known.used == used;  // a used length is never 0
  if (end_known) {
    expected = known.next_slot;
    place = used;
  } else {
    // Walk the entries: each must start as the encoder starts it, and the
    // first gap in the slots from 1 on is the new entry's slot and place.
    for (uint32_t position = kDataBlockHeader; position < used;) {
      if (position + fixed > used) return false;
      const uint8_t* p = block.data() + position;
      uint32_t length = fixed + get_be16(p + 2 + 4 * duplicate_keys);
      if (p[0] != 0 || position + length > used || p[1] < expected) return false;
      if (place == 0 && p[1] != expected) place = position;
      if (place == 0) ++expected;
      position += length;
    }
    if (place == 0) place = used;
  }
  uint32_t size = fixed + static_cast<uint32_t>(stored.size());
  if (expected > 255 || used + size > block.size()) return false;
  if (!end_known && !all_zero(block.data() + used, block.size() - used)) return false;
  if (after != nullptr) *after = place == used ? DataBlockEnd{used + size, expected + 1} : DataBlockEnd{};
  uint8_t* at = block.data() + place;
  std::memmove(at + size, at, used - place);
  at[0] = 0;
  at[1] = static_cast<uint8_t>(expected);
  uint8_t* p = at + 2;
  for (uint32_t serial : serials) {
    put_be32(p, serial);
    p += 4;
  }
  put_be16(p, static_cast<uint32_t>(stored.size()));
  std::copy(stored.begin(), stored.end(), p + 2);
  put_be16(block.data() + 6, used + size);
  slot = static_cast<uint8_t>(expected);
  used_before = used;
  return true;
}

uint32_t set_data_block_chain(std::span<uint8_t> block, bool on_free_chain, uint32_t next) {
  uint32_t previous = get_be32(block.data() + 2);
  block[1] = on_free_chain ? kDataBlockOnChain : kDataBlockType;
  put_be32(block.data() + 2, next);
  return previous;
}

void put_free_block_head(uint8_t* block, uint32_t next) {
  block[0] = 0;
  block[1] = kFreeBlockType;
  put_be32(block + 2, next);
}

Block encode_free_block(uint32_t next, uint32_t block_length) {
  Block block(block_length, 0xFF);
  put_free_block_head(block.data(), next);
  return block;
}

FmResultCode decode_free_block(std::span<const uint8_t> block, uint32_t& next) {
  if (block.size() < 6 || block[1] != kFreeBlockType) return kBadFreeBlock;
  next = get_be32(block.data() + 2);
  return kFmOk;
}

}  // namespace filekeeper::vxkf
