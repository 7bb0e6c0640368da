// One record written, rewritten or deleted together with its entries in
// every key's tree.
#include <algorithm>

#include "files/manager/indexed/engine/indexed_engine.h"
#include "files/manager/indexed/operations/indexed_operations.h"
#include "files/manager/pool/buffer_pool.h"

namespace filekeeper::indexed {
namespace {

struct OldRecord {
  std::vector<uint8_t> bytes;  // in the file's code set
  std::vector<uint32_t> serials;
};

uint32_t counter_value(const vxkf::Counter& counter) {
  return uint32_t{counter[0]} << 24 | uint32_t{counter[1]} << 16 | uint32_t{counter[2]} << 8 | counter[3];
}

// The keys in the order of this change; the order flips for the next one.
const std::vector<uint32_t>& key_order() {
  IndexedFileState& state = file_state();
  static std::vector<uint32_t> order;
  order.resize(state.keys.size());
  for (uint32_t k = 0; k < order.size(); ++k) order[k] = k;
  if (state.key_order < 0) std::reverse(order.begin(), order.end());
  state.key_order = static_cast<int16_t>(-state.key_order);
  return order;
}

FmResultCode inconsistent(FmResultCode code) {
  IndexedFileState& state = file_state();
  state.header.flags |= vxkf::kFlagInconsistent;
  state.header_changed = true;
  return code;
}

uint32_t serial_of(std::span<const uint32_t> serials) {
  const KeyDefinition& key = *current_key().key;
  return key.duplicates ? serials[key.duplicate_ordinal] : 0;
}

// Whether a key without duplicates already holds the current key's value;
// the place found for it is kept for the insertion.
FmResultCode refuse_taken_value(std::span<const uint8_t> record, EntryPlace& place) {
  place.valid = false;
  if (current_key().key->duplicates) return kFmOk;
  static std::vector<uint8_t> key;
  extract_key(record, key);
  if (FmResultCode code = find_entry_place(key, 0, place); code != kFmOk) return code;
  return place.result == kValueEqual ? kDuplicateKey : kFmOk;
}

// A new entry of a key with duplicates mostly goes where the run of its
// key last took one: that leaf's lines start on their way while the other
// keys and the record are dealt with.
void fetch_new_duplicate_place(std::span<const uint8_t> record) {
  static std::vector<uint8_t> key;
  extract_key(record, key);
  prefetch_new_entry_in_run_end_leaf(key);
}

// One place per key, kept from one change to the next.
std::vector<EntryPlace>& entry_places() {
  static std::vector<EntryPlace> places;
  places.resize(file_state().keys.size());
  return places;
}

// The counter of the serials `key` gives its entries, in the header.
vxkf::Counter& next_serial_of(const KeyDefinition& key) { return file_state().descriptors[key.descriptor].next_serial; }

// The next serial of `key`, taken.
uint32_t take_serial(const KeyDefinition& key) {
  vxkf::Counter& next = next_serial_of(key);
  uint32_t serial = counter_value(next);
  vxkf::increment(next);
  file_state().header_changed = true;
  return serial;
}

// The record at `address` as stored now, delivered from its block in the
// pool straight into `old` (whose storage is kept from change to change).
FmResultCode read_old(RecordAddress address, OldRecord& old) {
  uint8_t* data = nullptr;
  if (FmResultCode code = read_block(address.block, data); code != kFmOk) return code;
  old.bytes.resize(file_state().header.max_record);
  uint32_t length = 0;
  if (FmResultCode code = read_entry_to_change(data, address, old.bytes, length, old.serials); code != kFmOk) {
    return code;
  }
  old.bytes.resize(length);
  return kFmOk;
}

// What a DELETE or REWRITE works with, kept from one change to the next so
// that a change allocates nothing once the storage has grown.
struct ChangeScratch {
  OldRecord old;
  std::vector<uint8_t> record;
  std::vector<uint32_t> serials;
  std::vector<uint8_t> changed;
  std::vector<uint8_t> old_key, new_key;
  // `old` holds the record at `kept_address` of the file `kept_file`, read
  // by read_record_to_change for the change that follows.
  bool kept = false;
  RecordAddress kept_address;
  const IndexedFileState* kept_file = nullptr;
};

ChangeScratch& change_scratch() {
  static ChangeScratch scratch;
  return scratch;
}

// The old record of a change into the scratch: the one kept when it is of
// this address, else read now.
FmResultCode old_record(RecordAddress address, ChangeScratch& scratch) {
  bool kept = scratch.kept && scratch.kept_file == &file_state() && scratch.kept_address.block == address.block &&
              scratch.kept_address.slot == address.slot;
  scratch.kept = false;
  return kept ? kFmOk : read_old(address, scratch.old);
}

// What a WRITE works with, kept from one WRITE to the next so that a WRITE
// allocates nothing.
struct WriteScratch {
  std::vector<uint8_t> record;
  std::vector<uint32_t> serials;
  std::vector<vxkf::Counter> saved_serials;
  std::vector<uint32_t> done;
  std::vector<uint8_t> key;
};

}  // namespace

FmResultCode read_record_to_change(RecordAddress address, uint32_t& length) {
  ChangeScratch& scratch = change_scratch();
  scratch.kept = false;
  if (FmResultCode code = read_old(address, scratch.old); code != kFmOk) return code;
  length = static_cast<uint32_t>(scratch.old.bytes.size());
  scratch.kept = true;
  scratch.kept_address = address;
  scratch.kept_file = &file_state();
  return kFmOk;
}

void forget_record_to_change() { change_scratch().kept = false; }

FmResultCode write_record(std::span<const uint8_t> native, RecordAddress& address, bool& duplicate_information) {
  duplicate_information = false;
  IndexedFileState& state = file_state();
  static WriteScratch scratch;
  std::vector<uint8_t>& record = scratch.record;
  if (FmResultCode code = accept_record(native, record); code != kFmOk) return code;
  std::vector<EntryPlace>& places = entry_places();
  uint32_t keys = static_cast<uint32_t>(state.keys.size());
  for (uint32_t k = 0; k < keys; ++k) {
    select_key(k);
    if (FmResultCode code = refuse_taken_value(record, places[k]); code != kFmOk) return code;
    if (current_key().key->duplicates) fetch_new_duplicate_place(record);
  }
  if (FmResultCode code = reserve_free_blocks(blocks_to_reserve(Change::kWrite)); code != kFmOk) return code;
  std::vector<uint32_t>& serials = scratch.serials;
  serials.assign(state.duplicate_keys, 0);
  std::vector<vxkf::Counter>& saved_serials = scratch.saved_serials;
  saved_serials.clear();
  for (const KeyDefinition& definition : state.keys) {
    saved_serials.push_back(next_serial_of(definition));
    if (definition.duplicates) serials[definition.duplicate_ordinal] = take_serial(definition);
  }
  if (FmResultCode code = store_record(record, serials, std::nullopt, address); code != kFmOk) {
    return inconsistent(code);
  }
  std::vector<uint32_t>& done = scratch.done;
  done.clear();
  std::vector<uint8_t>& key = scratch.key;
  for (uint32_t k : key_order()) {
    select_key(k);
    extract_key(record, key);
    bool met = false;
    FmResultCode code = insert_key_entry(key, address, serial_of(serials), met, &places[k]);
    duplicate_information |= met && current_key().key->duplicates;
    if (code == kFmOk) {
      done.push_back(k);
      continue;
    }
    if (code != kDuplicateKey) return inconsistent(code);
    // Undo: the entries added, the record and the serials taken.
    for (auto it = done.rbegin(); it != done.rend(); ++it) {
      select_key(*it);
      extract_key(record, key);
      if (FmResultCode undo = delete_key_entry(key, address, serial_of(serials)); undo != kFmOk) {
        return inconsistent(undo);
      }
    }
    if (FmResultCode undo = remove_record(address); undo != kFmOk) return inconsistent(undo);
    for (uint32_t j = 0; j < keys; ++j) next_serial_of(state.keys[j]) = saved_serials[j];
    return kDuplicateKey;
  }
  FmResultCode code = write_held_block();
  return code == kFmOk ? kFmOk : inconsistent(code);
}

FmResultCode delete_record(RecordAddress address) {
  ChangeScratch& scratch = change_scratch();
  OldRecord& old = scratch.old;
  if (FmResultCode code = old_record(address, scratch); code != kFmOk) return code;
  if (FmResultCode code = reserve_free_blocks(blocks_to_reserve(Change::kDelete)); code != kFmOk) return code;
  if (FmResultCode code = remove_record(address); code != kFmOk) return inconsistent(code);
  std::vector<uint8_t>& key = scratch.old_key;
  for (uint32_t k : key_order()) {
    select_key(k);
    extract_key(old.bytes, key);
    if (FmResultCode code = delete_key_entry(key, address, serial_of(old.serials)); code != kFmOk) {
      return inconsistent(code);
    }
  }
  return kFmOk;
}

FmResultCode rewrite_record(RecordAddress address, std::span<const uint8_t> native, RecordAddress& new_address,
                            bool& duplicate_information) {
  duplicate_information = false;
  IndexedFileState& state = file_state();
  ChangeScratch& scratch = change_scratch();
  std::vector<uint8_t>& record = scratch.record;
  if (FmResultCode code = accept_record(native, record); code != kFmOk) return code;
  OldRecord& old = scratch.old;
  if (FmResultCode code = old_record(address, scratch); code != kFmOk) return code;
  std::vector<uint8_t>& changed = scratch.changed;
  changed.assign(state.keys.size(), 0);
  std::vector<uint8_t>& old_key = scratch.old_key;
  std::vector<uint8_t>& new_key = scratch.new_key;
  std::vector<EntryPlace>& places = entry_places();
  for (uint32_t k = 0; k < state.keys.size(); ++k) {
    select_key(k);
    places[k].valid = false;
    changed[k] = !same_key_value(old.bytes, record);
    if (!changed[k]) continue;
    if (FmResultCode code = refuse_taken_value(record, places[k]); code != kFmOk) return code;
  }
  if (FmResultCode code = reserve_free_blocks(blocks_to_reserve(Change::kRewrite, changed)); code != kFmOk) {
    return code;
  }
  std::vector<uint32_t>& serials = scratch.serials;
  serials.assign(old.serials.begin(), old.serials.end());
  for (uint32_t k = 0; k < state.keys.size(); ++k) {
    const KeyDefinition& definition = state.keys[k];
    if (changed[k] && definition.duplicates) serials[definition.duplicate_ordinal] = take_serial(definition);
  }
  bool replaced = false;
  if (FmResultCode code = replace_record(address, record, serials, replaced); code != kFmOk) {
    return inconsistent(code);
  }
  if (replaced) {
    new_address = address;
    // A replacement that changes no key is the change's last touch of the
    // pool: the block it held needs no second give-back at the end.
    if (std::find(changed.begin(), changed.end(), 1) == changed.end()) release_kept_block(address.block);
  } else {
    // The store below goes into the same block the general way, which maps
    // its slots afresh: the removal need not keep the map.
    if (FmResultCode code = remove_record(address, false); code != kFmOk) return inconsistent(code);
    if (FmResultCode code = store_record(record, serials, address, new_address); code != kFmOk) {
      return inconsistent(code);
    }
  }
  bool moved = new_address.block != address.block || new_address.slot != address.slot;
  for (uint32_t k : key_order()) {
    select_key(k);
    if (!changed[k] && !moved) continue;
    extract_key(old.bytes, old_key);
    FmResultCode code = kFmOk;
    if (changed[k]) {
      extract_key(record, new_key);
      bool met = false;
      code = insert_key_entry(new_key, new_address, serial_of(serials), met, &places[k]);
      duplicate_information |= met && current_key().key->duplicates;
      if (code == kFmOk) code = delete_key_entry(old_key, address, serial_of(old.serials));
    } else if (moved) {
      code = readdress_key_entry(old_key, address, serial_of(old.serials), new_address);
    }
    if (code != kFmOk) return inconsistent(code);
  }
  FmResultCode code = write_held_block();
  return code == kFmOk ? kFmOk : inconsistent(code);
}

}  // namespace filekeeper::indexed
