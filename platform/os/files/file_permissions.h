// Whether this process may use a file as a program needs to: the checks of
// the file's permission bits (and access lists) for the real user.
#pragma once

#include <string>

namespace platform::os {

// True when the file `path` names may be both read and written.
bool may_read_and_write(const std::string& path);

// True when files may be made in (and removed from) the folder `path`.
bool may_make_files_in(const std::string& path);

// True when the mode of the file `path` names lets no one write it (the
// read-only attribute of other systems): the superuser, whom access()
// never refuses, may not replace it either.
bool read_only_file(const std::string& path);

}  // namespace platform::os
