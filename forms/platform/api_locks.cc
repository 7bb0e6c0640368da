#include "forms/platform/api_locks.h"

#include <atomic>

#include "forms/platform/printplatform.h"

namespace printplatform {
namespace {

// Built at first use, which is no later than the library's attach; the
// library's own detach runs before they are destroyed.
std::recursive_mutex* locks() {
  static std::recursive_mutex all[3];
  return all;
}

std::atomic<bool> legacy_flag{false};

}  // namespace

std::recursive_mutex* api_lock(int number) {
  if (number < 0 || number > 2) return nullptr;
  return &locks()[number];
}

bool legacy_platform() { return legacy_flag.load(std::memory_order_acquire); }
void set_legacy_platform() { legacy_flag.store(true, std::memory_order_release); }

}  // namespace printplatform

PRINTPLATFORM_API void ExZqModLockThread(int32_t lock) {
  if (auto* mutex = printplatform::api_lock(lock)) mutex->lock();
}

PRINTPLATFORM_API void ExZqModUnlockThread(int32_t lock) {
  if (auto* mutex = printplatform::api_lock(lock)) mutex->unlock();
}
