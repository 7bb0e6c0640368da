#include "forms/platform/kernel_objects.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>

#include "forms/platform/call_error.h"
#include "platform/os/settings/settings.h"

namespace printplatform {
namespace {

constexpr uint32_t kInvalidHandle = 6;
constexpr uint32_t kInvalidParameter = 87;
constexpr uint32_t kTooManyPosts = 298;
constexpr uint32_t kWaitTimeout = 258;

struct Semaphore {
  int descriptor = -1;  // the lock file of a named semaphore
  bool held = false;    // this handle holds the lock file
  int32_t count = 0;
  int32_t maximum = 0;
  std::mutex mutex;
  std::condition_variable changed;
};

std::mutex& handles_mutex() {
  static std::mutex mutex;
  return mutex;
}
std::set<Semaphore*>& live() {
  static std::set<Semaphore*> handles;
  return handles;
}

Semaphore* known(KernelHandle handle) {
  std::lock_guard<std::mutex> hold(handles_mutex());
  auto* semaphore = static_cast<Semaphore*>(handle);
  if (live().count(semaphore) == 0) {
    set_call_error(kInvalidHandle);
    return nullptr;
  }
  return semaphore;
}

std::string semaphore_file(std::string_view name, std::string& folder) {
  folder = platform::os::setting("NAMED_OBJECTS").value_or("/tmp/cobrt-named-" + std::to_string(getuid()));
  std::string file(name);
  for (char& c : file) {
    if (c == '/' || c == '\\') c = '_';
  }
  return folder + "/semaphore." + file;
}

uint32_t wait_named(Semaphore& semaphore, uint32_t milliseconds) {
  const int how = milliseconds == kInfinite ? LOCK_EX : LOCK_EX | LOCK_NB;
  while (flock(semaphore.descriptor, how) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) return kWaitTimeout;
    set_call_error_from_system();
    return kWaitFailed;
  }
  semaphore.held = true;
  return kWaitObject0;
}

}  // namespace

KernelHandle create_semaphore(int32_t initial, int32_t maximum, const char* name) {
  if (maximum <= 0 || initial < 0 || initial > maximum) {
    set_call_error(kInvalidParameter);
    return nullptr;
  }
  auto* semaphore = new Semaphore;
  semaphore->count = initial;
  semaphore->maximum = maximum;
  if (name != nullptr && *name != '\0') {
    // Named semaphores are shared through a lock file: one holder at a time.
    std::string folder;
    const std::string file = semaphore_file(name, folder);
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
      set_call_error_from_system();
      delete semaphore;
      return nullptr;
    }
    semaphore->descriptor = open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (semaphore->descriptor < 0) {
      set_call_error_from_system();
      delete semaphore;
      return nullptr;
    }
  }
  std::lock_guard<std::mutex> hold(handles_mutex());
  live().insert(semaphore);
  return semaphore;
}

uint32_t wait_for_object(KernelHandle handle, uint32_t milliseconds) {
  Semaphore* semaphore = known(handle);
  if (semaphore == nullptr) return kWaitFailed;
  if (semaphore->descriptor >= 0) return wait_named(*semaphore, milliseconds);
  std::unique_lock<std::mutex> hold(semaphore->mutex);
  auto available = [semaphore] { return semaphore->count > 0; };
  if (milliseconds == kInfinite) {
    semaphore->changed.wait(hold, available);
  } else if (!semaphore->changed.wait_for(hold, std::chrono::milliseconds(milliseconds), available)) {
    return kWaitTimeout;
  }
  --semaphore->count;
  return kWaitObject0;
}

bool release_semaphore(KernelHandle handle, int32_t count, int32_t* previous) {
  Semaphore* semaphore = known(handle);
  if (semaphore == nullptr) return false;
  if (semaphore->descriptor >= 0) {
    if (!semaphore->held || count != 1) {
      set_call_error(kTooManyPosts);
      return false;
    }
    flock(semaphore->descriptor, LOCK_UN);
    semaphore->held = false;
    if (previous != nullptr) *previous = 0;
    return true;
  }
  std::lock_guard<std::mutex> hold(semaphore->mutex);
  if (count <= 0 || semaphore->count + count > semaphore->maximum) {
    set_call_error(kTooManyPosts);
    return false;
  }
  if (previous != nullptr) *previous = semaphore->count;
  semaphore->count += count;
  semaphore->changed.notify_all();
  return true;
}

bool close_kernel_handle(KernelHandle handle) {
  std::lock_guard<std::mutex> hold(handles_mutex());
  auto* semaphore = static_cast<Semaphore*>(handle);
  if (live().erase(semaphore) == 0) {
    set_call_error(kInvalidHandle);
    return false;
  }
  if (semaphore->descriptor >= 0) close(semaphore->descriptor);  // frees a lock still held
  delete semaphore;
  return true;
}

}  // namespace printplatform
