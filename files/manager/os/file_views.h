// Reads (and, where the file was opened for writing, writes) of disk files
// served from a view of the file that shares the system's file cache. A
// block that misses the buffer pool is copied from the view instead of read
// with a system call; what other processes
// (and this one) wrote is in the view as soon as the write returns, so the
// shared-file rules see the same bytes either way.
//
// Only bytes proven to lie inside the file are taken from the view: up to
// the size found when the view was made, or the end of any later read that
// the system answered in full. Anything else, and files whose system calls
// are logged, is read as before.
#pragma once

#include <cstdint>

#include "platform/os/files/file_mapping.h"

namespace filekeeper {

struct OsFile;

// Copies `count` bytes at `offset` from the file's view; false when the view
// cannot answer (none yet, bytes beyond what it knows, or the file was
// shortened under it: the view is then dropped).
bool read_from_view(OsFile& file, uint64_t offset, void* buffer, uint32_t count);
// Runs `read` on the `count` bytes at `offset` in place in the file's view
// (platform::os::read_in_file_view says what `read` may do); false, with
// the same cases as read_from_view, when the view cannot answer.
bool read_in_view(OsFile& file, uint64_t offset, uint32_t count, platform::os::ViewBytesReader read, void* context);
template <typename Read>
bool read_in_view(OsFile& file, uint64_t offset, uint32_t count, Read& read) {
  return read_in_view(file, offset, count, platform::os::run_view_reader<Read>, &read);
}
// Copies `count` bytes into the file's view at `offset`, into the pages a
// positioned write would fill; false when the view cannot take them (none,
// not writable, bytes beyond what it knows to be in the file, calls that
// are logged or a write fault injected, or a file shortened under it: the
// view is then dropped), and the caller writes them with a call. A copy
// the process's end cuts short may leave part of the bytes written.
bool write_to_view(OsFile& file, uint64_t offset, const void* buffer, uint32_t count);
// After a read the system answered in full: the file holds at least `end`
// bytes. Makes or widens the view so that later reads up to there use it.
void note_file_extent(OsFile& file, uint64_t end);
// After a write the system took in full: the file holds at least `end`
// bytes. Widens an existing view up to there when it reaches that far
// (makes no view).
void note_written_extent(OsFile& file, uint64_t end);
// Makes the view of a file that has none yet, over the bytes the file
// holds now (nothing for files that cannot have one).
void make_view(OsFile& file);
void drop_view(OsFile& file);

}  // namespace filekeeper
