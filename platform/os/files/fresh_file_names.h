// The fresh files of one-step rewrites, as names: "." + the target's name +
// "~rewrite." + the writer's process id + "." + a serial, in the target's
// folder. A writer holds a flock on its fresh file while it lives, so a
// fresh file whose process is gone and whose lock is free was left by a
// writer killed before its rename.
#pragma once

#include <string>

namespace platform::os {

// The fresh file number `serial` of this process for `file`.
std::string fresh_file_name(const std::string& file, unsigned serial);

// Removes every fresh file of `file` left by a process that is gone (a
// process of this one's id is taken as live, and a locked file as in use).
void remove_stale_fresh_files(const std::string& file);

}  // namespace platform::os
