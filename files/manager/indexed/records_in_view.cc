// Records read in place from the file's view (files/manager/os/file_views.h)
// when their data block is not in the pool. The view shows the bytes a read
// call would answer at that moment: no change of this process is held back
// (a block changed here and not yet written is still in the pool, and this
// path is not taken), and what other processes wrote is in it as soon as
// their write returned. So the record is the one a pool miss would read,
// without copying the whole block into the pool, evicting another block for
// it and mapping every slot to read one record: a scan in key order of a
// file written in random order meets a different data block at nearly every
// record, and most of them only once while they would stay in the pool.
//
// The walk to the slot reads the same bytes the pool's slot view is mapped
// from and gives the same answers. Each block's slot map is remembered
// (remembered_slots.h), so the next record of the same block goes straight
// to its entry. A remembered entry must still start with its slot: a reader
// of a shared file without locks may meet another process's change in
// flight, as it may in a block the pool holds, and then its record fails
// the reader's check and is read again under the read lock.
#include <algorithm>

#include "files/manager/byte_order.h"
#include "files/manager/os/file_views.h"
#include "files/manager/pool/buffer_pool.h"
#include "files/manager/indexed/indexed_engine.h"
#include "files/manager/requests/shared_files.h"

namespace filekeeper::indexed {
namespace {

bool view_covers(const FmFile& file, uint64_t offset) {
  const OsFile& os = file.os;
  return os.view.base != nullptr && offset <= os.view_valid && file.block_length <= os.view_valid - offset;
}

// Whether the pool holds the block; when it does, `data` is the block in use.
FmResultCode read_if_cached(FmFile& file, uint32_t number, uint8_t*& data) {
  uint32_t cached_only = file.flags & kFileCachedOnly;
  file.flags |= kFileCachedOnly;
  FmResultCode code = read_block(number, data);
  file.flags = (file.flags & ~kFileCachedOnly) | cached_only;
  return code;
}

// What the walk inside the view found and delivered. Plain values only: a
// fault leaves the walk by a jump.
struct InPlaceRead {
  // In.
  uint32_t block_length = 0;
  uint32_t duplicate_keys = 0;
  uint8_t slot = 0;
  const uint16_t* remembered = nullptr;  // count, rest, offsets; null: walk
  std::span<uint8_t> area;
  uint32_t* serials = nullptr;           // duplicate_keys of them
  // Out.
  vxkf::DataSlotMap* map = nullptr;      // filled when walked
  bool walked = false;
  uint16_t offset = vxkf::kSlotAbsent;
  FmResultCode code = kFmOk;
  uint32_t length = 0;

  void operator()(const uint8_t* bytes) {
    std::span<const uint8_t> block(bytes, block_length);
    if (remembered != nullptr) {
      offset = slot < remembered[0] ? remembered[2 + slot] : remembered[1];
      if (offset > vxkf::kSlotDamaged && (offset + 2u > block_length || bytes[offset] != 0 || bytes[offset + 1] != slot)) {
        code = vxkf::kDataEntryPastEnd;
        return;
      }
    } else {
      walked = true;
      uint8_t type = vxkf::block_type(block);
      if (type != vxkf::kDataBlockType && type != vxkf::kDataBlockOnChain) {
        map->count = 0;
        map->rest = vxkf::kSlotAbsent;
        return;
      }
      code = vxkf::map_data_slots(block, duplicate_keys, *map);
      if (code != kFmOk) return;
      offset = slot < map->count ? map->at[slot] : map->rest;
    }
    if (offset == vxkf::kSlotAbsent) return;
    if (offset == vxkf::kSlotDamaged) {
      code = vxkf::kDataEntryPastEnd;
      return;
    }
    // The walk checked the entry against the used length when it was
    // mapped; the bytes of a shared file may have changed since.
    uint32_t fixed = 4 + 4 * duplicate_keys;
    if (offset + fixed > block_length) {
      code = vxkf::kDataEntryPastEnd;
      return;
    }
    const uint8_t* p = bytes + offset + 2;
    for (uint32_t k = 0; k < duplicate_keys; ++k, p += 4) serials[k] = get_be32(p);
    uint32_t stored = get_be16(p);
    if (offset + fixed + stored > block_length) {
      code = vxkf::kDataEntryPastEnd;
      return;
    }
    code = deliver_stored(std::span<const uint8_t>(p + 2, stored), area, length);
  }
};

}  // namespace

bool read_record_in_view(RecordAddress address, std::span<uint8_t> area, uint32_t& length,
                         std::vector<uint32_t>& serials, FmResultCode& code) {
  FmFile& file = *current_file().file;
  IndexedFileState& state = file_state();
  if (file.os.view.base == nullptr && !state.view_made) {
    state.view_made = true;
    make_view(file.os);
  }
  uint64_t offset = block_offset(file, address.block);
  if (!view_covers(file, offset)) return false;
  RememberedSlots& slots = state.remembered_slots;
  static vxkf::DataSlotMap map;
  // A remembered map was taken from the file's bytes (the view's, or a
  // pool copy not changed since it was read or written) and nothing changed
  // since: a copy the pool may hold holds the same bytes as the view.
  const uint16_t* known = slots.find(address.block, state.header.modification);
  if (known == nullptr) {
    uint8_t* data = nullptr;
    code = read_if_cached(file, address.block, data);
    if (code == kFmOk) {
      // A block the pool holds as the file has it is read in place from
      // then on too.
      if (!block_changed(data) &&
          vxkf::map_data_slots({data, file.block_length}, state.duplicate_keys, map) == kFmOk) {
        slots.remember(address.block, map);
      }
      code = read_stored_entry(data, address, area, length, serials);
      return true;
    }
    if (code != kFmNotCached) return true;
  }
  serials.resize(state.duplicate_keys);
  InPlaceRead read;
  read.block_length = file.block_length;
  read.duplicate_keys = state.duplicate_keys;
  read.slot = address.slot;
  read.remembered = known;
  read.area = area;
  read.serials = serials.data();
  read.map = &map;
  if (!read_in_view(file.os, offset, file.block_length, read)) return false;
  if (read.walked && read.code == kFmOk) slots.remember(address.block, map);
  code = read.code;
  if (code == kFmOk && read.offset == vxkf::kSlotAbsent) code = record_not_in_block();
  length = read.length;
  return true;
}

bool prefetch_record_in_view(uint32_t block, uint8_t slot, int stage) {
  IndexedFileState& state = file_state();
  const FmFile& file = *current_file().file;
  if (file.os.view.base == nullptr) return false;
  RememberedSlots& slots = state.remembered_slots;
  if (stage == 0) {
    if (const void* place = slots.hint_place(block)) __builtin_prefetch(place);
    return false;
  }
  const uint16_t* map = slots.find(block, state.header.modification);
  if (map == nullptr) return false;
  const uint8_t* bytes = file.os.view.base + block_offset(file, block);
  if (stage == 1) {
    __builtin_prefetch(map);
    __builtin_prefetch(map + 2 + slot);
    __builtin_prefetch(bytes);
    return true;
  }
  if (stage == 2) return true;
  uint16_t offset = slot < map[0] ? map[2 + slot] : map[1];
  if (offset == vxkf::kSlotAbsent || offset == vxkf::kSlotDamaged) return true;
  uint32_t largest = 4 + 4 * state.duplicate_keys + vxkf::compressed_bound(state.header.max_record);
  prefetch_range(bytes + offset, std::min<uint32_t>(largest, file.block_length - offset));
  return true;
}

}  // namespace filekeeper::indexed
