// Whether this process may use a file as a program needs to: the checks of
// the file's permission bits (and access lists) for the real user.
#pragma once

#include <string>

namespace platform::os {

// True when the file `path` names may be both read and written.
bool may_read_and_write(const std::string& path);

}  // namespace platform::os
