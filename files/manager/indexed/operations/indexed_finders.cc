// The searches of READ and START: a key with a relation, and the steps of
// READ next and previous from the position an OPEN holds. A held leaf is
// used as long as its key's update counter has not moved; otherwise the
// search starts again from the root with the position's key and serial.
#include "files/manager/indexed/operations/indexed_operations.h"

namespace filekeeper::indexed {
namespace {

// Only used where the leaf was copied (a search of a key with duplicates,
// or a held leaf).
const IndexBlock& leaf_of(const FoundRecord& found) {
  return found.in_held_leaf ? operations().place.block : found.place.block;
}
uint32_t position_of(const FoundRecord& found) {
  return found.in_held_leaf ? found.position : found.place.position;
}

// The held leaf, copied now if the search that found it did not: while
// the key's update counter stays, the leaf has not changed since. Another
// process may have changed a shared file's leaf without moving the counter
// yet, so a leaf copied late must still hold the position's entry where the
// search found it; else the search starts again from the root.
bool held_leaf_current() {
  OpenOperations& ops = operations();
  if (!ops.leaf_held || !vxkf::same_count(ops.key_update, key_descriptor().update)) return false;
  if (!ops.leaf_copied) {
    IndexBlock& leaf = ops.place.block;
    if (load_index(ops.place.leaf, 0, leaf) != kFmOk) return false;
    ops.leaf_copied = true;
    uint32_t at = ops.place.position;
    if (at >= leaf.entries.size() || leaf.entries[at].key != ops.key || leaf.entries[at].serial != ops.serial) {
      ops.leaf_held = false;
      return false;
    }
  }
  return true;
}

// An entry of the held leaf, or the first entry of the leaf to its right.
FmResultCode held_or_next_leaf(uint32_t at, FoundRecord& found) {
  const IndexBlock& leaf = operations().place.block;
  if (at < leaf.entries.size()) {
    found.in_held_leaf = true;
    found.position = at;
    return kFmOk;
  }
  if (leaf.next == 0) return kEndOfFile;
  found.in_held_leaf = false;
  found.leaf_copied = true;
  if (load_index(leaf.next, 0, found.place.block) != kFmOk || found.place.block.entries.empty()) return kBadNextLeaf;
  found.place.leaf = leaf.next;
  found.place.position = 0;
  return kFmOk;
}

// Whether a leaf read now may be in the middle of a change: only another
// process changes a file without this process's key update counters
// moving. A leaf of a file no other process uses that passed
// `held_leaf_current` is the one the position was taken from.
bool changes_in_flight() { return shared_between_processes(); }

// The position's key and serial as a search value, in storage kept from
// READ to READ.
std::vector<uint8_t>& position_value() {
  static std::vector<uint8_t> value;
  const OpenOperations& ops = operations();
  fill_search_value(ops.key, ops.serial, true, value);
  return value;
}

// compare_entry of `entry` with position_value(), from the position's key
// and serial where they are: every READ next and previous of a shared file
// checks its entry so.
uint8_t compare_with_position(const IndexEntry& entry) {
  const OpenOperations& ops = operations();
  const vxkf::IndexLayout& layout = current_key().layout;
  // A whole key: its bytes are compared, then the serial where the key has
  // duplicates (the serial follows the key in the value).
  if (ops.key.size() != layout.key_length) return compare_entry(entry, position_value());
  bool serial_decides = false;
  uint8_t result = compare_key_bytes(entry.key, ops.key, serial_decides);
  if (result != kValueEqual || !layout.duplicates || ops.serial == entry.serial) return result;
  return ops.serial < entry.serial ? kValueBelow : kValueAbove;
}

// Whether the entry found lies on the right side of the position's value:
// what the comparison of the value with it may be.
bool on_right_side(const FoundRecord& found, uint8_t allowed) {
  return (compare_with_position(found.entry()) & allowed) != 0;
}

FmResultCode search_from_root(std::span<const uint8_t> value, uint8_t relation, FoundRecord& found) {
  FmResultCode code = find_by_key(value, relation, found);
  return code == kRecordNotFound ? kEndOfFile : code;
}

}  // namespace

const IndexEntry& FoundRecord::entry() const {
  if (!in_held_leaf && !leaf_copied) return hit;
  return leaf_of(*this).entries[position_of(*this)];
}

void fill_search_value(std::span<const uint8_t> key, uint32_t serial, bool with_serial, std::vector<uint8_t>& value) {
  value.resize(key.size() + 4);
  value.resize(put_search_value(key, serial, with_serial, value.data()));
}

std::vector<uint8_t> search_value(std::span<const uint8_t> key, uint32_t serial, bool with_serial) {
  std::vector<uint8_t> value;
  fill_search_value(key, serial, with_serial, value);
  return value;
}

namespace {

// An equal key found through the pool without copying the leaf, searched
// from the leaf `reached` when the walk above already reached it (0: from
// the root); `found_here` false leaves the case of a value past the leaf's
// last entry to the general search.
FmResultCode find_equal_in_pool(std::span<const uint8_t> value, uint32_t reached, FoundRecord& found,
                                bool& found_here) {
  found_here = false;
  Found& place = found.place;
  FmResultCode descended = reached != 0 ? descend_into_leaf(reached, kValueEqual, value, place)
                                         : descend_to_position(kValueEqual, value, place);
  if (descended != kFmOk) return descended;
  const vxkf::IndexView* view = nullptr;
  if (FmResultCode code = load_index_view(place.leaf, 0, view); code != kFmOk) return code;
  if (place.position >= view->count) return kFmOk;
  found_here = true;
  if (place.result != kValueEqual) return kRecordNotFound;
  IndexEntry& hit = found.hit;
  std::span<const uint8_t> key = view->key(place.position);
  hit.key.assign(key.begin(), key.end());
  hit.block = view->blocks[place.position];
  hit.slot = view->slots[place.position];
  hit.serial = 0;  // a key without duplicates: every serial is 0 (and the array a cache miss)
  found.leaf_copied = false;
  return kFmOk;
}

// An equal key found in its leaf without copying the leaf: in place in the
// file's view when the pool does not hold the leaf, else through the pool.
FmResultCode find_equal_in_view(std::span<const uint8_t> value, FoundRecord& found, bool& found_here) {
  found_here = false;
  uint32_t reached = 0;
  if (FmResultCode code = kFmOk; find_equal_in_leaf_view(value, found.place, found.hit, code, reached)) {
    found_here = true;
    if (code == kFmOk) found.leaf_copied = false;
    return code;
  }
  return find_equal_in_pool(value, reached, found, found_here);
}

}  // namespace

FmResultCode find_by_key(std::span<const uint8_t> value, uint8_t relation, FoundRecord& found, bool leaf_to_change) {
  // The leaf is copied into the storage `found` already has; `found` means
  // nothing until the search succeeds.
  found.in_held_leaf = false;
  found.leaf_copied = true;
  if (relation == kValueEqual && !current_key().key->duplicates) {
    bool found_here = false;
    FmResultCode code = leaf_to_change ? find_equal_in_pool(value, 0, found, found_here)
                                       : find_equal_in_view(value, found, found_here);
    if (code != kFmOk || found_here) return code;
    found.leaf_copied = true;
  }
  Found& place = found.place;
  if (FmResultCode code = descend(relation, value, place); code != kFmOk) return code;
  if (relation <= 3 && place.position >= place.block.entries.size()) {
    // Nothing qualifies in this leaf: the first entry of the next one does.
    if (place.block.next == 0) return kRecordNotFound;
    if (FmResultCode code = next_leaf_entry(place); code != kFmOk) return code;
    place.result = compare_entry(place.block.entries[place.position], value);
  }
  if (place.position >= place.block.entries.size() || (place.result & relation) == 0) return kRecordNotFound;
  return kFmOk;
}

FmResultCode find_next(FoundRecord& found) {
  const OpenOperations& ops = operations();
  bool on_record = ops.state == kOnRecord;
  if (held_leaf_current()) {
    FmResultCode code = held_or_next_leaf(ops.place.position + (on_record ? 1 : 0), found);
    if (code == kEndOfFile) return code;
    // An entry that does not lie beyond the position (a leaf read in the
    // middle of another process's change) sends the search to the root.
    if (code == kFmOk && (!changes_in_flight() ||
                          on_right_side(found, on_record ? kValueBelow : kValueBelow | kValueEqual))) {
      return kFmOk;
    }
  }
  return search_from_root(position_value(), on_record ? 1 : 3, found);
}

FmResultCode find_previous(FoundRecord& found) {
  const OpenOperations& ops = operations();
  if (ops.state == kPastEnd) {
    // The last record: the highest key with the highest serial.
    std::vector<uint8_t> highest(current_key().key->length, 0xFF);
    return search_from_root(search_value(highest, kSerialHigh, true), 6, found);
  }
  bool on_record = ops.state == kOnRecord;
  if (held_leaf_current()) {
    uint32_t at = ops.place.position;
    const IndexBlock& leaf = ops.place.block;
    bool take_this = !on_record && at < leaf.entries.size() &&
                     compare_entry(leaf.entries[at], position_value()) == kValueEqual;
    if (take_this || (at > 0 && at - 1 < leaf.entries.size())) {
      found.in_held_leaf = true;
      found.position = take_this ? at : at - 1;
      if (!changes_in_flight() ||
          on_right_side(found, on_record ? kValueAbove : kValueAbove | kValueEqual)) {
        return kFmOk;
      }
    }
  }
  return search_from_root(position_value(), on_record ? 4 : 6, found);
}

void prefetch_after(const FoundRecord& found, bool backwards) {
  if (found.in_held_leaf || found.leaf_copied) prefetch_records(leaf_of(found), position_of(found), backwards);
}

bool duplicate_follows(const FoundRecord& found, bool backwards) {
  const IndexEntry& entry = found.entry();
  const IndexBlock& leaf = leaf_of(found);
  uint32_t at = position_of(found);
  if (!backwards) {
    if (at + 1 < leaf.entries.size()) return leaf.entries[at + 1].key == entry.key;
    IndexBlock next;
    if (leaf.next == 0 || load_index(leaf.next, 0, next) != kFmOk || next.entries.empty()) return false;
    return next.entries.front().key == entry.key;
  }
  if (at > 0) return leaf.entries[at - 1].key == entry.key;
  Found before;
  if (descend(4, search_value(entry.key, entry.serial, true), before) != kFmOk) return false;
  return before.position < before.block.entries.size() && before.result == kValueAbove &&
         before.block.entries[before.position].key == entry.key;
}

}  // namespace filekeeper::indexed
