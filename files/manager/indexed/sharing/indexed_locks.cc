// Sharing an indexed file between processes: one writer at a time under the
// header lock (the whole file-lock area), readers under one byte each, and a
// header refresh after every lock that brings the in-memory header up to
// date and drops the cached blocks another process may have changed.
#include <algorithm>

#include "files/manager/pool/buffer_pool.h"
#include "files/manager/os/byte_range_locks.h"
#include "files/manager/requests/dispatch.h"
#include "files/manager/indexed/engine/indexed_engine.h"
#include "files/manager/requests/shared_files.h"

namespace filekeeper::indexed {
namespace {

constexpr uint32_t kHeaderLockFlags = kLockIgnoreTermination | kLockWholeFileArea | kLockWait;
constexpr uint32_t kReadLockFlags = 0x08 | kLockWait;
constexpr uint32_t kCounterOffset = 56;

FmFile& file() { return *current_file().file; }
bool locks_needed() { return (file().flags & (kFileHeldExclusively | kFileExclusiveOpen)) == 0; }

FmResultCode unlock(bool& held, uint32_t length) {
  file_state().header_current = false;
  if (!held) return kFmOk;
  held = false;
  if (!locks_needed()) return kFmOk;
  FmResultCode code = os_unlock_range(file().os, file().os.file_lock, length);
  file().os.file_lock = 0;
  return code;
}

FmResultCode lock(bool& held, uint32_t flags) {
  if (held) return kFmOk;
  if (locks_needed()) {
    if (FmResultCode code = os_lock_file(flags, file().os); code != kFmOk) return code;
  }
  held = true;
  return kFmOk;
}

// Block `number` as it is on disk now, not as cached.
bool read_fresh(uint32_t number, Block& block) {
  uint8_t* data = nullptr;
  if (read_block(number, data) != kFmOk) return false;
  drop_block(data);
  if (read_block(number, data) != kFmOk) return false;
  block.assign(data, data + file_state().header.block_length);
  give_back(data);
  return true;
}

}  // namespace

// A journal met under the header lock was left by a process that died in
// its change (a live writer holds the lock for the whole change): the old
// bytes go back before anything is read. At the first OPEN in the process
// (no block length yet) the OPEN itself decides what to do with a journal.
FmResultCode take_header_lock() {
  IndexedFileState& state = file_state();
  bool was_held = state.header_lock_held;
  FmResultCode code = lock(state.header_lock_held, kHeaderLockFlags);
  if (code != kFmOk || was_held || !locks_needed() || file().block_length == 0) return code;
  bool repaired = false;
  code = recover_from_journal(repaired);
  if (code != kFmOk) release_header_lock();
  return code;
}
FmResultCode release_header_lock() { return unlock(file_state().header_lock_held, kSlotArea); }
// A reader of a shared file that finds a journal takes the header lock
// once, which applies it: under the read lock alone it would read the
// dead writer's change half written.
FmResultCode take_read_lock() {
  IndexedFileState& state = file_state();
  if (!state.read_lock_held && !state.header_lock_held && locks_needed() && journal_present()) {
    FmResultCode code = take_header_lock();
    release_header_lock();
    if (code != kFmOk) return code;
  }
  return lock(state.read_lock_held, kReadLockFlags);
}
FmResultCode release_read_lock() { return unlock(file_state().read_lock_held, 1); }

FmResultCode refresh_header() {
  IndexedFileState& state = file_state();
  // A file no other process uses has its current header in memory only.
  if (state.header_current || !locks_needed()) return kFmOk;
  Block block0;
  vxkf::IndexedFileHeader disk;
  if (!read_fresh(0, block0) || vxkf::decode_header(block0, disk) != kFmOk || disk.modification < state.header.modification) {
    return kHeaderWentBack;
  }
  vxkf::IndexedFileHeader& header = state.header;
  if (disk.modification > header.modification) {
    drop_data_blocks();
    header.flags = disk.flags;
    header.block_count = disk.block_count;
    header.record_count = disk.record_count;
    header.modification = disk.modification;
    header.data_free_head = disk.data_free_head;
    header.free_block_count = disk.free_block_count;
    header.free_block_head = disk.free_block_head;
  }
  header.update_opens = disk.update_opens;
  header.flags = (header.flags & ~vxkf::kFlagInconsistent) | (disk.flags & vxkf::kFlagInconsistent);
  std::vector<vxkf::KeyDescriptorEntry> descriptors;
  if (FmResultCode code = vxkf::decode_descriptors(block0, disk, read_fresh, descriptors); code != kFmOk) return code;
  if (descriptors.size() != state.descriptors.size()) return vxkf::kBadDescriptorChain;
  for (const KeyDefinition& key : state.keys) {
    vxkf::KeyDescriptorEntry& mine = state.descriptors[key.descriptor];
    const vxkf::KeyDescriptorEntry& theirs = descriptors[key.descriptor];
    if (theirs.update < mine.update) return vxkf::kBadDescriptorChain;
    if (theirs.update > mine.update) drop_index_blocks(static_cast<uint8_t>(&key - state.keys.data()));
    mine.height = theirs.height;
    mine.root = theirs.root;
    mine.update = theirs.update;
    mine.next_serial = theirs.next_serial;
  }
  if (state.header_lock_held || state.read_lock_held) state.header_current = true;
  return kFmOk;
}

FmResultCode counter_unchanged() {
  uint8_t bytes[4] = {};
  uint16_t count = 4;
  FmResultCode code = os_read_at(file().os, kCounterOffset, bytes, count);
  if (code != kFmOk || count < 4) return kFileChanged;
  return std::equal(bytes, bytes + 4, file_state().header.modification.begin()) ? kFmOk : kFileChanged;
}

}  // namespace filekeeper::indexed
