/*
 * Hands out opaque handles for semaphores, files and objects made elsewhere, and looks each handle
 * up in one process-wide set of live objects before using it. Creating functions build an object
 * and register it; operations find it, check its kind by dynamic cast and then act; closing
 * removes it from the set and deletes it. A semaphore works either by a counter and condition
 * variable within the process or by flock on a file that processes share, and its descriptor
 * decides which. Failures other than a timeout are recorded as the call error.
 */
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
#include "forms/platform/error_numbers.h"
#include "platform/os/files/file.h"
#include "platform/os/threads/named_mutex.h"

namespace printplatform {
namespace {

// A descriptor of 0 or more selects the lock file and `held`; at -1 the count is used, guarded by
// `mutex`.
struct Semaphore final : KernelObject {
  int descriptor = -1;  // the lock file of a named semaphore
  bool held = false;    // this handle holds the lock file
  int32_t count = 0;
  int32_t maximum = 0;
  std::mutex mutex;
  std::condition_variable changed;
};

// Guards the set in live(). As function statics, both are constructed on first use, so a static
// initialiser elsewhere may already create handles.
std::mutex& handles_mutex() {
  static std::mutex mutex;
  return mutex;
}
struct FileObject final : KernelObject {
  platform::os::FileHandle file = platform::os::kInvalidFile;
  ~FileObject() override { platform::os::file_close(file); }
};

std::set<KernelObject*>& live() {
  static std::set<KernelObject*> handles;
  return handles;
}

// The handle is the KernelObject address itself, which is why lookups can cast it straight back.
// The object must come from new, because close_kernel_handle deletes it.
KernelHandle keep(KernelObject* object) {
  std::lock_guard<std::mutex> hold(handles_mutex());
  live().insert(object);
  return object;
}

// The object of that kind behind a handle, or null with error 6.
template <typename Kind>
Kind* known(KernelHandle handle) {
  std::lock_guard<std::mutex> hold(handles_mutex());
  auto* object = static_cast<KernelObject*>(handle);
  // The address is looked up before dynamic_cast reads the object, so a stale or foreign handle is
  // refused without being dereferenced.
  Kind* kind = live().count(object) != 0 ? dynamic_cast<Kind*>(object) : nullptr;
  if (kind == nullptr) set_call_error(kErrorInvalidHandle);
  return kind;
}

uint32_t wait_named(Semaphore& semaphore, uint32_t milliseconds) {
  const int how = milliseconds == kInfinite ? LOCK_EX : LOCK_EX | LOCK_NB;
  while (flock(semaphore.descriptor, how) != 0) {
    // A signal can interrupt a blocking flock; that is no failure, so the lock is requested again.
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) return kErrorWaitTimeout;
    set_call_error_from_system();
    return kWaitFailed;
  }
  semaphore.held = true;
  return kWaitObject0;
}

}  // namespace

// The answer for kinds that do not override wait; FileObject is one, so waiting on a file handle
// fails here.
uint32_t KernelObject::wait(uint32_t) {
  set_call_error(kErrorInvalidHandle);
  return kWaitFailed;
}

void set_kernel_handle_error() { set_call_error(kErrorInvalidHandle); }

KernelHandle keep_kernel_object(KernelObject* object) { return keep(object); }

KernelObject* known_kernel_object(KernelHandle handle) {
  std::lock_guard<std::mutex> hold(handles_mutex());
  auto* object = static_cast<KernelObject*>(handle);
  if (live().count(object) != 0) return object;
  set_call_error(kErrorInvalidHandle);
  return nullptr;
}

int32_t file_of(KernelHandle handle) {
  FileObject* object = known<FileObject>(handle);
  return object == nullptr ? platform::os::kInvalidFile : object->file;
}

KernelHandle create_semaphore(int32_t initial, int32_t maximum, const char* name) {
  if (maximum <= 0 || initial < 0 || initial > maximum) {
    set_call_error(kErrorInvalidParameter);
    return nullptr;
  }
  auto* semaphore = new Semaphore;
  semaphore->count = initial;
  semaphore->maximum = maximum;
  if (name != nullptr && *name != '\0') {
    // Named semaphores are shared through a lock file: one holder at a time.
    std::optional<std::string> file = platform::os::named_object_file("semaphore", name);
    if (!file) {
      set_call_error_from_system();
      delete semaphore;
      return nullptr;
    }
    // flock needs no write access, so read-only is enough. Each call opens the file anew, so two
    // handles of one name exclude each other even within a process. O_CLOEXEC keeps a program
    // started by exec from inheriting the lock, and O_NOFOLLOW refuses a symbolic link in the
    // file's place.
    semaphore->descriptor = open(file->c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (semaphore->descriptor < 0) {
      set_call_error_from_system();
      delete semaphore;
      return nullptr;
    }
  }
  return keep(semaphore);
}

uint32_t wait_for_object(KernelHandle handle, uint32_t milliseconds) {
  KernelObject* object = known_kernel_object(handle);
  if (object == nullptr) return kWaitFailed;
  auto* semaphore = dynamic_cast<Semaphore*>(object);
  if (semaphore == nullptr) return object->wait(milliseconds);
  if (semaphore->descriptor >= 0) return wait_named(*semaphore, milliseconds);
  std::unique_lock<std::mutex> hold(semaphore->mutex);
  auto available = [semaphore] { return semaphore->count > 0; };
  if (milliseconds == kInfinite) {
    // The predicate is checked again after every wake-up, so a spurious one, or a count already
    // taken by another waiter, does not end the wait.
    semaphore->changed.wait(hold, available);
  } else if (!semaphore->changed.wait_for(hold, std::chrono::milliseconds(milliseconds), available)) {
    return kErrorWaitTimeout;
  }
  --semaphore->count;
  return kWaitObject0;
}

bool release_semaphore(KernelHandle handle, int32_t count, int32_t* previous) {
  Semaphore* semaphore = known<Semaphore>(handle);
  if (semaphore == nullptr) return false;
  if (semaphore->descriptor >= 0) {
    // A lock file has a single holder, so only the handle that holds it can release, and only by
    // 1. The previous count is then reported as 0.
    if (!semaphore->held || count != 1) {
      set_call_error(kErrorTooManyPosts);
      return false;
    }
    flock(semaphore->descriptor, LOCK_UN);
    semaphore->held = false;
    if (previous != nullptr) *previous = 0;
    return true;
  }
  std::lock_guard<std::mutex> hold(semaphore->mutex);
  // A release that would pass the maximum changes nothing: with count 2 and maximum 3, releasing 2
  // would make 4 and is refused.
  if (count <= 0 || semaphore->count + count > semaphore->maximum) {
    set_call_error(kErrorTooManyPosts);
    return false;
  }
  if (previous != nullptr) *previous = semaphore->count;
  semaphore->count += count;
  // One release may add several counts, so all waiters wake and those that find none left sleep
  // again.
  semaphore->changed.notify_all();
  return true;
}

bool close_kernel_handle(KernelHandle handle) {
  std::lock_guard<std::mutex> hold(handles_mutex());
  auto* object = static_cast<KernelObject*>(handle);
  // Erasing first makes a second close of the same handle fail instead of deleting twice.
  if (live().erase(object) == 0) {
    set_call_error(kErrorInvalidHandle);
    return false;
  }
  delete object;  // a semaphore's lock file closes, freeing a lock still held
  return true;
}

KernelHandle open_file(const char* name, uint32_t access, uint32_t share, uint32_t creation) {
  constexpr uint32_t kGenericRead = 0x80000000, kGenericWrite = 0x40000000;
  uint32_t mode = platform::os::kAccessNone;
  if (access & kGenericRead) mode |= platform::os::kAccessRead;
  if (access & kGenericWrite) mode |= platform::os::kAccessWrite;
  platform::os::Disposition disposition = platform::os::Disposition::kOpenExisting;
  switch (creation) {
    case 1: disposition = platform::os::Disposition::kCreateNew; break;
    case 2: disposition = platform::os::Disposition::kCreateAlways; break;
    case 3: break;
    case 4: disposition = platform::os::Disposition::kOpenAlways; break;
    default: set_call_error(kErrorInvalidParameter); return nullptr;
  }
  auto* object = new FileObject;
  // Only the two low share bits are passed on, so 7 becomes 3.
  object->file = platform::os::file_open(name == nullptr ? "" : name, mode, share & 3, disposition);
  if (object->file == platform::os::kInvalidFile) {
    set_call_error_from_system();
    delete object;
    return nullptr;
  }
  return keep(object);
}

bool write_file(KernelHandle handle, const void* buffer, uint32_t length, uint32_t* done) {
  FileObject* object = known<FileObject>(handle);
  if (object == nullptr) return false;
  uint32_t written = 0;
  const bool wrote = platform::os::file_write(object->file, buffer, length, &written);
  if (!wrote) set_call_error_from_system();
  if (done != nullptr) *done = written;
  return wrote;
}

uint32_t set_file_pointer(KernelHandle handle, int32_t distance, int32_t* high, uint32_t method) {
  FileObject* object = known<FileObject>(handle);
  if (object == nullptr || method > 2) {
    // For a bad handle known() has already set the error; only a bad method still needs one.
    if (object != nullptr) set_call_error(kErrorInvalidParameter);
    return kInvalidFilePointer;
  }
  // With `high` the two halves form one signed 64-bit distance: high 1 and distance 0 give
  // 4294967296, high -1 and distance -16 give -16. The low half goes through uint32_t so that its
  // sign does not spill into the upper bits. Without `high` the distance is simply widened with
  // its sign.
  const int64_t full = high != nullptr ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*high)) << 32) |
                                                              static_cast<uint32_t>(distance))
                                       : distance;
  const auto from = method == 0 ? platform::os::SeekFrom::kStart
                    : method == 1 ? platform::os::SeekFrom::kCurrent : platform::os::SeekFrom::kEnd;
  uint64_t position = 0;
  if (!platform::os::file_seek(object->file, full, from, &position)) {
    set_call_error_from_system();
    return kInvalidFilePointer;
  }
  // The new position is split the same way: 0x100000010 stores 1 and returns 0x10.
  if (high != nullptr) *high = static_cast<int32_t>(position >> 32);
  return static_cast<uint32_t>(position);
}

}  // namespace printplatform
