// Copies of a file, local or remote, into a local file. A local source is
// read whole and written with one call; a URL (or an empty target) goes to
// the library's copy into a local file.
#include <sys/stat.h>

#include "forms/platform/api_locks.h"
#include "forms/platform/files/file_services.h"
#include "forms/platform/files/url_library.h"
#include "platform/os/errors/system_error.h"
#include "platform/os/errors/windows_error.h"

using namespace printplatform::files;

namespace {

constexpr uint32_t kGenericRead = 0x80000000;
constexpr uint32_t kGenericWrite = 0x40000000;
constexpr uint32_t kShareReadWrite = 3;
constexpr uint32_t kOpenExisting = 3;
constexpr uint32_t kNormalFile = 0x80;
constexpr uint32_t kErrorHandleEof = 38;
constexpr uint32_t kErrorFileTooLarge = 223;

bool regular_file(const char* name) {
  struct stat status;
  return lstat(name, &status) == 0 && S_ISREG(status.st_mode);
}

// The source's whole content in a block of the layer's memory.
class SourceContent {
 public:
  ~SourceContent() {
    if (handle_ != nullptr) ExZqMemSpdel(handle_);
  }
  bool read(ExZqTbl* context, const char* source, uint32_t* error) {
    void* file = ExZqFilUrlCreateFile(context, source, 0, kShareReadWrite, kOpenExisting, kNormalFile, 1, error);
    if (failed_handle(file)) return false;
    const bool read = read_open(context, file, error);
    uint32_t ignored = 0;
    ExZqFilUrlCloseHandle(context, file, read ? error : &ignored);
    return read && *error == 0;
  }
  const uint8_t* data() const { return data_; }
  uint32_t size() const { return size_; }

 private:
  bool read_open(ExZqTbl* context, void* file, uint32_t* error) {
    uint32_t high = 0;
    if (ExZqFilUrlGetFileSize(context, file, &size_, &high, error) != 0) return false;
    // The copy is one block of a 32-bit size: a larger source is refused
    // rather than cut to its low part.
    if (high != 0) {
      *error = kErrorFileTooLarge;
      platform::os::set_last_error(*error);
      return false;
    }
    ZqSpgetList list[] = {{&data_, size_ == 0 ? 4 : size_}, {nullptr, printplatform::kSpgetListEnd}};
    handle_ = ExZqMemSpget(list, error);
    if (handle_ == nullptr) return false;
    uint32_t count = 0;
    if (ExZqFilUrlReadFile(context, data_, size_, &count, file, nullptr, error) != 0) return false;
    if (count != size_) {
      *error = kErrorHandleEof;
      return false;
    }
    return true;
  }

  MemHandle handle_ = nullptr;
  uint8_t* data_ = nullptr;
  uint32_t size_ = 0;
};

// A failed write removes the partial target, when it is a plain file, so
// that a half copy never passes for the file; a device stays.
int32_t copy_local(ExZqTbl* context, const char* source, uint32_t share, uint32_t creation, uint32_t flags,
                   const char* target, uint32_t* error) {
  SourceContent content;
  if (!content.read(context, source, error)) return -1;
  void* file = ExZqFilUrlCreateFile(context, target, 1, share, creation, flags, 0, error);
  if (failed_handle(file)) return -1;
  uint32_t written = 0;
  const bool wrote = ExZqFilUrlWriteFile(context, content.data(), content.size(), &written, file, nullptr, error) == 0 &&
                     written == content.size();
  uint32_t close_error = 0;
  const bool closed = ExZqFilUrlCloseHandle(context, file, &close_error) == 0;
  if (wrote && closed) return 0;
  if (*error == 0) *error = close_error != 0 ? close_error : platform::os::kErrorDiskFull;
  uint32_t ignored = 0;
  if (regular_file(target)) ExZqFilUrlDeleteFile(context, target, 0, &ignored);
  platform::os::set_last_error(*error);
  return -1;
}

int32_t copy_through_library(ExZqTbl* context, const char* source, uint32_t share, uint32_t creation, uint32_t flags,
                             const char* target, uint32_t* error) {
  printplatform::ApiLockGuard hold;
  auto entry = url_entry<CreateFileAsFileEntry>(context, &printplatform::VuxTable::create_file_as_file);
  if (entry == nullptr) {
    *error = platform::os::kErrorModNotFound;
    return -1;
  }
  VuxPara zeros{};
  VuxPara* block = context->vux_para != nullptr ? context->vux_para : &zeros;
  void* handle = entry(source, kGenericRead | kGenericWrite, share, nullptr, creation, flags, nullptr, block, target);
  if (handle == nullptr || reinterpret_cast<intptr_t>(handle) < 0) {
    *error = platform::os::last_error();
    return -1;
  }
  if (ExZqFilUrlCloseHandle(context, handle, error) != 0) return -1;
  return 0;
}

}  // namespace

PRINTPLATFORM_API int32_t ExZqFilDownLoad(ExZqTbl* context, const char* source, uint32_t share, uint32_t creation,
                                          uint32_t flags, const char* target, uint32_t* error) {
  *error = 0;
  if (context == nullptr || source == nullptr) {
    *error = platform::os::kErrorInvalidParameter;
    return -1;
  }
  if (target != nullptr && *target != '\0' && ExZqFilUrlCheck(source) == 0)
    return copy_local(context, source, share, creation, flags, target, error);
  return copy_through_library(context, source, share, creation, flags, target, error);
}

PRINTPLATFORM_API int32_t ExZqFilLocalCopy(ExZqTbl* context, const char* source, uint32_t share, uint32_t creation,
                                           uint32_t flags, const char* target, uint32_t* error) {
  return ExZqFilDownLoad(context, source, share, creation, flags, target, error);
}

// Series of downloads need no preparation here.
PRINTPLATFORM_API int32_t ExZqFilSetContDownload(ExZqTbl*, int32_t) { return 0; }
