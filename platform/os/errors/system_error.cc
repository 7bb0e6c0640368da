/*
 * Reads and writes errno itself, so a later failing system call may replace the code.
 */
#include "platform/os/errors/system_error.h"

#include <cerrno>

namespace platform::os {

uint32_t last_error() { return static_cast<uint32_t>(errno); }
void set_last_error(uint32_t code) { errno = static_cast<int>(code); }

}  // namespace platform::os
