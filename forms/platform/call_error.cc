/*
 * Keeps one error number per thread, 0 until first set; reading leaves it in place, and an errno
 * number is translated before it is stored.
 */
#include "forms/platform/call_error.h"

#include "platform/os/errors/system_error.h"
#include "platform/os/errors/windows_error.h"

namespace printplatform {
namespace {
thread_local uint32_t last_call_error = 0;
}

uint32_t call_error() { return last_call_error; }
void set_call_error(uint32_t code) { last_call_error = code; }
void set_call_error_from_system() {
  set_call_error(platform::os::windows_error_from_errno(static_cast<int>(platform::os::last_error())));
}

}  // namespace printplatform
