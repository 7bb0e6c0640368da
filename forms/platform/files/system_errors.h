// The thread's last error as the file services report it: a Windows error
// number, taken from errno where the C library failed.
#pragma once

#include <cerrno>
#include <cstdint>

#include "platform/os/errors/system_error.h"
#include "platform/os/errors/windows_error.h"

namespace printplatform::files {

inline uint32_t fail_with_errno(int error = errno) {
  const uint32_t number = platform::os::windows_error_from_errno(error);
  platform::os::set_last_error(number);
  return number;
}

inline uint32_t fail_with(uint32_t number) {
  platform::os::set_last_error(number);
  return number;
}

}  // namespace printplatform::files
