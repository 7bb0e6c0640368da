// The file entries of the form definition library: every file, local or
// named by a URL, goes through the URL access base library, with the form
// libraries' result conventions. A local name with "\" separators is opened
// with "/" ones. The library's handles are pointers; the entries hand out
// 32-bit numbers for them (never 0 or -1) from one table shared by all
// threads.
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "forms/engine/formdefs/files/form_files.h"
#include "forms/engine/formdefs/formdefs.h"
#include "outside/netfetchbase/netfetchbase.h"
#include "platform/os/errors/system_error.h"
#include "platform/os/errors/windows_error.h"
#include "platform/os/files/file_path.h"

namespace formdefs {
namespace {

constexpr uint32_t kGenericRead = 0x80000000;
constexpr uint32_t kGenericWrite = 0x40000000;
constexpr uint32_t kShareRead = 1;
constexpr uint32_t kCreateAlways = 2;
constexpr uint32_t kOpenExisting = 3;
constexpr uint32_t kNormalFile = 0x80;
constexpr uint32_t kSeekFailed = 0xFFFFFFFF;

// The library handles behind the entries' numbers: number n is slot n - 1.
class HandleTable {
 public:
  int32_t add(void* handle) {
    std::lock_guard lock(mutex_);
    for (size_t slot = 0; slot < slots_.size(); ++slot) {
      if (slots_[slot] == nullptr) {
        slots_[slot] = handle;
        return static_cast<int32_t>(slot + 1);
      }
    }
    slots_.push_back(handle);
    return static_cast<int32_t>(slots_.size());
  }
  void* find(int32_t number) {
    std::lock_guard lock(mutex_);
    return number > 0 && static_cast<size_t>(number) <= slots_.size() ? slots_[number - 1] : nullptr;
  }
  void remove(int32_t number) {
    std::lock_guard lock(mutex_);
    if (number > 0 && static_cast<size_t>(number) <= slots_.size()) slots_[number - 1] = nullptr;
  }

 private:
  std::mutex mutex_;
  std::vector<void*> slots_;
};

HandleTable& handles() {
  static HandleTable table;
  return table;
}

void store_error(int32_t* system_error, uint32_t code) {
  if (system_error != nullptr) *system_error = static_cast<int32_t>(code);
}
void store_last_error(int32_t* system_error) { store_error(system_error, platform::os::last_error()); }

// The library handle of a number; null (invalid handle stored) for a
// number that names none.
void* library_handle(int32_t number, int32_t* system_error) {
  void* handle = handles().find(number);
  if (handle == nullptr) store_error(system_error, platform::os::kErrorInvalidHandle);
  return handle;
}

// The name the library is given: a URL unchanged, a local name with "/".
std::string library_name(const char* name, const VuxPara* parameters) {
  return vux_reads_through_urls(name, parameters) ? std::string(name) : platform::os::native_path(name);
}

}  // namespace

// The open failure code of a system error.
int32_t fcsopencode(uint32_t system_error) {
  switch (system_error) {
    case 2: return -209;
    case 3: case 123: return -212;
    case 4: return -223;
    case 5: case 65: return -218;
    case 15: return -217;
    case 17: return -210;
    case 19: return -219;
    case 20: return -207;
    case 26: return -211;
    case 27: return -203;
    case 32: case 83: return -202;
    case 101: case 102: return -201;
    case 103: return -213;
    case 104: return -215;
    case 105: return -224;
    default: return -222;
  }
}

int32_t fcsexists(const char* name, VuxPara* parameters) {
  if (name == nullptr || *name == '\0') return -209;
  char found[260] = {};
  char* file_part = nullptr;
  const std::string searched = library_name(name, parameters);
  const uint32_t result = VuxSearchPath(nullptr, searched.c_str(), nullptr, sizeof found, found, &file_part, parameters);
  // A result longer than the buffer is the length it would need: found too.
  return result != 0 ? 0 : -209;
}

int32_t fcsaccess(const char* name, int32_t mode) {
  if (name == nullptr) return -1;
  // Opening a FIFO or a device to test it could wait for a writer: a local
  // name that is no regular file cannot be used.
  if (!vux_reads_through_urls(name, nullptr) && fcsattributes(name) != kAttributeNormal) return -1;
  return VuxAccess(library_name(name, nullptr).c_str(), mode);
}

}  // namespace formdefs

FORMDEFS_API int32_t fcsopenfile(const char* name, int32_t mode, int32_t* handle, int32_t* system_error,
                                 void* access_context) {
  using namespace formdefs;
  auto* parameters = static_cast<VuxPara*>(access_context);
  if (name == nullptr || handle == nullptr) {
    store_error(system_error, platform::os::kErrorInvalidName);
    return fcsopencode(platform::os::kErrorInvalidName);
  }
  uint32_t access = kGenericRead, share = kShareRead, creation = kOpenExisting;
  if (mode == kFcsOpenReadWrite || mode == kFcsOpenCreate) access = kGenericRead | kGenericWrite, share = 0;
  if (mode == kFcsOpenCreate) creation = kCreateAlways;
  const std::string opened_name = library_name(name, parameters);
  void* opened = VuxCreateFile(opened_name.c_str(), access, share, nullptr, creation, kNormalFile, nullptr, parameters);
  if (opened == nullptr || opened == reinterpret_cast<void*>(-1)) {
    const uint32_t error = platform::os::last_error();
    store_error(system_error, error);
    return fcsopencode(error);
  }
  *handle = handles().add(opened);
  return 0;
}

FORMDEFS_API int32_t fcsread(int32_t handle, void* buffer, uint32_t count, int32_t* system_error) {
  void* file = formdefs::library_handle(handle, system_error);
  if (file == nullptr) return -1;
  uint32_t done = 0;
  if (VuxReadFile(file, buffer, count, &done, nullptr) == 0) {
    formdefs::store_last_error(system_error);
    return -1;
  }
  return static_cast<int32_t>(done);
}

FORMDEFS_API int32_t fcswrite(int32_t handle, const void* buffer, uint32_t count, int32_t* system_error) {
  void* file = formdefs::library_handle(handle, system_error);
  if (file == nullptr) return -1;
  uint32_t done = 0;
  if (VuxWriteFile(file, buffer, count, &done, nullptr) == 0) {
    formdefs::store_last_error(system_error);
    return -1;
  }
  if (done < count) {
    formdefs::store_error(system_error, platform::os::kErrorDiskFull);
    if (done == 0) return -1;
  }
  return static_cast<int32_t>(done);
}

FORMDEFS_API int32_t fcslseek(int32_t handle, int32_t distance, int32_t method, int32_t* system_error) {
  void* file = formdefs::library_handle(handle, system_error);
  if (file == nullptr) return -1;
  const uint32_t position = VuxSetFilePointer(file, distance, nullptr, static_cast<uint32_t>(method));
  // A position past 2 GB is no 32-bit signed result: a failure, not a
  // wrapped value.
  if (position == formdefs::kSeekFailed || position > INT32_MAX) {
    if (position != formdefs::kSeekFailed) platform::os::set_last_error(platform::os::kErrorInvalidParameter);
    formdefs::store_last_error(system_error);
    return -1;
  }
  return static_cast<int32_t>(position);
}

FORMDEFS_API int32_t fcsgetfilesize(int32_t handle, int32_t* system_error) {
  void* file = formdefs::library_handle(handle, system_error);
  if (file == nullptr) return -1;
  uint32_t high = 0;
  const uint32_t size = VuxGetFileSize(file, &high);
  // No size, or one past 2 GB, is no size the callers can use.
  if (size == formdefs::kSeekFailed || high != 0 || size > INT32_MAX) return -1;
  return static_cast<int32_t>(size);
}

FORMDEFS_API int32_t fcsclose(int32_t handle, int32_t* system_error) {
  void* file = formdefs::library_handle(handle, system_error);
  if (file == nullptr) return -1;
  formdefs::handles().remove(handle);
  if (VuxCloseHandle(file) == 0) {
    formdefs::store_last_error(system_error);
    return -1;
  }
  return 0;
}
