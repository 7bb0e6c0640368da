// Records in data-block slots and the space of the file: records checked and
// translated on their way in and out, stored into blocks of the free-space
// chain, found by address and removed; whole blocks taken from and given
// back to the free-block chain, which grows the file when it runs dry.
#include <algorithm>
#include <cstring>

#include "files/manager/pool/buffer_pool.h"
#include "files/manager/byte_order.h"
#include "files/manager/indexed/engine/indexed_engine.h"

namespace filekeeper::indexed {
namespace {

constexpr uint32_t kMaxSlot = 255;
constexpr uint32_t kChainTries = 5;
constexpr uint32_t kGiveBackWrite = 2;
constexpr uint32_t kGiveBackKeep = 0;

uint32_t entry_size(const vxkf::DataEntry& entry) {
  return 4 + 4 * static_cast<uint32_t>(entry.serials.size()) + static_cast<uint32_t>(entry.stored.size());
}

uint32_t used_length(const vxkf::DataBlock& block) {
  uint32_t used = vxkf::kDataBlockHeader;
  for (const vxkf::DataEntry& entry : block.entries) used += entry_size(entry);
  return used;
}

void empty(vxkf::DataBlock& block) {
  block.on_free_chain = false;
  block.next = 0;
  block.entries.clear();
}

// The data block being changed, kept from one change to the next so that
// its entries' storage is reused.
vxkf::DataBlock& scratch_block() {
  static vxkf::DataBlock block;
  return block;
}

FmResultCode load_data(uint32_t number, vxkf::DataBlock& block, bool& is_data) {
  uint8_t* data = nullptr;
  if (FmResultCode code = read_block(number, data); code != kFmOk) return code;
  std::span<const uint8_t> bytes(data, file_state().header.block_length);
  uint8_t type = vxkf::block_type(bytes);
  is_data = type == vxkf::kDataBlockType || type == vxkf::kDataBlockOnChain;
  if (!is_data) empty(block);
  FmResultCode code = is_data ? vxkf::decode_data_block(bytes, file_state().duplicate_keys, block) : kFmOk;
  give_back(data);
  return code;
}

FmResultCode write_bytes(uint32_t number, const Block& bytes, uint32_t mode) {
  uint8_t* data = nullptr;
  if (FmResultCode code = new_block(number, data); code != kFmOk) return code;
  std::copy(bytes.begin(), bytes.end(), data);
  return give_back_modified(data, mode);
}

FmResultCode store_data(uint32_t number, const vxkf::DataBlock& block, uint32_t mode) {
  static Block bytes;
  if (FmResultCode code = vxkf::encode_data_block(block, file_state().header.block_length, bytes); code != kFmOk) {
    return code;
  }
  return write_bytes(number, bytes, mode);
}

// The block leaves the free-space chain, which it headed.
void leave_chain(vxkf::DataBlock& block) {
  file_state().header.data_free_head = block.next;
  block.on_free_chain = false;
  block.next = 0;
}

// The entry index of `slot`, or the index where it would go.
size_t slot_position(const vxkf::DataBlock& block, uint8_t slot) {
  size_t i = 0;
  while (i < block.entries.size() && block.entries[i].slot < slot) ++i;
  return i;
}

// The first free slot from 1 on, 0 when all 255 are taken; 0x2798 for
// entries out of slot order.
FmResultCode free_slot(const vxkf::DataBlock& block, uint8_t& slot) {
  uint32_t expected = 1;
  for (const vxkf::DataEntry& entry : block.entries) {
    if (entry.slot < expected) return kSlotsOutOfOrder;
    if (entry.slot != expected) break;
    ++expected;
  }
  slot = expected > kMaxSlot ? 0 : static_cast<uint8_t>(expected);
  return kFmOk;
}

// How a changed block that stays on the free-space chain goes back to the
// pool: it is likely to take the next record too, so it is held for it
// when the pool has buffers to spare, else written. Held, it is given back
// once more at the change's end the way data blocks go back then, which
// only a policy that writes them at once makes more than a second
// give-back of the same kind.
uint32_t chain_block_mode(uint32_t number) {
  IndexedFileState& state = file_state();
  if (state.pool_buffers <= 3) return kGiveBackWrite;
  if (data_write_mode() != kGiveBackKeep) state.held_chain_block = number;
  return kGiveBackKeep;
}

FmResultCode write_chosen(uint32_t number, const vxkf::DataBlock& block) {
  return store_data(number, block, block.on_free_chain ? chain_block_mode(number) : kGiveBackWrite);
}

// The entry a record is stored as, kept from one store to the next (the
// general way moves it into the block, which leaves it empty).
vxkf::DataEntry& entry_to_store(std::span<const uint8_t> record, std::span<const uint32_t> serials) {
  IndexedFileState& state = file_state();
  const vxkf::IndexedFileHeader& header = state.header;
  static vxkf::DataEntry entry;
  entry.slot = 0;
  entry.serials.assign(serials.begin(), serials.end());
  entry.serials.resize(state.duplicate_keys, 0);
  if (header.record_compression == 2) vxkf::compress_record(record, header.space_char, header.zero_digit, entry.stored);
  else entry.stored.assign(record.begin(), record.end());
  return entry;
}

// The common store: the record goes straight into the bytes of the block at
// the head of the free-space chain, which has a free slot and room for it.
// `done` false leaves every other case to the general way, which decodes
// the block; both give the same bytes.
struct ChainHeadStore {
  const vxkf::DataEntry& entry;
  uint32_t c;
  uint32_t number;
  vxkf::DataBlockEnd known;  // the block's end as the last store left it, when known
  uint8_t slot = 0;
};

// The store into the head block's bytes; false, with nothing changed, when
// it does not take the record in place. `how` is the way the block goes back.
bool store_into_chain_head(ChainHeadStore& store, std::span<uint8_t> bytes, GiveBack& how) {
  IndexedFileState& state = file_state();
  vxkf::IndexedFileHeader& header = state.header;
  IndexedFileState::ChainHeadEnd& last = state.chain_head_end;
  last.block = 0;
  uint32_t used = 0;
  vxkf::DataBlockEnd after;
  if (vxkf::block_type(bytes) != vxkf::kDataBlockOnChain ||
      !vxkf::add_data_entry_in_place(bytes, state.duplicate_keys, store.entry.serials, store.entry.stored, store.slot,
                                     used, store.known, &after)) {
    return false;
  }
  // The block's decoding, if it has one, no longer holds.
  how.keep_attachment = false;
  if (header.block_length < used + 2 * store.c) {
    // Too full for another record like it: the block leaves the chain.
    header.data_free_head = vxkf::set_data_block_chain(bytes, false, 0);
    how.mode = kGiveBackWrite;
    how.oldest = true;
    return true;
  }
  if (after.used != 0) {
    last.block = store.number;
    last.end = after;
    last.modification = header.modification;
    vxkf::increment(last.modification);
  }
  how.mode = chain_block_mode(store.number);
  return true;
}

FmResultCode store_in_chain_head(const vxkf::DataEntry& entry, uint32_t c, RecordAddress& address, bool& done) {
  done = false;
  IndexedFileState& state = file_state();
  const vxkf::IndexedFileHeader& header = state.header;
  ChainHeadStore store{entry, c, header.data_free_head, {}};
  const IndexedFileState::ChainHeadEnd& last = state.chain_head_end;
  if (last.block == store.number && vxkf::same_count(last.modification, header.modification) && held_by_one_process()) {
    store.known = last.end;
  }
  // Mostly the head lies in the pool: changed there.
  auto in_pool = [](void* context, uint8_t* data, BlockAttachment*, GiveBack& how) {
    return store_into_chain_head(*static_cast<ChainHeadStore*>(context),
                                 std::span<uint8_t>(data, file_state().header.block_length), how);
  };
  FmResultCode code = change_cached_block(store.number, in_pool, &store, done);
  if (code == kFmNotCached) {
    uint8_t* data = nullptr;
    if (FmResultCode code = read_block(store.number, data); code != kFmOk) return code;
    GiveBack how;
    done = store_into_chain_head(store, std::span<uint8_t>(data, header.block_length), how);
    if (!done) {
      give_back(data);
      return kFmOk;
    }
    code = how.oldest ? give_back_finished(data, how.mode) : give_back_modified(data, how.mode);
  }
  if (done) address = {store.number, store.slot};
  return code;
}

}  // namespace

FmResultCode accept_record(std::span<const uint8_t> record, std::vector<uint8_t>& stored_form) {
  const vxkf::IndexedFileHeader& header = file_state().header;
  if (record.size() > 0xFFFF || record.size() > header.max_record) return kRecordTooLong;
  if (record.size() < header.min_record) return kRecordTooShort;
  const IndexedOpenState& open = open_state();
  stored_form.assign(record.begin(), record.end());
  if (open.forward == nullptr) return kFmOk;
  for (uint8_t& byte : stored_form) {
    byte = open.forward[byte];
    if (byte > open.highest_code) return kByteOutsideCodeSet;
  }
  return kFmOk;
}

FmResultCode deliver_record(std::span<uint8_t> record) {
  const IndexedOpenState& open = open_state();
  if (open.forward == nullptr) return kFmOk;
  const uint8_t* reverse = open.forward + 256;
  FmResultCode result = kFmOk;
  for (uint8_t& byte : record) {
    if (byte > open.highest_code) result = kByteOutsideCodeSet;
    else byte = reverse[byte];
  }
  return result;
}

FmResultCode store_record(std::span<const uint8_t> record, std::span<const uint32_t> serials,
                          std::optional<RecordAddress> preferred, RecordAddress& address) {
  IndexedFileState& state = file_state();
  vxkf::IndexedFileHeader& header = state.header;
  vxkf::DataEntry& entry = entry_to_store(record, serials);
  uint32_t c = entry_size(entry);
  if (header.block_length < c + vxkf::kDataBlockHeader) return kRecordBiggerThanBlock;
  vxkf::increment(header.modification);
  ++header.record_count;
  state.header_changed = true;

  if (preferred) {
    vxkf::DataBlock& block = scratch_block();
    bool is_data = false;
    FmResultCode code = load_data(preferred->block, block, is_data);
    if (code != kFmOk) return code;
    size_t at = slot_position(block, preferred->slot);
    bool taken = at < block.entries.size() && block.entries[at].slot == preferred->slot;
    if (is_data && !taken && used_length(block) + c <= header.block_length) {
      entry.slot = preferred->slot;
      block.entries.insert(block.entries.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
      address = *preferred;
      return write_chosen(preferred->block, block);
    }
  }

  uint32_t given_up = 0;
  for (;;) {
    uint32_t number = 0;
    vxkf::DataBlock& block = scratch_block();
    if (given_up < kChainTries && header.data_free_head != 0) {
      bool done = false;
      if (FmResultCode code = store_in_chain_head(entry, c, address, done); code != kFmOk || done) return code;
      number = header.data_free_head;
      bool is_data = false;
      FmResultCode code = load_data(number, block, is_data);
      if (code != kFmOk) return code;
      if (!is_data || !block.on_free_chain) return kChainBlockNotData;
    } else {
      if (FmResultCode code = take_free_block(number); code != kFmOk) return code;
      empty(block);
      block.on_free_chain = true;
      block.next = header.data_free_head;
      header.data_free_head = number;
    }
    bool head = number == header.data_free_head && block.on_free_chain;
    uint32_t used = used_length(block);
    uint8_t slot = 0;
    if (used + c <= header.block_length) {
      if (FmResultCode code = free_slot(block, slot); code != kFmOk) return code;
    }
    if (slot == 0) {
      // Too full for this record: a chain head leaves the chain.
      if (head) {
        leave_chain(block);
        ++given_up;
      }
      if (FmResultCode code = store_data(number, block, kGiveBackWrite); code != kFmOk) return code;
      continue;
    }
    entry.slot = slot;
    block.entries.insert(block.entries.begin() + static_cast<std::ptrdiff_t>(slot_position(block, slot)),
                         std::move(entry));
    if (head && header.block_length < used + 2 * c) leave_chain(block);
    address = {number, slot};
    return write_chosen(number, block);
  }
}

void release_kept_block(uint32_t number) {
  IndexedFileState& state = file_state();
  if (state.held_chain_block == number && data_write_mode() == kGiveBackKeep) state.held_chain_block.reset();
}

FmResultCode write_held_block() {
  IndexedFileState& state = file_state();
  if (!state.held_chain_block) return kFmOk;
  uint32_t number = *state.held_chain_block;
  state.held_chain_block.reset();
  uint8_t* data = nullptr;
  if (FmResultCode code = read_block(number, data); code != kFmOk) return code;
  // Its bytes are as the change gave them back, and so is their decoding.
  if (block_attachment(data) != nullptr) return give_back_changed(data, data_write_mode(), take_attachment(data));
  return give_back_modified(data, data_write_mode());
}

namespace {

// The walk of a data block's entries for the removal of `slot`: whether the
// block is in the encoder's form (each entry's first byte, and everything
// past the used length `used`, zero), the bytes [start, end) of the entry
// (end 0: no such slot) and, when `kSlots`, whether the slots ascend.
template <bool kSlots>
bool walk_for_removal(const uint8_t* data, uint32_t length, uint32_t used, uint32_t fixed, uint8_t slot,
                      uint32_t& start, uint32_t& end, bool& ascending) {
  bool met = false;
  ascending = true;
  int previous_slot = -1;
  for (uint32_t position = vxkf::kDataBlockHeader; position < used;) {
    const uint8_t* p = data + position;
    if (position + fixed > used || p[0] != 0) return false;
    uint32_t size = fixed + get_be16(p + fixed - 2);
    if (position + size > used) return false;
    // The entry is the first one whose slot is not below the one wanted.
    if (!met && p[1] >= slot) {
      met = true;
      if (p[1] == slot) start = position, end = position + size;
    }
    if constexpr (kSlots) {
      ascending &= p[1] > previous_slot;
      previous_slot = p[1];
    }
    position += size;
  }
  ascending &= kSlots;
  return all_zero(data + used, length - used);
}

// Where the entry of `address` lies in the bytes of its block `data`, when
// the block is in the encoder's form (byte 0, each entry's first byte and
// everything past the used length zero): false for any other form,
// damaged entries or no such slot, which the general way answers. With
// `slots` the answer says whether the block's slots ascend; a block whose
// slot map knows its form (a removal kept it) is not walked.
struct EntryInForm {
  uint8_t type = 0;
  uint32_t used = 0;
  uint32_t start = 0;  // the entry's bytes
  uint32_t end = 0;
  bool ascending = false;
};

bool entry_in_form(const uint8_t* data, RecordAddress address, bool slots, EntryInForm& entry) {
  IndexedFileState& state = file_state();
  uint32_t length = state.header.block_length;
  entry.type = length >= vxkf::kDataBlockHeader ? data[1] : 0;
  entry.used = length >= vxkf::kDataBlockHeader ? get_be16(data + 6) : 0;
  entry.start = entry.end = 0;
  entry.ascending = false;
  uint32_t used = entry.used;
  bool form = (entry.type == vxkf::kDataBlockType || entry.type == vxkf::kDataBlockOnChain) && data[0] == 0 &&
              used >= vxkf::kDataBlockHeader && used <= length;
  uint32_t fixed = 4 + 4 * state.duplicate_keys;
  uint16_t known = form && slots ? entry_in_known_form(data, address.slot) : vxkf::kSlotAbsent;
  if (known > vxkf::kSlotDamaged && known + fixed <= used && data[known + 1] == address.slot) {
    entry.start = known;
    entry.end = entry.start + fixed + get_be16(data + entry.start + fixed - 2);
    entry.ascending = true;
    form = entry.end <= used;
  } else if (form) {
    form = slots ? walk_for_removal<true>(data, length, used, fixed, address.slot, entry.start, entry.end,
                                          entry.ascending)
                 : walk_for_removal<false>(data, length, used, fixed, address.slot, entry.start, entry.end,
                                           entry.ascending);
  }
  return form && entry.end != 0;
}

// A block a record left joins the free-space chain at its head.
void put_on_chain(uint8_t* data, uint32_t number) {
  vxkf::IndexedFileHeader& header = file_state().header;
  if (data[1] == vxkf::kDataBlockOnChain) return;
  data[1] = vxkf::kDataBlockOnChain;
  put_be32(data + 2, header.data_free_head);
  header.data_free_head = number;
}

// The common removal: the entry leaves the block's bytes in place, the
// entries behind it move up, and the block joins the free-space chain.
// Only a block in the encoder's form, for which this gives exactly the
// bytes of decoding the block, dropping the entry and encoding it again;
// `done` false leaves every other case to that general way. Decoding and
// encoding the whole block was a third of a DELETE's instructions. With
// `keep_slot_map`, a block whose slots ascend keeps its slot map through
// the removal, and the map then knows the form: the next removal from the
// block goes straight to its entry without the walk.
FmResultCode remove_in_bytes(RecordAddress address, bool keep_slot_map, bool& done) {
  done = false;
  IndexedFileState& state = file_state();
  vxkf::IndexedFileHeader& header = state.header;
  uint8_t* data = nullptr;
  if (FmResultCode code = read_block(address.block, data); code != kFmOk) return code;
  EntryInForm entry;
  if (!entry_in_form(data, address, keep_slot_map, entry)) {
    give_back(data);
    return kFmOk;
  }
  done = true;
  uint32_t start = entry.start, end = entry.end, used = entry.used;
  std::memmove(data + start, data + end, used - end);
  std::memset(data + used - (end - start), 0, end - start);
  put_be16(data + 6, used - (end - start));
  vxkf::increment(header.modification);
  --header.record_count;
  state.header_changed = true;
  put_on_chain(data, address.block);
  // The block's slot map goes on with its bytes instead of being made again
  // at the next record read from the block.
  if (BlockAttachment* slots = entry.ascending ? slots_after_removal(data, address.slot, start, end - start)
                                               : nullptr) {
    return give_back_changed(data, data_write_mode(), slots);
  }
  return give_back_modified(data, data_write_mode());
}

}  // namespace

FmResultCode remove_record(RecordAddress address, bool keep_slot_map) {
  bool done = false;
  if (FmResultCode code = remove_in_bytes(address, keep_slot_map, done); code != kFmOk || done) return code;
  IndexedFileState& state = file_state();
  vxkf::IndexedFileHeader& header = state.header;
  vxkf::DataBlock& block = scratch_block();
  bool is_data = false;
  if (FmResultCode code = load_data(address.block, block, is_data); code != kFmOk) return code;
  size_t at = slot_position(block, address.slot);
  if (!is_data || at == block.entries.size() || block.entries[at].slot != address.slot) return kRecordNotInBlock;
  block.entries.erase(block.entries.begin() + static_cast<std::ptrdiff_t>(at));
  vxkf::increment(header.modification);
  --header.record_count;
  state.header_changed = true;
  if (!block.on_free_chain) {
    block.on_free_chain = true;
    block.next = header.data_free_head;
    header.data_free_head = address.block;
  }
  return store_data(address.block, block, data_write_mode());
}

FmResultCode replace_record(RecordAddress address, std::span<const uint8_t> record, std::span<const uint32_t> serials,
                            bool& done) {
  done = false;
  IndexedFileState& state = file_state();
  vxkf::IndexedFileHeader& header = state.header;
  const vxkf::DataEntry& stored = entry_to_store(record, serials);
  uint8_t* data = nullptr;
  if (FmResultCode code = read_block(address.block, data); code != kFmOk) return code;
  EntryInForm entry;
  if (!entry_in_form(data, address, true, entry) || !entry.ascending ||
      entry.end - entry.start != entry_size(stored)) {
    give_back(data);
    return kFmOk;
  }
  done = true;
  uint8_t* p = data + entry.start + 2;
  for (uint32_t serial : stored.serials) {
    put_be32(p, serial);
    p += 4;
  }
  std::memcpy(p + 2, stored.stored.data(), stored.stored.size());
  // What the removal and the store count: two changes, one record less and
  // one more.
  vxkf::increment(header.modification);
  vxkf::increment(header.modification);
  state.header_changed = true;
  put_on_chain(data, address.block);
  // As the store into a block on the chain leaves it; the entries stay
  // where they were, and so does the block's slot map.
  const uint32_t mode = chain_block_mode(address.block);
  if (BlockAttachment* slots = slots_after_replacement(data)) return give_back_changed(data, mode, slots);
  return give_back_modified(data, mode);
}

FmResultCode take_free_block(uint32_t& number) {
  IndexedFileState& state = file_state();
  vxkf::IndexedFileHeader& header = state.header;
  if (header.free_block_head == 0) {
    if (FmResultCode code = extend_file(1); code != kFmOk) return code;
  }
  uint8_t* data = nullptr;
  if (FmResultCode code = read_block(header.free_block_head, data); code != kFmOk) return code;
  uint32_t next = 0;
  FmResultCode code = vxkf::decode_free_block(std::span<const uint8_t>(data, header.block_length), next);
  give_back(data);
  if (code != kFmOk) return code;
  number = header.free_block_head;
  header.free_block_head = next;
  --header.free_block_count;
  state.header_changed = true;
  return kFmOk;
}

namespace {

// The most blocks the file already has that a change taking up to `n` free
// blocks writes over: each of those blocks (the free chain may hand out
// blocks below the file's end), the blocks it gives back, a path and a
// neighbour at every level of each key, the record's block and its
// neighbours in the data chain.
uint32_t blocks_a_change_may_replace(uint32_t n) {
  IndexedFileState& state = file_state();
  uint32_t total = 2 * n + 4;
  for (const KeyDefinition& key : state.keys) total += 2 * (state.descriptors[key.descriptor].height + 1);
  return total;
}

}  // namespace

FmResultCode reserve_free_blocks(uint32_t n) {
  if (FmResultCode code = journal_reserve_room(blocks_a_change_may_replace(n)); code != kFmOk) return code;
  uint32_t count = file_state().header.free_block_count;
  return n > count ? extend_file(n - count) : kFmOk;
}

FmResultCode extend_file(uint32_t n) {
  IndexedFileState& state = file_state();
  vxkf::IndexedFileHeader& header = state.header;
  uint64_t growth = header.growth;
  if (growth == 0) return kNoGrowth;
  uint64_t old_count = header.block_count;
  uint64_t wanted = old_count + n;
  uint64_t new_count = (wanted + growth - 1) / growth * growth;
  if (new_count > 0xFFFFFFFFull || new_count * header.block_length >= state.largest_size) return kFileAtLargestSize;
  uint32_t old_head = header.free_block_head;
  auto next_of = [&](uint64_t i) { return i + 1 < new_count ? static_cast<uint32_t>(i + 1) : old_head; };
  uint64_t written = 0;
  uint64_t i = old_count;
  // Runs of blocks go to the file with one write each. A run that fails is
  // done again block by block, which decides how much a full device keeps.
  uint32_t per_write = std::max<uint32_t>(1, 0xFFFF / header.block_length);
  // Free blocks of one length, filled once: only their links change.
  static std::vector<uint8_t> run;
  static uint32_t run_block_length = 0;
  if (run_block_length != header.block_length) {
    run.clear();
    run_block_length = header.block_length;
  }
  while (i < new_count) {
    uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(per_write, new_count - i));
    if (count < 2) break;
    if (run.size() < uint64_t{count} * header.block_length) run.resize(uint64_t{count} * header.block_length, 0xFF);
    for (uint32_t b = 0; b < count; ++b) {
      vxkf::put_free_block_head(run.data() + uint64_t{b} * header.block_length, next_of(i + b));
    }
    if (write_new_blocks(static_cast<uint32_t>(i), count, run.data()) != kFmOk) break;
    i += count;
    written += count;
  }
  // One at a time as new blocks too: a block whose write failed leaves the
  // pool with it, where a changed block beyond the blocks counted would
  // fail every later flush (the CLOSE's among them) for good.
  auto write_free_block = [&](uint64_t number, uint32_t next) {
    vxkf::Block free_block = vxkf::encode_free_block(next, header.block_length);
    return write_new_blocks(static_cast<uint32_t>(number), 1, free_block.data());
  };
  for (; i < new_count; ++i) {
    FmResultCode code = write_free_block(i, next_of(i));
    if (code == kFmOk) {
      ++written;
      continue;
    }
    // A full device keeps the blocks already written; link the last to the old chain.
    if ((code & 0xFF) != kNoRoomClass || written == 0) return code;
    if (FmResultCode relink = write_free_block(i - 1, old_head); relink != kFmOk) return relink;
    break;
  }
  header.free_block_head = static_cast<uint32_t>(old_count);
  header.free_block_count += static_cast<uint32_t>(written);
  header.block_count += static_cast<uint32_t>(written);
  state.header_changed = true;
  return kFmOk;
}

FmResultCode give_back_block(uint32_t number, bool was_index) {
  IndexedFileState& state = file_state();
  vxkf::IndexedFileHeader& header = state.header;
  FmResultCode code = write_bytes(number, vxkf::encode_free_block(header.free_block_head, header.block_length),
                                  was_index ? index_write_mode() : data_write_mode());
  if (code != kFmOk) return code;
  header.free_block_head = number;
  ++header.free_block_count;
  state.header_changed = true;
  return kFmOk;
}

uint32_t blocks_to_reserve(Change change, std::span<const uint8_t> changed_keys) {
  IndexedFileState& state = file_state();
  bool compressed = state.header.key_compression == 2;
  uint32_t total = 0;
  for (uint32_t k = 0; k < state.keys.size(); ++k) {
    uint32_t h = state.descriptors[state.keys[k].descriptor].height;
    switch (change) {
      case Change::kWrite:
        total += h + 1;
        break;
      case Change::kRewrite:
        if (k > 0 && k < changed_keys.size() && changed_keys[k]) total += compressed ? 2 * h + 1 : h + 1;
        break;
      case Change::kDelete:
        if (compressed) total += h;
        break;
    }
  }
  switch (change) {
    case Change::kWrite:
      return compressed ? 2 * (1 + total) : 1 + total;
    case Change::kRewrite:
      return compressed ? 1 + total : 2 * (1 + total);
    case Change::kDelete:
      return total;
  }
  return total;
}

}  // namespace filekeeper::indexed
