// The small file layer the debug information reader goes through: joining
// a directory and a file name, opening existing files with fixed access and
// sharing choices, and seek and read calls whose arguments are checked, so
// that a wrong call is an internal error rather than a silent failure.
// Paths are joined with "/"; every path is built in a local string, so any
// number of threads may search at once.
#pragma once

#include <cstdint>

namespace debugengine {

using dbi_file = int32_t;
inline constexpr dbi_file kNoDbiFile = -1;
inline constexpr uint32_t kDbiSeekFailed = 0xFFFFFFFF;

// Mode 1 reading (shared for reading), 2 writing (not shared), 3 reading and
// writing (shared for reading); the file must exist and is opened
// close-on-exec. -1 when the system refuses; no file name is internal error
// 16501, another mode 16502.
dbi_file dbi_open_file(const char* directory, const char* file_name, uint16_t mode);
// Non-zero when the file was closed.
int32_t dbi_close_file(dbi_file handle);
// Method 0 from the start (a negative distance is 16521), 1 from the current
// position, 2 from the end (a positive distance is 16522); another method
// 16523. The new position from the start, or kDbiSeekFailed.
uint32_t dbi_seek_file(dbi_file handle, int32_t distance, uint16_t method);
// Bytes read (0 at the end of the file), or -1. A null buffer is 16531, a
// count of 0 16532.
int32_t dbi_read_file(dbi_file handle, void* buffer, uint32_t count);
// 1 when the joined path names an existing file or directory.
int32_t dbi_file_exists(const char* directory, const char* file_name);
// 1 when the joined path names an existing directory.
int32_t dbi_dir_exists(const char* directory, const char* file_name);

}  // namespace debugengine
