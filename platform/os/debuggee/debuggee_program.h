// The program file and the current directory of a process under debug,
// from its procfs exe and cwd links.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::os {

// The full path of the process's program into `path` (`size` bytes with
// its terminator, a longer one cut short); false when procfs has none.
bool debuggee_program_path(uint32_t process_id, char* path, std::size_t size);
// Its current directory the same way (what its relative file names are
// relative to).
bool debuggee_current_directory(uint32_t process_id, char* path, std::size_t size);

}  // namespace platform::os
