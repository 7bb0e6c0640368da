// The update protocol: while an OPEN may change the file it is counted in the
// header's held-in-update count, so that a process that ends without CLOSE
// leaves a mark the next exclusive OPEN reports. Under the policies that
// commit every change the count is taken for each change instead, and the
// header carries the inconsistent mark on disk while the change runs.
//
// A change of a file shared between processes ends with the header and every
// changed block on disk before the header lock goes, so that the next
// process to take a lock reads a whole state. A file held by one process
// keeps its changes in the pool, but not for long: the first change to end
// once the checkpoint interval (SetCheckpointInterval) has passed since the
// file was last whole makes it whole again, so a killed process loses at
// most the changes of one interval. The journal covers the checkpoint
// itself: a kill in the middle of it gives back the file of the checkpoint
// before.
//
// Every counted OPEN also holds a shared lock on the update-holder byte,
// which the system lets go when the process ends: a count nobody holds that
// byte for was left by processes that no longer exist (see
// forget_dead_holders).
#include <cerrno>
#include <chrono>
#include <vector>

#include "files/manager/pool/buffer_pool.h"
#include "files/manager/indexed/operations/indexed_operations.h"
#include "files/manager/os/byte_range_locks.h"
#include "files/manager/requests/clients.h"
#include "files/manager/requests/shared_files.h"
#include "platform/os/files/file.h"
#include "platform/os/files/file_lock.h"
#include "platform/os/errors/windows_error.h"

namespace filekeeper::indexed {
namespace {

constexpr uint32_t kPolicyIndexAtOnce = 0x2;  // write index blocks (and the header) at once
constexpr uint32_t kPolicyFlushEach = 0x4;  // commit the blocks after every change
constexpr uint32_t kPolicyCountEach = 0x8;  // count in the header for each change
constexpr uint32_t kPolicyAllAtOnce = 0x7;

bool count_each_change() {
  uint32_t policy = write_policy();
  return (policy & kPolicyCountEach) || (policy & kPolicyAllAtOnce) == kPolicyAllAtOnce;
}

bool may_change() { return (current_file().open->flags & (kOpenWrite | kOpenRewrite | kOpenDelete)) != 0; }

FmResultCode write_and_flush() {
  FmResultCode code = write_header();
  return code == kFmOk ? flush_blocks(kFlushWrite) : code;
}

using Clock = std::chrono::steady_clock;

// The header and every changed block are on disk: the file is whole.
FmResultCode write_whole() {
  FmResultCode code = write_and_flush();
  if (code == kFmOk) journal_commit();
  file_state().last_whole = Clock::now();
  return code;
}

// Whether the change that ends makes a file held by one process whole on
// disk: the interval has passed since it last was. The interval counts
// from the decision, so checkpoints follow one another at the interval
// however long each takes. The precise clock decides: the kernel's coarse
// clock can lag it by more than a timer tick (two and more in a virtual
// machine), which would put checkpoints off past the interval.
bool checkpoint_due() {
  IndexedFileState& state = file_state();
  Clock::time_point now = Clock::now();
  if (now - state.last_whole < std::chrono::milliseconds(process_settings().checkpoint_ms)) return false;
  state.last_whole = now;
  return true;
}

platform::os::FileHandle handle() { return static_cast<platform::os::FileHandle>(current_file().file->os.handle); }

// A write that found the device full, the change journal's among them.
bool no_room(FmResultCode code) { return (code & 0xFF) == kNoRoomClass; }

// The header's blocks as they are in the file.
bool header_bytes_on_disk(std::vector<uint8_t>& bytes) {
  const IndexedFileState& state = file_state();
  uint32_t blocks = vxkf::header_block_count(static_cast<uint32_t>(state.descriptors.size()), state.header.block_length);
  bytes.resize(size_t{blocks} * state.header.block_length);
  return platform::os::file_read_at(handle(), 0, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

FmResultCode hold_update() {
  if (platform::os::lock_range(handle(), kUpdateHolderLock, 1, false) == platform::os::LockResult::kGranted) {
    return kFmOk;
  }
  return system_error_code(platform::os::windows_error_from_errno(errno));
}

void release_update_hold() { platform::os::unlock_range(handle(), kUpdateHolderLock, 1); }

// Counts the current OPEN in the header's held-in-update count.
FmResultCode count_open() {
  if (FmResultCode code = hold_update(); code != kFmOk) return code;
  ++file_state().header.update_opens;
  operations().counted = true;
  return kFmOk;
}

void uncount_open() {
  vxkf::IndexedFileHeader& header = file_state().header;
  if (header.update_opens > 0) --header.update_opens;
  operations().counted = false;
  release_update_hold();
}

}  // namespace

FmResultCode begin_update() {
  OpenOperations& ops = operations();
  if (ops.counted) return kFmOk;
  IndexedFileState& state = file_state();
  vxkf::IndexedFileHeader& header = state.header;
  FmResultCode code = kFmOk;
  if (count_each_change()) {
    // On disk the file is inconsistent until the change ends.
    header.flags |= vxkf::kFlagInconsistent;
    code = write_and_flush();
    header.flags &= ~vxkf::kFlagInconsistent;
    state.header_changed = true;
  } else {
    code = write_header();
  }
  if (FmResultCode counting = count_open(); code == kFmOk) code = counting;
  if (code == kFmOk && !shared_between_processes()) code = flush_blocks(kFlushWrite);
  return code;
}

FmResultCode finish_update(FmResultCode result, std::optional<uint32_t> update_lock) {
  IndexedFileState& state = file_state();
  OpenOperations& ops = operations();
  auto keep = [&](FmResultCode code) {
    if (result != kFmOk || code == kFmOk) return;
    result = code;
    state.header.flags |= vxkf::kFlagInconsistent;
    state.header_changed = true;
  };
  keep(write_held_block());
  if (ops.counted && count_each_change()) {
    uncount_open();
    state.header_changed = true;
  }
  uint32_t policy = write_policy();
  bool commit_now = shared_between_processes() || (policy & (kPolicyFlushEach | kPolicyCountEach)) || checkpoint_due();
  // A file no other process reads keeps its changed header in memory, where
  // every OPEN of the process reads it, until CLOSE or the next change that
  // must reach the disk: encoding it after every change would only fill a
  // buffer nobody reads.
  bool header_now = commit_now || (policy & kPolicyIndexAtOnce) || result != kFmOk;
  if (state.header_changed && header_now) keep(write_header());
  if (commit_now) {
    uint32_t commit = (policy & (kPolicyFlushEach | kPolicyCountEach)) ? kFlushCommit : 0;
    FmResultCode flushed = flush_blocks(kFlushWrite | commit);
    keep(flushed);
    // A failure marked the header after it was written: write it again.
    FmResultCode rewritten = state.header_changed ? write_and_flush() : kFmOk;
    keep(rewritten);
    // Whole on disk: the change's journal goes. After a failed write it
    // stays, and the next process to take the file puts the old bytes back.
    // No other process opens a file held by this one: its side file stays
    // for the next interval's journal.
    if (flushed == kFmOk && rewritten == kFmOk) journal_commit(!shared_between_processes());
  }
  release_update_lock(update_lock);
  if (result == kFmOk) release_remembered_lock();
  ops.lock_taken = false;
  ops.current_valid = false;
  release_header_lock();
  return result;
}

FmResultCode count_open_at_open() {
  OpenOperations& ops = operations();
  if (!may_change() || ops.updates_refused || count_each_change()) return kFmOk;
  if (FmResultCode code = count_open(); code != kFmOk) return code;
  return write_whole();
}

FmResultCode uncount_open_at_close() {
  OpenOperations& ops = operations();
  if (!ops.counted) return kFmOk;
  FmResultCode code = take_header_lock();
  if (code == kFmOk) code = refresh_header();
  uncount_open();
  if (code == kFmOk) code = write_whole();
  release_header_lock();
  return code;
}

FmResultCode forget_dead_holders(bool& dead) {
  dead = false;
  vxkf::IndexedFileHeader& header = file_state().header;
  if (header.update_opens == 0 || !(platform::os::file_access(handle()) & platform::os::kAccessWrite)) return kFmOk;
  // Taken exclusively only when no process holds the byte; this process
  // holds none yet (the file is not open in it).
  if (platform::os::lock_range(handle(), kUpdateHolderLock, 1, true) != platform::os::LockResult::kGranted) {
    return kFmOk;
  }
  platform::os::unlock_range(handle(), kUpdateHolderLock, 1);
  dead = true;
  uint16_t counted = header.update_opens;
  std::vector<uint8_t> on_disk;
  bool read = header_bytes_on_disk(on_disk);
  header.update_opens = 0;
  FmResultCode code = write_whole();
  if (code == kFmOk || !no_room(code)) return code;
  // The device has no room for the change journal the reset goes through.
  // When nothing was written over, the file stays as it is, with the dead
  // count, which an OPEN with room sets back; this OPEN goes on knowing its
  // holders are gone. The header blocks the failed write left changed in
  // the pool go, and so does the side file (this process holds the header
  // lock, and the file is whole).
  std::vector<uint8_t> after;
  if (!read || !header_bytes_on_disk(after) || after != on_disk) return code;
  drop_all_blocks();
  journal_commit();
  header.update_opens = counted;
  file_state().header_changed = false;
  return kFmOk;
}

}  // namespace filekeeper::indexed
