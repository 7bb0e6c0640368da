// The file manager log ("@ZEV_FILE_LOG"): a ring of 122-byte text lines,
// shared by every process that names it, with one entry each time a client
// session begins or ends. Line 0 is the header with the counters; entries
// take lines 1 to MaxLine and wrap.
#pragma once

#include <string_view>

namespace filekeeper {

inline constexpr unsigned kLogLineLength = 122;  // 120 characters, CR, LF
inline constexpr unsigned kDefaultMaxLines = 10000;

// True when written, or when no log is asked for; false when the setting is
// invalid or a step on the file failed.
bool write_file_manager_log_entry(std::string_view entry_name);

}  // namespace filekeeper
