// Questions asked of the file system about a name without keeping anything
// open: whether this process may read a file or list and enter a folder,
// and what a name is when a symbolic link is not followed. Programs that
// check their input before they start (the print preview) ask these.
#pragma once

#include <optional>
#include <string>

#include "platform/os/files/file.h"

namespace platform::os {

// True when the file opens for reading (it is opened and closed at once).
bool opens_for_reading(const std::string& path);

// True when the folder may be listed and entered (read and search access).
bool folder_listable(const std::string& folder);

// What `path` itself is: a symbolic link is not followed and answers
// kOther, as do sockets and pipes; a character device answers
// kCharacterDevice. Nothing when the name does not exist (last_error() set).
std::optional<FileKind> kind_without_links(const std::string& path);

}  // namespace platform::os
