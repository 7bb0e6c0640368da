#include "outside/netfetchbase/netfetchbase.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "forms/aux/netfetch/netfetch.h"
#include "platform/os/errors/system_error.h"
#include "platform/os/errors/windows_error.h"
#include "platform/os/files/file.h"

namespace {

using platform::os::FileHandle;

static_assert(sizeof(VuxPara) == sizeof(VuxUrlParams));
static_assert(offsetof(VuxPara, window) == offsetof(VuxUrlParams, m_hWnd));
static_assert(offsetof(VuxPara, cgi_path) == offsetof(VuxUrlParams, m_pszCgiBase));

constexpr uint32_t kGenericRead = 0x80000000;
constexpr uint32_t kGenericWrite = 0x40000000;
constexpr uint32_t kInvalidHandle = 6;
constexpr uint32_t kAccessDenied = 5;
constexpr uint32_t kInvalidParameter = 87;
constexpr uint32_t kFailed = 0xFFFFFFFF;
constexpr uint32_t kCreateNew = 1;
constexpr uint32_t kCreateAlways = 2;
constexpr uint32_t kOpenExisting = 3;
constexpr uint32_t kInternetInvalidUrl = 12005;

struct VuxFile {
  void* url = nullptr;                         // a VuxUrl* handle
  FileHandle local = platform::os::kInvalidFile;
};

VuxUrlParams* url_params(VuxPara* block) { return reinterpret_cast<VuxUrlParams*>(block); }

void fail_from_system() {
  platform::os::set_last_error(platform::os::windows_error_from_errno(static_cast<int>(platform::os::last_error())));
}

platform::os::Disposition disposition(uint32_t creation) {
  switch (creation) {
    case 1: return platform::os::Disposition::kCreateNew;
    case 2: return platform::os::Disposition::kCreateAlways;
    case 4: return platform::os::Disposition::kOpenAlways;
    default: return platform::os::Disposition::kOpenExisting;
  }
}

VuxFile* as_file(void* handle) {
  auto* file = static_cast<VuxFile*>(handle);
  if (file == nullptr || file == reinterpret_cast<VuxFile*>(-1)) {
    platform::os::set_last_error(kInvalidHandle);
    return nullptr;
  }
  return file;
}

}  // namespace

NETFETCHBASE_API void* VuxCreateFile(const char* name, uint32_t access, uint32_t share, void* security,
                                     uint32_t creation, uint32_t flags, void* template_file, VuxPara* block) {
  if (name == nullptr || *name == '\0') {
    platform::os::set_last_error(kInvalidParameter);
    return nullptr;
  }
  auto* file = new VuxFile;
  if (vux_reads_through_urls(name, block)) {
    if (access & kGenericWrite) {
      delete file;
      platform::os::set_last_error(kAccessDenied);
      return nullptr;
    }
    platform::os::set_last_error(0);
    file->url = VuxUrlCreateFile(name, access, share, security, creation, flags, template_file, url_params(block));
    if (file->url == nullptr || file->url == reinterpret_cast<void*>(-1)) {
      // A name the URL library could not even take apart gives no reason.
      if (platform::os::last_error() == 0) platform::os::set_last_error(kInternetInvalidUrl);
      delete file;
      return nullptr;
    }
    return file;
  }
  uint32_t mode = 0;
  if (access & kGenericRead) mode |= platform::os::kAccessRead;
  if (access & kGenericWrite) mode |= platform::os::kAccessWrite;
  file->local = platform::os::file_open(name, mode, share & 3, disposition(creation));
  if (file->local == platform::os::kInvalidFile) {
    fail_from_system();
    delete file;
    return nullptr;
  }
  return file;
}

NETFETCHBASE_API int32_t VuxReadFile(void* handle, void* buffer, uint32_t length, uint32_t* done, void*) {
  VuxFile* file = as_file(handle);
  if (file == nullptr) return 0;
  if (file->url != nullptr) return VuxUrlReadFile(file->url, buffer, length, done);
  if (!platform::os::file_read(file->local, buffer, length, done)) {
    fail_from_system();
    return 0;
  }
  return 1;
}

NETFETCHBASE_API int32_t VuxWriteFile(void* handle, const void* buffer, uint32_t length, uint32_t* done, void*) {
  VuxFile* file = as_file(handle);
  if (file == nullptr) return 0;
  if (file->url != nullptr) {
    platform::os::set_last_error(kAccessDenied);
    return 0;
  }
  if (!platform::os::file_write(file->local, buffer, length, done)) {
    fail_from_system();
    return 0;
  }
  return 1;
}

NETFETCHBASE_API int32_t VuxCloseHandle(void* handle) {
  VuxFile* file = as_file(handle);
  if (file == nullptr) return 0;
  const bool closed = file->url != nullptr ? VuxUrlCloseHandle(file->url) != 0 : platform::os::file_close(file->local);
  if (!closed && file->url == nullptr) fail_from_system();
  delete file;
  return closed ? 1 : 0;
}

NETFETCHBASE_API uint32_t VuxSetFilePointer(void* handle, int32_t distance, int32_t* high, uint32_t method) {
  VuxFile* file = as_file(handle);
  if (file == nullptr) return kFailed;
  if (file->url != nullptr) return VuxUrlSetFilePointer(file->url, distance, high, method);
  const int64_t full = high != nullptr ? (static_cast<int64_t>(*high) << 32) | static_cast<uint32_t>(distance)
                                       : static_cast<int64_t>(distance);
  const auto from = method == 1 ? platform::os::SeekFrom::kCurrent
                                : method == 2 ? platform::os::SeekFrom::kEnd : platform::os::SeekFrom::kStart;
  uint64_t position = 0;
  if (!platform::os::file_seek(file->local, full, from, &position)) {
    fail_from_system();
    return kFailed;
  }
  if (high != nullptr) *high = static_cast<int32_t>(position >> 32);
  return static_cast<uint32_t>(position);
}

NETFETCHBASE_API uint32_t VuxGetFileSize(void* handle, uint32_t* high) {
  VuxFile* file = as_file(handle);
  if (file == nullptr) return kFailed;
  if (file->url != nullptr) {
    if (high != nullptr) *high = 0;
    return VuxUrlGetFileSize(file->url);
  }
  auto status = platform::os::file_status(file->local);
  if (!status) {
    fail_from_system();
    return kFailed;
  }
  if (high != nullptr) *high = static_cast<uint32_t>(status->size >> 32);
  return static_cast<uint32_t>(status->size);
}

// Local names are looked for in the folders of the list (';' between them,
// the current folder when null), with the extension added when the name
// has none.
NETFETCHBASE_API uint32_t VuxSearchPath(const char* folders, const char* name, const char* extension,
                                        uint32_t length, char* buffer, char** file_part, VuxPara* block) {
  if (vux_reads_through_urls(name, block)) return VuxUrlSearchPath(name, length, buffer, file_part, url_params(block));
  std::string file(name);
  if (extension != nullptr && file.find('.', file.rfind('/') + 1) == std::string::npos) file += extension;
  std::string_view list = folders != nullptr ? folders : ".";
  while (true) {
    const size_t end = list.find(';');
    std::string folder(list.substr(0, end));
    std::string path = file.front() == '/' ? file : (folder.empty() ? "." : folder) + "/" + file;
    if (auto status = platform::os::file_status(path); status && status->kind == platform::os::FileKind::kRegular) {
      if (path.size() + 1 > length) return static_cast<uint32_t>(path.size() + 1);
      std::memcpy(buffer, path.c_str(), path.size() + 1);
      if (file_part != nullptr) *file_part = buffer + path.rfind('/') + 1;
      return static_cast<uint32_t>(path.size());
    }
    if (end == std::string_view::npos || file.front() == '/') break;
    list.remove_prefix(end + 1);
  }
  platform::os::set_last_error(platform::os::kErrorFileNotFound);
  return 0;
}

NETFETCHBASE_API int32_t VuxDeleteFile(const char* name) {
  if (vux_reads_through_urls(name, nullptr)) {
    platform::os::set_last_error(kAccessDenied);
    return 0;
  }
  if (!platform::os::file_delete(name)) {
    fail_from_system();
    return 0;
  }
  return 1;
}

// Opens the source and copies its content into the local target file; the
// source's handle is returned at its start. The source is only read and
// must exist, so a caller asking for read and write access gets a URL
// source all the same. The target is made anew: with create new (1) it
// must not exist yet (80 when it does), else it is replaced.
NETFETCHBASE_API void* VuxCreateFileAsFile(const char* source, uint32_t access, uint32_t share, void* security,
                                           uint32_t creation, uint32_t flags, void* template_file, VuxPara* block,
                                           const char* target) {
  if (target == nullptr || *target == '\0') {
    platform::os::set_last_error(kInvalidParameter);
    return nullptr;
  }
  const uint32_t source_access = (access & ~kGenericWrite) | kGenericRead;
  void* handle = VuxCreateFile(source, source_access, share, security, kOpenExisting, flags, template_file, block);
  if (handle == nullptr) return nullptr;
  void* copy = VuxCreateFile(target, kGenericWrite, 0, nullptr, creation == kCreateNew ? kCreateNew : kCreateAlways, 0,
                             nullptr, nullptr);
  bool copied = copy != nullptr;
  char chunk[65536];
  // Only a read of nothing ends the source; a failed read fails the copy.
  for (uint32_t got = 0; copied; ) {
    if (VuxReadFile(handle, chunk, sizeof chunk, &got, nullptr) == 0) {
      copied = false;
    } else if (got == 0) {
      break;
    } else {
      uint32_t put = 0;
      copied = VuxWriteFile(copy, chunk, got, &put, nullptr) != 0 && put == got;
    }
  }
  uint32_t reason = copied ? 0 : platform::os::last_error();
  if (copy != nullptr && VuxCloseHandle(copy) == 0 && copied) {
    copied = false;
    reason = platform::os::last_error();
  }
  if (copied && VuxSetFilePointer(handle, 0, nullptr, 0) == kFailed) {
    copied = false;
    reason = platform::os::last_error();
  }
  if (!copied) {
    // No partial copy stays behind to be taken for the source.
    if (copy != nullptr) VuxDeleteFile(target);
    VuxCloseHandle(handle);
    platform::os::set_last_error(reason);
    return nullptr;
  }
  return handle;
}

NETFETCHBASE_API int32_t VuxAccess(const char* name, int32_t) {
  void* handle = VuxCreateFile(name, kGenericRead, 3, nullptr, 3, 0, nullptr, nullptr);
  if (handle == nullptr) return -1;
  VuxCloseHandle(handle);
  return 0;
}
