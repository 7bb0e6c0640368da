// The name of one entry of a process's procfs folder ("/proc/<id>/<leaf>").
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::os {

// Writes the name into `name` (cut to `size` bytes, always terminated).
void procfs_path(char* name, std::size_t size, uint32_t process_id, const char* leaf);

}  // namespace platform::os
