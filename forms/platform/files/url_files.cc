// Files named by local paths or URLs, through the URL access base library
// bound in the context. Every call into the library runs under API lock 1;
// a failure leaves the library's last error in the error word.
#include "forms/platform/api_locks.h"
#include "forms/platform/files/file_services.h"
#include "forms/platform/files/url_library.h"
#include "platform/os/errors/system_error.h"
#include "platform/os/errors/windows_error.h"

using namespace printplatform::files;
using printplatform::ApiLockGuard;
using printplatform::VuxTable;

namespace {

constexpr uint32_t kGenericRead = 0x80000000;
constexpr uint32_t kGenericWrite = 0x40000000;
constexpr uint32_t kAllBits = 0xFFFFFFFF;

// Runs `call` when the context has the entry; -1 with the last error
// otherwise or when `call` reports failure.
template <typename Entry, typename Call>
int32_t library_call(ExZqTbl* context, void* VuxTable::*slot, uint32_t* error, Call&& call) {
  *error = 0;
  ApiLockGuard hold;
  Entry entry = context == nullptr ? nullptr : url_entry<Entry>(context, slot);
  if (entry == nullptr) {
    *error = platform::os::kErrorModNotFound;
    return -1;
  }
  if (call(entry)) return 0;
  *error = platform::os::last_error();
  return -1;
}

}  // namespace

PRINTPLATFORM_API void* ExZqFilUrlCreateFile(ExZqTbl* context, const char* name, uint32_t mode, uint32_t share,
                                             uint32_t creation, uint32_t flags, int32_t use_parameters,
                                             uint32_t* error) {
  void* handle = nullptr;
  library_call<CreateFileEntry>(context, &VuxTable::create_file, error, [&](CreateFileEntry entry) {
    CallParameters parameters(context, use_parameters != 0);
    handle = entry(name, mode == 0 ? kGenericRead : kGenericWrite, share, nullptr, creation, flags, nullptr,
                   parameters.block());
    return !failed_handle(handle);
  });
  return handle;
}

PRINTPLATFORM_API int32_t ExZqFilUrlReadFile(ExZqTbl* context, void* buffer, uint32_t length, uint32_t* count,
                                             void* handle, void* overlapped, uint32_t* error) {
  return library_call<ReadFileEntry>(context, &VuxTable::read_file, error, [&](ReadFileEntry entry) {
    return entry(handle, buffer, length, count, overlapped) == 1;
  });
}

PRINTPLATFORM_API int32_t ExZqFilUrlWriteFile(ExZqTbl* context, const void* buffer, uint32_t length, uint32_t* count,
                                              void* handle, void* overlapped, uint32_t* error) {
  return library_call<WriteFileEntry>(context, &VuxTable::write_file, error, [&](WriteFileEntry entry) {
    return entry(handle, buffer, length, count, overlapped) == 1;
  });
}

PRINTPLATFORM_API int32_t ExZqFilUrlCloseHandle(ExZqTbl* context, void* handle, uint32_t* error) {
  return library_call<CloseHandleEntry>(context, &VuxTable::close_handle, error,
                                        [&](CloseHandleEntry entry) { return entry(handle) == 1; });
}

PRINTPLATFORM_API int32_t ExZqFilUrlDeleteFile(ExZqTbl* context, const char* name, uint32_t, uint32_t* error) {
  return library_call<DeleteFileEntry>(context, &VuxTable::delete_file, error,
                                       [&](DeleteFileEntry entry) { return entry(name) == 1; });
}

PRINTPLATFORM_API int32_t ExZqFilUrlGetFileSize(ExZqTbl* context, void* handle, uint32_t* size, uint32_t* high,
                                                uint32_t* error) {
  *size = 0;
  *high = 0;
  return library_call<GetFileSizeEntry>(context, &VuxTable::get_file_size, error, [&](GetFileSizeEntry entry) {
    *size = entry(handle, high);
    return *size != kAllBits;
  });
}

PRINTPLATFORM_API int32_t ExZqFilUrlSetFilePointer(ExZqTbl* context, int32_t distance, uint32_t method, void* handle,
                                                   int32_t* high, uint32_t* position, uint32_t* error) {
  return library_call<SetFilePointerEntry>(context, &VuxTable::set_file_pointer, error,
                                           [&](SetFilePointerEntry entry) {
                                             const uint32_t moved = entry(handle, distance, high, method);
                                             if (moved == kAllBits) return false;
                                             *position = moved;
                                             return true;
                                           });
}

PRINTPLATFORM_API int32_t ExZqFilUrlSearchPath(ExZqTbl* context, const char* folders, const char* name,
                                               const char* extension, uint32_t length, char* buffer,
                                               char** file_part, int32_t use_parameters, uint32_t* error) {
  if (buffer != nullptr && length > 0) buffer[0] = '\0';
  return library_call<SearchPathEntry>(context, &VuxTable::search_path, error, [&](SearchPathEntry entry) {
    CallParameters parameters(context, use_parameters != 0);
    const uint32_t found = entry(folders, name, extension, length, buffer, file_part, parameters.block());
    // A name too long for the buffer is only its length: not found here.
    if (found >= length && found != 0) {
      if (buffer != nullptr && length > 0) buffer[0] = '\0';
      platform::os::set_last_error(platform::os::kErrorInsufficientBuffer);
      return false;
    }
    return found != 0;
  });
}
