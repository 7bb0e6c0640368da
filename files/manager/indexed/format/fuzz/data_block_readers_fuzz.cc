// libFuzzer target of the readers of data blocks: the input's first byte
// chooses the number of keys with duplicates (each entry's serials), the
// rest is the block. The slot maps, plain and with the form learnt, must
// agree with each other and, slot by slot, with a walk of the entries up to
// the first whose slot is not below the one wanted; the form must be found
// exactly where decoding and encoding the block again gives its bytes back
// and the slots ascend.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "files/manager/byte_order.h"
#include "files/manager/indexed/format/indexed_format.h"

namespace {

using namespace filekeeper;
using namespace filekeeper::vxkf;

void expect(bool holds) {
  if (!holds) std::abort();
}

// The walk to one slot: its entry's offset, kSlotAbsent when the walk stops
// before it or ends, kSlotDamaged when an entry runs past the used length.
uint16_t walk_to_slot(std::span<const uint8_t> block, uint32_t used, uint32_t duplicate_keys, uint32_t slot) {
  uint32_t fixed = 2 + 4 * duplicate_keys + 2;
  for (uint32_t position = kDataBlockHeader; position < used;) {
    if (position + fixed > used) return kSlotDamaged;
    const uint8_t* p = block.data() + position;
    uint32_t stored = get_be16(p + 2 + 4 * duplicate_keys);
    if (position + fixed + stored > used) return kSlotDamaged;
    if (p[1] >= slot) return p[1] == slot ? static_cast<uint16_t>(position) : kSlotAbsent;
    position += fixed + stored;
  }
  return kSlotAbsent;
}

bool in_encoder_form(std::span<const uint8_t> block, uint32_t duplicate_keys) {
  DataBlock decoded;
  Block again;
  if (decode_data_block(block, duplicate_keys, decoded) != kFmOk ||
      encode_data_block(decoded, static_cast<uint32_t>(block.size()), again) != kFmOk) {
    return false;
  }
  for (size_t i = 1; i < decoded.entries.size(); ++i) {
    if (decoded.entries[i - 1].slot >= decoded.entries[i].slot) return false;
  }
  return std::equal(again.begin(), again.end(), block.begin(), block.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 + kDataBlockHeader) return 0;
  uint32_t duplicate_keys = data[0] % 4;
  std::span<const uint8_t> block(data + 1, size - 1);
  DataSlotMap plain, learned;
  bool in_form = true;
  FmResultCode code = map_data_slots(block, duplicate_keys, plain);
  expect(map_data_slots_and_form(block, duplicate_keys, learned, in_form) == code);
  if (code != kFmOk) {
    expect(!in_form);
    return 0;
  }
  expect(learned.count == plain.count && learned.rest == plain.rest);
  expect(std::equal(plain.at.begin(), plain.at.begin() + plain.count, learned.at.begin()));
  uint32_t used = get_be16(block.data() + 6);
  for (uint32_t slot = 0; slot < 256; ++slot) {
    uint16_t offset = slot < plain.count ? plain.at[slot] : plain.rest;
    expect(offset == walk_to_slot(block, used, duplicate_keys, slot));
  }
  expect(in_form == (plain.rest != kSlotDamaged && in_encoder_form(block, duplicate_keys)));
  return 0;
}
