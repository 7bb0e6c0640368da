// A folder of this user's own under a fixed name in a folder every user can
// write (the named objects' and pipes' folders in /tmp): another user who
// made it first (or put a link under its name) would see, replace or serve
// what this user's programs keep there, so one already there is used only
// when it is a folder, not a link, that this user owns and nobody else may
// change.
#pragma once

#include <string>

namespace platform::os {

// Whether `path` is such a folder; with `make`, one that is missing is made
// (mode 0700). False with errno: EACCES for a folder that is another's, a
// link or open to others' changes, else the system's error (ENOENT for a
// missing one without `make`).
bool private_folder(const std::string& path, bool make);

}  // namespace platform::os
