// Read-only views of a file's bytes that share the pages of the system's
// file cache: what any process writes to the file is seen in the view at
// once, as a read call would see it, but reading costs no system call.
//
// A view may reach beyond the end of the file (it is reserved larger, so
// that the file can grow into it); only bytes the caller knows to lie inside
// the file may be read. A file that another program shortened below those
// bytes would fault the reader: `copy_from_file_view` catches that fault and
// answers false, and the caller falls back to reading the file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/os/file.h"

namespace platform::os {

struct FileView {
  const uint8_t* base;
  uint64_t length;  // bytes reserved, not the file's size
};

// Maps `length` bytes of an open file from its start; an empty view when
// the system refuses.
FileView map_file_view(FileHandle handle, uint64_t length);
void unmap_file_view(FileView& view);

// Copies `count` bytes at `offset` of the view; false (nothing useful in
// `target`) when the pages are no longer backed by the file.
bool copy_from_file_view(const FileView& view, uint64_t offset, void* target, size_t count);

// Called by the fault handler: leaves a guarded copy that faulted with a
// bus error (the copy then answers false). Returns only when no copy was
// guarded on this thread.
void leave_faulted_view_copy(int signal);

}  // namespace platform::os
