// Byte-range locks with the semantics of the original system, on
// open-file-description locks (so threads and processes both see them).
//
// Locks belong to a handle. Unlike plain descriptor locks:
// - locking a range that overlaps one this handle already holds exclusively,
//   or locking exclusively over any range it holds, is refused as a conflict;
//   shared locks of one handle may overlap and are released one by one;
// - an unlock must name exactly a range this handle locked (else ENOLCK);
// - a range of length 0 locks nothing and always succeeds;
// - offsets are unsigned 64-bit; those at or above 2^63 are folded down by
//   2^63 because the system's offsets are signed;
// - an exclusive lock through a handle the system let us open only for
//   reading is taken as a shared one;
// - nothing waits here: callers poll, so that they can stop waiting.
// A refused lock sets errno EAGAIN (Windows error 33).
#pragma once

#include <cstdint>

#include "platform/os/files/file.h"

namespace platform::os {

enum class LockResult { kGranted, kConflict, kNotLocked, kFailed };

LockResult lock_range(FileHandle handle, uint64_t offset, uint64_t length, bool exclusive);
LockResult unlock_range(FileHandle handle, uint64_t offset, uint64_t length);
// Changes the kind of a range this handle holds, without letting go of it in
// between: kNotLocked when the handle does not hold exactly that range,
// kConflict (the old lock kept) when the new kind is refused.
LockResult relock_range(FileHandle handle, uint64_t offset, uint64_t length, bool exclusive);

// The whole file, for writers that append under one lock shared by every
// thread and process that opens the same file (an exclusive flock on the
// handle's open file description, independent of the byte-range locks
// above). The lock waits without time limit; it ends with the unlock or the
// close of the handle.
bool lock_whole_file(FileHandle handle);
void unlock_whole_file(FileHandle handle);

// Forgets the handle's own lock records; file_close calls it.
void forget_locks(FileHandle handle);

}  // namespace platform::os
