/*
 * Gives the organization's code typed access to the state hung on the current file and open, and
 * holds the process's one work area. The attach functions allocate that state and must have
 * succeeded before file_state() or open_state() is used, since both dereference the pointer
 * unchecked.
 */
#include "files/manager/relative/relative_state.h"

#include "files/manager/library/cells.h"
#include "files/manager/pool/buffer_pool.h"

namespace filekeeper::relative {
namespace {

SlotWork request_work;

}  // namespace

SlotWork& work() { return request_work; }
RelativeFile& file_state() { return *static_cast<RelativeFile*>(this_file().second_area); }
RelativeOpen& open_state() { return *static_cast<RelativeOpen*>(this_open().organization_data); }

bool is_blocked() { return (this_file().flags & kFileRecordNumbered) != 0; }
bool is_unshared() { return (this_file().flags & (kFileHeldExclusively | kFileExclusiveOpen)) != 0; }

void release_every_lock() {
  FmFile& file = this_file();
  FmOpen& open = this_open();
  // Returning here also leaves the lock flags and single_in_use untouched.
  if (open.lock_count == 0 || (!(file.os.state & kOsOpen) && file.deferred_error != kFmOk)) return;
  open.flags &= ~(kOpenSingleLock | kOpenCurrentLock);
  open.single_in_use = false;
  release_all_record_locks(true);
}

FmResultCode attach_file_state() { return make_cell_object<RelativeFile>(this_file().second_area, kOwnerSharedFile); }
FmResultCode attach_open_state() { return make_cell_object<RelativeOpen>(this_open().organization_data, kOwnerOpen); }

}  // namespace filekeeper::relative
