// Adding, removing and re-addressing one leaf entry of the current key.
#include "files/manager/indexed_engine.h"

namespace filekeeper::indexed {
namespace {

// The search value: the key, with the serial behind it when the key allows
// duplicates.
std::span<const uint8_t> search_value(std::span<const uint8_t> key, uint32_t serial) {
  static std::vector<uint8_t> value;
  value.assign(key.begin(), key.end());
  if (current_key().layout.duplicates) {
    for (int shift = 24; shift >= 0; shift -= 8) value.push_back(static_cast<uint8_t>(serial >> shift));
  }
  return value;
}

void count_update() {
  vxkf::increment(key_descriptor().update);
  file_state().header_changed = true;
}

// The leaf entry of exactly this key, serial and record.
FmResultCode find_exact(std::span<const uint8_t> key, RecordAddress address, uint32_t serial, Found& found) {
  if (FmResultCode code = descend(2, search_value(key, serial), found); code != kFmOk) return code;
  if (found.result != kValueEqual || found.position >= found.block.entries.size()) return kEntryToRemoveMissing;
  const IndexEntry& entry = found.block.entries[found.position];
  if (entry.block != address.block || entry.slot != address.slot) return kEntryToRemoveMissing;
  return kFmOk;
}

uint32_t leaf_depth() { return current_key().path.depth - 1; }

// The leaf being changed, kept from one change to the next so that its
// entries' storage is reused.
Found& scratch_found() {
  static Found found;
  return found;
}

}  // namespace

FmResultCode insert_key_entry(std::span<const uint8_t> key, RecordAddress address, uint32_t serial,
                              bool& duplicate_met) {
  duplicate_met = false;
  bool duplicates = current_key().layout.duplicates;
  if (duplicates) {
    uint8_t same = kValueAbove;
    if (FmResultCode code = descend_result(2, key, same); code != kFmOk) return code;
    duplicate_met = same == kValueEqual;
  }
  Found& found = scratch_found();
  if (FmResultCode code = descend(3, search_value(key, serial), found); code != kFmOk) return code;
  if (found.result == kValueEqual) return duplicates ? kDuplicateSerial : kDuplicateKey;
  count_update();
  IndexEntry entry;
  entry.block = address.block;
  entry.slot = address.slot;
  entry.serial = serial;
  entry.key.assign(key.begin(), key.end());
  auto& entries = found.block.entries;
  entries.insert(entries.begin() + found.position, std::move(entry));
  return settle_block(leaf_depth(), found.leaf, found.block);
}

FmResultCode delete_key_entry(std::span<const uint8_t> key, RecordAddress address, uint32_t serial) {
  Found& found = scratch_found();
  if (FmResultCode code = find_exact(key, address, serial, found); code != kFmOk) return code;
  count_update();
  found.block.entries.erase(found.block.entries.begin() + found.position);
  return settle_block(leaf_depth(), found.leaf, found.block);
}

FmResultCode readdress_key_entry(std::span<const uint8_t> key, RecordAddress old_address, uint32_t serial,
                                 RecordAddress new_address) {
  Found& found = scratch_found();
  if (FmResultCode code = find_exact(key, old_address, serial, found); code != kFmOk) return code;
  IndexEntry& entry = found.block.entries[found.position];
  entry.block = new_address.block;
  entry.slot = new_address.slot;
  if (FmResultCode code = store_index(found.leaf, found.block); code != kFmOk) return code;
  count_update();
  return kFmOk;
}

}  // namespace filekeeper::indexed
