// The process-wide mutex through which callers serialize every exchange with
// the file manager.
#include "files/manager/filekeeper.h"
#include "files/manager/library/library_state.h"
#include "platform/os/errors/system_error.h"

namespace {

constexpr uint32_t kWaitAbandoned = 0x80;
constexpr uint32_t kWaitTimeout = 0x102;
constexpr uint32_t kInvalidHandle = 6;

}  // namespace

bool LockMuObject(int32_t timeout_ms, uint32_t* error) {
  uint32_t code = 0;
  platform::os::Mutex* mutex = filekeeper::process_mutex();
  if (mutex == nullptr) {
    code = kInvalidHandle;
  } else {
    switch (mutex->wait(timeout_ms < 0 ? platform::os::kWaitForever : timeout_ms)) {
      case platform::os::WaitResult::kAcquired: break;
      case platform::os::WaitResult::kAbandoned: code = kWaitAbandoned; break;
      case platform::os::WaitResult::kTimedOut: code = kWaitTimeout; break;
      case platform::os::WaitResult::kFailed: code = platform::os::last_error(); break;
    }
  }
  if (error != nullptr) *error = code;
  return code == 0;
}

bool UnlockMuObject(uint32_t* error) {
  platform::os::Mutex* mutex = filekeeper::process_mutex();
  uint32_t code = 0;
  if (mutex == nullptr) code = kInvalidHandle;
  else if (!mutex->release()) code = platform::os::last_error();
  if (error != nullptr) *error = code;
  return code == 0;
}
