// Adding, removing and re-addressing one leaf entry of the current key.
//
// A change that settles quietly (the leaf neither overflows nor falls
// underfull, and its parent's separator stays) is made directly in the
// leaf's bytes and its view; any other goes through the decoded leaf and
// settle_block. Both write the same bytes.
#include <algorithm>

#include "files/manager/indexed/engine/indexed_engine.h"
#include "files/manager/requests/shared_files.h"

namespace filekeeper::indexed {
namespace {

// The search value: the key, with the serial behind it when the key allows
// duplicates.
std::span<const uint8_t> search_value(std::span<const uint8_t> key, uint32_t serial) {
  constexpr size_t kLongestKey = 255;  // a key's length is one byte in the layout
  static uint8_t value[kLongestKey + 4];
  return {value, put_search_value(key.first(std::min(key.size(), kLongestKey)), serial, true, value)};
}

void count_update() {
  vxkf::increment(key_descriptor().update);
  file_state().header_changed = true;
}

uint32_t leaf_depth() { return current_key().path.depth - 1; }

// The leaf being changed, kept from one change to the next so that its
// entries' storage is reused.
Found& scratch_found() {
  static Found found;
  return found;
}

// Whether the leaf entry at `found`'s place in `view` is the record's.
bool entry_of_record(const Found& found, const vxkf::IndexView& view, RecordAddress address) {
  return found.result == kValueEqual && found.position < view.count && view.blocks[found.position] == address.block &&
         view.slots[found.position] == address.slot;
}

// The place the locate of this change left for the record's entry of the
// current key, when the key's tree is as the locate found it; used once.
bool located_place(RecordAddress address, Found& found) {
  LocatedEntry& located = located_entry();
  const EntryPlace& place = located.place;
  if (!place.valid || located.file != current_file().file || located.address.block != address.block ||
      located.address.slot != address.slot || place.key_number != current_key().number ||
      current_key().layout.duplicates || place.update != key_descriptor().update) {
    return false;
  }
  located.place.valid = false;
  found.leaf = place.leaf;
  found.position = place.position;
  found.result = place.result;
  current_key().path = place.path;
  return true;
}

// The leaf entry of exactly this key, serial and record, and the leaf's
// view (valid until the pool is used again); `found.block` is not filled.
// A located place whose entry is not the record's is not trusted: the
// descent decides.
FmResultCode find_exact(std::span<const uint8_t> key, RecordAddress address, uint32_t serial, Found& found,
                        const vxkf::IndexView*& view) {
  view = nullptr;
  if (located_place(address, found)) {
    // The locate read this leaf: its view, while the pool holds it, is
    // looked at without a lookup that takes the leaf in use, which the
    // change then does.
    view = held_index_view(found.leaf, 0);
    if (view == nullptr) {
      if (FmResultCode code = load_index_view(found.leaf, 0, view); code != kFmOk) return code;
    }
    if (entry_of_record(found, *view, address)) return kFmOk;
  }
  if (FmResultCode code = descend_to_position(2, search_value(key, serial), found); code != kFmOk) return code;
  view = descended_leaf_view();  // nothing used the pool since
  if (view == nullptr) {
    if (FmResultCode code = load_index_view(found.leaf, 0, view); code != kFmOk) return code;
  }
  return entry_of_record(found, *view, address) ? kFmOk : kEntryToRemoveMissing;
}

// The leaf's last entry after a change, copied out of the view (which the
// parent's reading may take away).
struct LastEntry {
  uint8_t key[256];
  uint32_t length = 0;
  uint32_t serial = 0;
  // The change leaves the leaf's last entry where it was (it is not the
  // entry added or removed), so the parent's separator stays with it.
  bool kept = false;
  void take(std::span<const uint8_t> from, uint32_t from_serial) {
    std::copy(from.begin(), from.end(), key);
    length = static_cast<uint32_t>(from.size());
    serial = from_serial;
  }
};

// Makes a planned change of the leaf `found.leaf` in place when it settles
// quietly; `done` false leaves it to the general way.
FmResultCode change_quietly(const Found& found, uint32_t size, uint32_t next, const LastEntry& last,
                            const std::function<void(std::span<uint8_t>, vxkf::IndexView&)>& change, bool& done) {
  done = false;
  bool quiet = false;
  if (last.kept) {
    quiet = settles_with_same_end(leaf_depth(), size);
  } else if (FmResultCode code = settles_quietly(leaf_depth(), found.leaf, size, next,
                                                 std::span<const uint8_t>(last.key, last.length), last.serial, quiet);
             code != kFmOk) {
    return code;
  }
  if (!quiet) return kFmOk;
  return change_index_in_place(found.leaf, change, done);
}

// The decoded leaf for the general way.
FmResultCode decoded_leaf(Found& found) { return load_index(found.leaf, 0, found.block); }

}  // namespace

LocatedEntry& located_entry() {
  static LocatedEntry located;
  return located;
}

FmResultCode find_entry_place(std::span<const uint8_t> key, uint32_t serial, EntryPlace& place) {
  place.valid = false;
  Found& found = scratch_found();
  if (FmResultCode code = descend_to_position(3, search_value(key, serial), found); code != kFmOk) return code;
  // An insertion follows when the value is free: its bytes come on the way.
  if (const vxkf::IndexView* leaf = descended_leaf_view(); leaf != nullptr) prefetch_change(*leaf, found.position);
  CurrentKey& current = current_key();
  place.key_number = current.number;
  place.update = key_descriptor().update;
  place.leaf = found.leaf;
  place.position = found.position;
  place.result = found.result;
  place.path = current.path;
  place.valid = true;
  return kFmOk;
}

FmResultCode insert_key_entry(std::span<const uint8_t> key, RecordAddress address, uint32_t serial,
                              bool& duplicate_met) {
  return insert_key_entry(key, address, serial, duplicate_met, nullptr);
}

namespace {

FmResultCode insert_entry(std::span<const uint8_t> key, RecordAddress address, uint32_t serial, bool& duplicate_met,
                          const EntryPlace* place, bool from_run_end);

}  // namespace

FmResultCode insert_key_entry(std::span<const uint8_t> key, RecordAddress address, uint32_t serial,
                              bool& duplicate_met, const EntryPlace* place) {
  return insert_entry(key, address, serial, duplicate_met, place, true);
}

namespace {

// `from_run_end`: a new duplicate may take its place in the leaf where its
// key's run last took one (new_entry_in_run_end_leaf) without a descent.
FmResultCode insert_entry(std::span<const uint8_t> key, RecordAddress address, uint32_t serial, bool& duplicate_met,
                          const EntryPlace* place, bool from_run_end) {
  duplicate_met = false;
  bool duplicates = current_key().layout.duplicates;
  Found& found = scratch_found();
  const vxkf::IndexView* view = nullptr;
  bool fetched = false;  // the leaf's lines that the change meets are on their way
  bool at_run_end = false;  // the place came from the run's last leaf: the path holds only the leaf
  if (place != nullptr && place->valid && place->key_number == current_key().number &&
      place->update == key_descriptor().update) {
    fetched = true;  // when the place was found
    // The tree is as the place was found in: the descent would end there.
    found.leaf = place->leaf;
    found.position = place->position;
    found.result = place->result;
    current_key().path = place->path;
    if (FmResultCode code = load_index_view(found.leaf, 0, view); code != kFmOk) return code;
  } else if (duplicates && from_run_end && key.size() == current_key().layout.key_length &&
             new_entry_in_run_end_leaf(key, search_value(key, serial), found, view)) {
    at_run_end = true;
  } else {
    if (FmResultCode code = duplicates ? descend_to_new_entry(search_value(key, serial), found)
                                       : descend_to_position(3, search_value(key, serial), found);
        code != kFmOk) {
      return code;
    }
    view = descended_leaf_view();  // nothing used the pool since
    if (view == nullptr) {
      if (FmResultCode code = load_index_view(found.leaf, 0, view); code != kFmOk) return code;
    }
  }
  uint32_t position = found.position;
  if (!fetched) prefetch_change(*view, position);
  if (duplicates) {
    // Entries of the same key lie together, so they touch the new entry's
    // place: the leaf's entries beside it tell, unless the place is at an
    // end of the leaf and the key may go on in the next one.
    auto same_key = [&](uint32_t i) {
      std::span<const uint8_t> other = view->key(i);
      return std::equal(other.begin(), other.end(), key.begin(), key.end());
    };
    bool before = position > 0 && same_key(position - 1), after = position < view->count && same_key(position);
    if (before || after) {
      duplicate_met = true;
    } else if (position == 0 || position == view->count || key.size() != view->layout.key_length) {
      uint8_t same = kValueAbove;
      if (FmResultCode code = descend_result(2, key, same); code != kFmOk) return code;
      duplicate_met = same == kValueEqual;
      // The search walked the tree again: the leaf's place comes back.
      if (FmResultCode code = descend_to_position(3, search_value(key, serial), found); code != kFmOk) return code;
      if (FmResultCode code = load_index_view(found.leaf, 0, view); code != kFmOk) return code;
      position = found.position;
    }
  }
  if (found.result == kValueEqual) return duplicates ? kDuplicateSerial : kDuplicateKey;
  count_update();
  std::optional<uint32_t> size;  // the leaf's encoded size with the entry, when known
  if (view->canonical && key.size() == current_key().layout.key_length) {
    LastEntry last;
    if (position == view->count) last.take(key, serial);
    else last.kept = true;
    bool done = false;
    // The planned insertion, reached through one reference: a lambda that
    // small is held in the std::function without an allocation.
    static struct Planned {
      vxkf::IndexWindow window;
      uint32_t position;
      RecordAddress address;
      uint32_t serial;
      std::span<const uint8_t> key;
    } planned;
    planned.position = position;
    planned.address = address;
    planned.serial = serial;
    planned.key = key;
    size = vxkf::plan_insert(*view, position, address.block, address.slot, serial, key, planned.window);
    auto add = [&plan = planned](std::span<uint8_t> bytes, vxkf::IndexView& leaf) {
      vxkf::insert_planned(bytes, leaf, plan.position, plan.address.block, plan.address.slot, plan.serial, plan.key,
                           plan.window);
    };
    FmResultCode code = change_quietly(found, *size, view->next, last, add, done);
    if (code == kFmOk && done && duplicates) note_run_end_leaf(key, found.leaf, position);
    if (code != kFmOk || done) return code;
    // Not taken in place after all: the general way needs the whole path.
    if (at_run_end) return insert_entry(key, address, serial, duplicate_met, nullptr, false);
    // A full leaf most often gives entries to its neighbour.
    code = insert_by_moving(leaf_depth(), found.leaf, position, address, serial, key, *size, done);
    if (code != kFmOk || done) return code;
  }
  if (FmResultCode code = decoded_leaf(found); code != kFmOk) return code;
  IndexEntry entry;
  entry.block = address.block;
  entry.slot = address.slot;
  entry.serial = serial;
  entry.key.assign(key.begin(), key.end());
  auto& entries = found.block.entries;
  entries.insert(entries.begin() + position, std::move(entry));
  if (size) return settle_block(leaf_depth(), found.leaf, found.block, *size);
  return settle_block(leaf_depth(), found.leaf, found.block);
}

}  // namespace

FmResultCode delete_key_entry(std::span<const uint8_t> key, RecordAddress address, uint32_t serial) {
  Found& found = scratch_found();
  const vxkf::IndexView* view = nullptr;
  if (FmResultCode code = find_exact(key, address, serial, found, view); code != kFmOk) return code;
  count_update();
  uint32_t position = found.position;
  if (view->canonical) {
    LastEntry last;
    uint32_t remaining = view->count - 1;
    if (position < remaining) last.kept = true;
    else if (remaining > 0) last.take(view->key(remaining - 1), view->serials[remaining - 1]);
    bool done = false;
    // The removal's window, encoded once for the size and the change.
    static vxkf::IndexWindow window;
    uint32_t size = vxkf::plan_remove(*view, position, window);
    auto remove = [&](std::span<uint8_t> bytes, vxkf::IndexView& leaf) {
      vxkf::remove_planned(bytes, leaf, position, window);
    };
    FmResultCode code = change_quietly(found, size, view->next, last, remove, done);
    if (code != kFmOk || done) return code;
    // A leaf fallen underfull is most often merged or refilled.
    code = remove_by_moving(leaf_depth(), found.leaf, position, size, done);
    if (code != kFmOk || done) return code;
  }
  if (FmResultCode code = decoded_leaf(found); code != kFmOk) return code;
  found.block.entries.erase(found.block.entries.begin() + position);
  return settle_block(leaf_depth(), found.leaf, found.block);
}

FmResultCode readdress_key_entry(std::span<const uint8_t> key, RecordAddress old_address, uint32_t serial,
                                 RecordAddress new_address) {
  Found& found = scratch_found();
  const vxkf::IndexView* view = nullptr;
  if (FmResultCode code = find_exact(key, old_address, serial, found, view); code != kFmOk) return code;
  uint32_t position = found.position;
  bool done = false;
  auto repoint = [&](std::span<uint8_t> bytes, vxkf::IndexView& leaf) {
    vxkf::repoint_in_place(bytes, leaf, position, new_address.block, new_address.slot);
  };
  if (FmResultCode code = change_index_in_place(found.leaf, repoint, done); code != kFmOk) return code;
  if (!done) {
    if (FmResultCode code = decoded_leaf(found); code != kFmOk) return code;
    IndexEntry& entry = found.block.entries[position];
    entry.block = new_address.block;
    entry.slot = new_address.slot;
    if (FmResultCode code = store_index(found.leaf, found.block); code != kFmOk) return code;
  }
  count_update();
  return kFmOk;
}

}  // namespace filekeeper::indexed
