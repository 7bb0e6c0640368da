// File names as the run-time's callers write them ("C:\DIR\FILE", "..\X")
// and as this system opens them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::os {

// True for a name that does not depend on a current folder: it begins with
// a path separator ("\" or "/") or names a drive ("C:...").
bool absolute_path(std::string_view name);

// The name with every "\" made a "/".
std::string native_path(std::string_view name);

// The native form of the name, made absolute against the current folder
// when it is relative; nothing when the current folder cannot be had.
std::optional<std::string> full_path_name(std::string_view name);

// The path of the file `name` leads to: absolute, with every symbolic link
// and every "." and ".." resolved, so that every name of one file through
// links gives the same path (hard links still differ); nothing when some
// part of it does not exist or cannot be read.
std::optional<std::string> resolved_path(const std::string& name);

}  // namespace platform::os
