// Scratch files that only this process can reach: made new with owner-only
// access, never through a symbolic link, and read and written at positions
// with partial transfers retried. Used for work files that are unlinked as
// soon as they exist, so that nothing is left behind even after a kill.
//
// Errors: the functions fail with the system error (errno) in last_error().
// Fault points (COBPLAT_FAULT, tests only) take an errno number after "=":
// "private_file_create=2", "private_file_write=28", "private_file_read=5".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/os/files/file.h"

namespace platform::os {

// Creates `path`, which must not exist yet (not even as a dangling link),
// for reading and writing by the owner only. kInvalidFile on failure
// (EEXIST when the name is taken).
FileHandle private_file_create(const std::string& path);

// Creates a new file named `prefix` and twelve random letters and digits
// (a name no one can guess in advance, so no one can plant a link or file
// under it), as private_file_create does; `name` receives the name.
// kInvalidFile on failure.
FileHandle private_file_create_unique(const std::string& prefix, std::string& name);

// Writes all `count` bytes at `offset`. A partial transfer is continued; a
// write that makes no progress fails with EIO.
bool private_file_write_at(FileHandle handle, uint64_t offset, const void* buffer, size_t count);

// Reads up to `count` bytes at `offset`, continuing partial transfers until
// the end of the file; `done` receives how many bytes arrived.
bool private_file_read_at(FileHandle handle, uint64_t offset, void* buffer, size_t count, size_t* done);

bool private_file_close(FileHandle handle);

}  // namespace platform::os
