// Reports of misuse and damage inside the file manager, written to the event
// log under the file system's source.
#pragma once

#include <string_view>

namespace filekeeper {

inline constexpr std::string_view kEventSource = "Yj QRVAN97";
inline constexpr std::string_view kEventTitle = "COBOL File System Error Message";
inline constexpr std::size_t kErrorTextLimit = 100;

// Writes one error event whose data is `text`, cut to its first 100
// characters. Only an NT-family system has the event log; elsewhere, and when
// the source cannot be registered, the report is dropped.
void report_error_text(std::string_view text);

}  // namespace filekeeper
