// Views of a file's bytes that share the pages of the system's file cache:
// what any process writes to the file is seen in the view at once, as a read
// call would see it, but reading costs no system call. A view of a file open
// for writing may also be written: the bytes go into the same pages a write
// call fills, seen by every process at once, without the call.
//
// A view may reach beyond the end of the file (it is reserved larger, so
// that the file can grow into it); only bytes the caller knows to lie inside
// the file may be read. A file that another program shortened below those
// bytes would fault the reader: the guarded reads below catch that fault and
// answer false, and the caller falls back to reading the file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/os/files/file.h"

namespace platform::os {

struct FileView {
  const uint8_t* base;
  uint64_t length;  // bytes reserved, not the file's size
  bool writable = false;
};

// Maps `length` bytes of an open file from its start; an empty view when
// the system refuses. With `writable`, a handle open for writing gives a
// view that copy_to_file_view may write (any other gives a read-only one).
FileView map_file_view(FileHandle handle, uint64_t length, bool writable = false);
void unmap_file_view(FileView& view);

// Copies `count` bytes at `offset` of the view; false (nothing useful in
// `target`) when the pages are no longer backed by the file.
bool copy_from_file_view(const FileView& view, uint64_t offset, void* target, size_t count);

// Runs `read` on the `count` bytes at `offset` of the view, in place; false
// when they lie outside the view or the pages are no longer backed by the
// file, in which case `read` was left wherever it faulted. A fault leaves
// `read` by a jump, so it must own nothing that needs a destructor (no
// allocation), and what it wrote before the fault is not to be trusted.
// `read` may look past `count` bytes only when it knows them to be inside
// the file too.
using ViewBytesReader = void (*)(const uint8_t* bytes, void* context);
bool read_in_file_view(const FileView& view, uint64_t offset, size_t count, ViewBytesReader read, void* context);

// The ViewBytesReader that runs the callable of type `Read` given as its
// context.
template <typename Read>
void run_view_reader(const uint8_t* bytes, void* context) {
  (*static_cast<Read*>(context))(bytes);
}

template <typename Read>
bool read_in_file_view(const FileView& view, uint64_t offset, size_t count, Read& read) {
  return read_in_file_view(view, offset, count, run_view_reader<Read>, &read);
}

// Copies `count` bytes from `source` into the view at `offset`; false when
// the view is not writable, the bytes lie outside it, or the pages are no
// longer backed by the file (a file shortened under it, or a device that
// had no room for a page): some of the bytes may then have been stored.
// Unlike a write call, a copy cut short by the process's end may leave part
// of its bytes written.
bool copy_to_file_view(const FileView& view, uint64_t offset, const void* source, size_t count);

// Called by the fault handler: leaves a guarded copy that faulted with a
// bus error (the copy then answers false). Returns only when no copy was
// guarded on this thread.
void leave_faulted_view_copy(int signal);

}  // namespace platform::os
