// File names as the run-time's callers write them ("C:\DIR\FILE", "..\X")
// and as this system opens them.
#pragma once

#include <string>
#include <string_view>

namespace platform::os {

// True for a name that does not depend on a current folder: it begins with
// a path separator ("\" or "/") or names a drive ("C:...").
bool absolute_path(std::string_view name);

// The name with every "\" made a "/".
std::string native_path(std::string_view name);

}  // namespace platform::os
