// Texts of the trace callback: printf formats written here in UTF-8 and
// handed to the callback in the ANSI code page, as the callers' logs expect.
#pragma once

#include <string>

namespace netfetch {

// The format (UTF-8) turned into the ANSI code page, then filled in. A
// format the code page cannot hold is filled in as it is.
std::string trace_text(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace netfetch
