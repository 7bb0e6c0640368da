// A relative file that ends inside a slot, cut back to its whole slots.
//
// A process killed while it appended leaves such a file: an unshared file's
// blocks go out whole as appends fill them, its slots straddle the blocks,
// so the last block written may end in the middle of a slot whose rest was
// still in the dead process's pool; a shared file's slot is one write call,
// which a kill may still cut between two pages. No whole record was ever in
// those bytes, and every slot before them is whole.
//
// The first OPEN of the file in a process cuts them off, as it puts back a
// dead writer's journal of an indexed file: only when no live process may
// be writing that slot. A live writer holds the slot's record lock from
// before its bytes go out until its write has ended, so the lock granted
// here (or an OPEN that keeps every other process out) means the bytes are
// a dead writer's. Otherwise, or where the cut fails, they stay: the count
// takes whole slots only and the next record written there covers them.
#include "files/manager/os/byte_range_locks.h"
#include "files/manager/os/file_views.h"
#include "files/manager/relative/slot_access.h"
#include "platform/os/files/file.h"
#include "platform/os/files/file_lock.h"

namespace filekeeper::relative {
namespace {

namespace os = platform::os;

// Cuts the file to `whole` bytes if it still ends inside the slot there.
void cut_to(FmFile& file, uint64_t whole, uint64_t& size) {
  auto status = os::file_status(file.os.handle);
  if (!status) return;
  size = status->size;
  if (size <= whole || size - whole >= file_state().slot_size) return;
  drop_view(file.os);
  if (os::file_truncate(file.os.handle, whole)) size = whole;
}

}  // namespace

void cut_partial_slot(uint64_t& size) {
  FmFile& file = this_file();
  uint32_t slot_size = file_state().slot_size;
  uint64_t whole = size - size % slot_size;
  if (whole == size) return;
  if (is_unshared()) {
    cut_to(file, whole, size);
    return;
  }
  if (whole + slot_size - 1 >= file.os.lockable_limit) return;
  uint64_t lock = record_lock_position(whole, slot_size);
  if (os::lock_range(file.os.handle, lock, slot_size, true) != os::LockResult::kGranted) return;
  cut_to(file, whole, size);
  os::unlock_range(file.os.handle, lock, slot_size);
}

}  // namespace filekeeper::relative
