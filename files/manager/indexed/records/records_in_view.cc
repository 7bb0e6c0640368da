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
// to its entry; a map taken from the pool's copy of the block reads that
// copy again while the pool keeps every block where it lies, with no
// look-up, and without the view's small pages, which a scan in key order
// meets at random. A remembered entry must still start with its slot: a
// reader of a shared file without locks may meet another process's change in
// flight, as it may in a block the pool holds, and then its record fails the
// reader's check and is read again under the read lock.
#include <algorithm>

#include "files/manager/os/file_views.h"
#include "files/manager/pool/buffer_pool.h"
#include "files/manager/indexed/engine/indexed_engine.h"
#include "files/manager/indexed/operations/indexed_operations.h"
#include "files/manager/requests/shared_files.h"

namespace filekeeper::indexed {
namespace {

// The file's read-only view, made at the first read that wants it (once:
// a file that cannot be mapped is not tried again).
void make_view_once(FmFile& file, IndexedFileState& state) {
  if (file.os.view.base != nullptr || state.view_made) return;
  state.view_made = true;
  make_view(file.os);
}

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
      if (offset > vxkf::kSlotDamaged && !vxkf::data_entry_starts_at(block, offset, slot)) {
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
    std::span<const uint8_t> stored;
    code = vxkf::bounded_data_entry_at(block, duplicate_keys, offset, serials, stored);
    if (code == kFmOk) code = deliver_stored(stored, area, length);
  }
};

}  // namespace

bool read_record_in_view(RecordAddress address, std::span<uint8_t> area, uint32_t& length,
                         std::vector<uint32_t>& serials, FmResultCode& code) {
  FmFile& file = *current_file().file;
  IndexedFileState& state = file_state();
  make_view_once(file, state);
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
        // The copy is read again only where the pool can hold the whole
        // file: a pool that holds a part of it gives a scan copies and view
        // pages in turn, which was slower than the view's pages alone.
        const uint8_t* copy = state.header.block_count <= file.block_capacity ? data : nullptr;
        slots.remember(address.block, map, copy, block_placements());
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
  // The pool's copy the map came from, where the pool still holds it: the
  // same bytes as the view's (the map is forgotten at any change), in the
  // pool's large pages and this process's own memory.
  if (const uint8_t* copy = known != nullptr ? slots.pool_copy(address.block, block_placements()) : nullptr) {
    read(copy);
  } else if (!read_in_view(file.os, offset, file.block_length, read)) {
    return false;
  }
  if (read.walked && read.code == kFmOk) slots.remember(address.block, map);
  code = read.code;
  if (code == kFmOk && read.offset == vxkf::kSlotAbsent) code = record_not_in_block();
  length = read.length;
  return true;
}

ViewRecordHints::ViewRecordHints() {
  IndexedFileState& state = file_state();
  const FmFile& file = *current_file().file;
  if (file.os.view.base == nullptr) return;
  file_ = &file;
  slots_ = &state.remembered_slots;
  maps_current_ = slots_->holds_maps_of(state.header.modification);
  placements_ = block_placements();
  largest_entry_ = vxkf::largest_data_entry(state.duplicate_keys, state.header.max_record);
}

bool ViewRecordHints::give(uint32_t block, uint8_t slot, int stage) const {
  if (file_ == nullptr) return false;
  if (stage == 0) {
    if (const void* place = slots_->hint_place(block)) __builtin_prefetch(place);
    return false;
  }
  const uint16_t* map = maps_current_ ? slots_->map_of(block) : nullptr;
  if (map == nullptr) return false;
  // Where read_record_in_view will read the block: the pool's copy or the view.
  const uint8_t* copy = slots_->pool_copy(block, placements_);
  const uint8_t* bytes = copy != nullptr ? copy : file_->os.view.base + block_offset(*file_, block);
  if (stage == 1) {
    __builtin_prefetch(map);
    __builtin_prefetch(map + 2 + slot);
    // The view's block is touched early, so that its small page's address
    // translation is under way before the record's lines are fetched; the
    // pool's copies lie in large pages, and a read through a remembered map
    // reads nothing of a block but the record, so they are not.
    if (copy == nullptr) __builtin_prefetch(bytes);
    return true;
  }
  if (stage == 2) return true;
  uint16_t offset = slot < map[0] ? map[2 + slot] : map[1];
  if (offset == vxkf::kSlotAbsent || offset == vxkf::kSlotDamaged) return true;
  prefetch_range(bytes + offset, std::min<uint32_t>(largest_entry_, file_->block_length - offset));
  return true;
}

void prefetch_slot_map(uint32_t block) {
  if (current_file().file->os.view.base == nullptr) return;
  if (const void* place = file_state().remembered_slots.hint_place(block)) __builtin_prefetch(place);
}

// Leaves searched in place in the file's view, by the codec's search of a
// leaf's bytes (search_leaf_in_place); a fault leaves it by a jump.
namespace {

struct LeafSearch {
  // In.
  uint32_t block_length = 0;
  uint8_t key_number = 0;
  vxkf::IndexLayout layout;
  const uint8_t* value = nullptr;  // layout.key_length bytes
  bool known_whole = false;
  vxkf::LeafAnchors anchors;       // the leaf's, when remembered
  // Room for the anchors to make of a leaf known whole that has none
  // (`room` of them, null: none to make).
  vxkf::LeafAnchor* anchor_room = nullptr;
  uint8_t* key_room = nullptr;
  uint32_t room = 0;
  // Out.
  bool answered = false;
  vxkf::LeafPlace place;
  vxkf::LeafAnchors made;          // anchors made, to remember

  void operator()(const uint8_t* bytes) {
    std::span<const uint8_t> block(bytes, block_length);
    if (anchor_room != nullptr) {
      made.anchors = anchor_room;
      made.keys = key_room;
      made.count = vxkf::anchor_leaf(block, key_number, layout, anchor_room, key_room, room, made.used);
      if (made.count != 0) anchors = made;
    }
    if (anchors.count != 0) {
      answered = vxkf::search_leaf_from_anchors(block, key_number, layout, anchors, value, place);
      return;
    }
    answered = vxkf::search_leaf_in_place(block, key_number, layout, value, place, true);
    if (!answered || known_whole) return;
    // The record's remembered slot map is fetched while the entries behind
    // the one found are checked (a cold miss each, in a file larger than
    // the caches).
    if (place.equal) prefetch_slot_map(place.block);
    answered = vxkf::leaf_whole_behind(block, layout, place);
  }
};

// The leaf a search for `value` (at or above) reaches, through the views of
// the levels above it; the path recorded as the descent records it.
bool leaf_above_value(std::span<const uint8_t> value, uint32_t& leaf) {
  SearchPath& path = current_key().path;
  path.clear();
  uint32_t number = key_descriptor().root;
  uint32_t levels = key_descriptor().height;
  if (levels == 0 || levels > kMaxLevels) return false;
  for (uint32_t depth = 0;; ++depth) {
    path.blocks[depth] = number;
    path.depth = depth + 1;
    if (depth + 1 == levels) break;
    const vxkf::IndexView* view = nullptr;
    if (load_index_view(number, static_cast<uint8_t>(levels - 1 - depth), view) != kFmOk) return false;
    // Keys without duplicates compare as their bytes (as compare_key_bytes
    // compares a value of the key's length).
    uint32_t low = 0, high = view->count;
    while (low < high) {
      uint32_t middle = (low + high) / 2;
      if (compare_bytes(value.data(), view->key(middle).data(), static_cast<uint32_t>(value.size())) <= 0) {
        high = middle;
      } else {
        low = middle + 1;
      }
    }
    if (low == view->count) return false;
    path.positions[depth] = static_cast<uint16_t>(low);
    number = view->blocks[low];
  }
  leaf = number;
  return true;
}

// The leaf the last search in place walked, so that the next search that
// meets it takes it into the pool.
struct LastLeaf {
  const FmFile* file = nullptr;
  uint8_t key_number = 0;
  uint32_t leaf = 0;
} last_leaf;

}  // namespace

bool find_equal_in_leaf_view(std::span<const uint8_t> value, Found& place, IndexEntry& hit, FmResultCode& code,
                             uint32_t& reached) {
  reached = 0;
  const vxkf::IndexLayout& layout = current_key().layout;
  if (layout.duplicates || value.size() != layout.key_length) return false;
  FmFile& file = *current_file().file;
  IndexedFileState& state = file_state();
  make_view_once(file, state);
  if (file.os.view.base == nullptr) return false;
  uint32_t leaf = 0;
  if (!leaf_above_value(value, leaf)) return false;
  uint8_t key_number = static_cast<uint8_t>(current_key().number);
  bool met_before = last_leaf.file == &file && last_leaf.key_number == key_number && last_leaf.leaf == leaf;
  last_leaf = {&file, key_number, leaf};
  if (met_before || block_cached(leaf)) {
    reached = leaf;
    return false;
  }
  uint64_t offset = block_offset(file, leaf);
  if (!view_covers(file, offset)) return false;
  LeafSearch search;
  search.block_length = file.block_length;
  search.key_number = key_number;
  search.layout = layout;
  search.value = value.data();
  search.known_whole = known_whole_leaf(leaf);
  // A leaf searched before that is searched again is anchored: random
  // READs meet each leaf of a large file many times over.
  LeafAnchorStore* anchors = nullptr;
  if (search.known_whole && layout.front_compressed) {
    if (state.leaf_anchors.size() <= key_number) state.leaf_anchors.resize(key_number + 1u);
    anchors = &state.leaf_anchors[key_number];
    if (!anchors->find(leaf, key_descriptor().update, search.anchors)) {
      static std::vector<vxkf::LeafAnchor> anchor_room;
      static std::vector<uint8_t> key_room;
      // An entry takes 7 bytes at least: one anchor for each stride of them.
      search.room = file.block_length / (7 * vxkf::kLeafAnchorStride) + 1;
      anchor_room.resize(search.room);
      key_room.resize(size_t{search.room} * layout.key_length);
      search.anchor_room = anchor_room.data();
      search.key_room = key_room.data();
    }
  }
  if (!read_in_view(file.os, offset, file.block_length, search)) return false;
  if (search.made.count != 0) anchors->remember(leaf, search.made, layout.key_length);
  if (!search.answered) return false;
  if (!search.known_whole) note_whole_leaf(leaf);
  place.leaf = leaf;
  place.position = search.place.position;
  place.result = search.place.equal ? kValueEqual : kValueBelow;
  if (!search.place.equal) {
    code = kRecordNotFound;
    return true;
  }
  hit.key.assign(value.begin(), value.end());
  hit.block = search.place.block;
  hit.slot = search.place.slot;
  hit.serial = 0;
  code = kFmOk;
  return true;
}

}  // namespace filekeeper::indexed
