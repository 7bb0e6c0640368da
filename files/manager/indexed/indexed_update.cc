// The update protocol: while an OPEN may change the file it is counted in the
// header's held-in-update count, so that a process that ends without CLOSE
// leaves a mark the next exclusive OPEN reports. Under the policies that
// commit every change the count is taken for each change instead, and the
// header carries the inconsistent mark on disk while the change runs.
//
// A change of a file shared between processes ends with the header and every
// changed block on disk before the header lock goes, so that the next
// process to take a lock reads a whole state.
#include "files/manager/pool/buffer_pool.h"
#include "files/manager/indexed/indexed_operations.h"
#include "files/manager/requests/shared_files.h"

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
  ++header.update_opens;
  ops.counted = true;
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
    --state.header.update_opens;
    ops.counted = false;
    state.header_changed = true;
  }
  uint32_t policy = write_policy();
  bool commit_now = shared_between_processes() || (policy & (kPolicyFlushEach | kPolicyCountEach));
  // A file no other process reads keeps its changed header in memory, where
  // every OPEN of the process reads it, until CLOSE or the next change that
  // must reach the disk: encoding it after every change would only fill a
  // buffer nobody reads.
  bool header_now = commit_now || (policy & kPolicyIndexAtOnce) || result != kFmOk;
  if (state.header_changed && header_now) keep(write_header());
  if (commit_now) {
    uint32_t commit = (policy & (kPolicyFlushEach | kPolicyCountEach)) ? kFlushCommit : 0;
    keep(flush_blocks(kFlushWrite | commit));
    // A failure marked the header after it was written: write it again.
    if (state.header_changed) keep(write_and_flush());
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
  ++file_state().header.update_opens;
  ops.counted = true;
  return write_and_flush();
}

FmResultCode uncount_open_at_close() {
  OpenOperations& ops = operations();
  if (!ops.counted) return kFmOk;
  FmResultCode code = take_header_lock();
  if (code == kFmOk) code = refresh_header();
  vxkf::IndexedFileHeader& header = file_state().header;
  if (header.update_opens > 0) --header.update_opens;
  ops.counted = false;
  if (code == kFmOk) code = write_and_flush();
  release_header_lock();
  return code;
}

}  // namespace filekeeper::indexed
