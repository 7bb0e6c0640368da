// The status accessors, and LOCK_cobfa and UNLOCK_cobfa over the file
// manager's process-wide mutex.
#include "files/drivers/cfileapi/cfa_state.h"

namespace {

constexpr uint32_t kAbandoned = 128;
constexpr uint32_t kTimedOut = 258;

}  // namespace

using namespace cfileapi;

// Puts the two status digits back together: digits 2 and 2 give 22. Reading leaves the outcome as
// it is, so several accessors can follow one call.
CFA_EXPORT int32_t cobfa_stat() { return 10 * outcome().status[1] + outcome().status[2]; }
CFA_EXPORT int32_t cobfa_stat1() { return outcome().status[1]; }
CFA_EXPORT int32_t cobfa_stat2() { return outcome().status[2]; }
CFA_EXPORT int32_t cobfa_errno() { return outcome().error; }
CFA_EXPORT int32_t cobfa_recnum() { return static_cast<int32_t>(outcome().record_number); }
CFA_EXPORT int32_t cobfa_reclen() { return static_cast<int32_t>(outcome().record_length); }

CFA_EXPORT int32_t cobfa_statx(int32_t byte_number) {
  // The cast turns -1 into 4294967295, so the one comparison refuses negative numbers as well as
  // those past the block.
  auto n = static_cast<uint32_t>(byte_number);
  return n < sizeof outcome().status ? outcome().status[n] : -1;
}

CFA_EXPORT int32_t LOCK_cobfa(const int32_t* timeout_ms, int32_t* error) {
  uint32_t code = 0;
  // A null timeout passes -1, the value CallGuard passes too.
  bool owned = LockMuObject(timeout_ms != nullptr ? *timeout_ms : -1, &code);
  if (error != nullptr) *error = static_cast<int32_t>(code);
  if (owned) return 0;
  // CallGuard counts this code as ownership, so a caller that gets 1 must unlock just as after 0.
  if (code == kAbandoned) return 1;
  return code == kTimedOut ? -2 : -1;
}

CFA_EXPORT int32_t UNLOCK_cobfa(int32_t* error) {
  uint32_t code = 0;
  bool released = UnlockMuObject(&code);
  if (error != nullptr) *error = static_cast<int32_t>(code);
  return released ? 0 : -1;
}
