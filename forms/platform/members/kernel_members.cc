// Kernel members: sleeping, semaphores, process and thread ids, the module's
// file name, the version query, global memory and private heaps.
#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "forms/platform/api_members.h"
#include "forms/platform/call_rule.h"
#include "forms/platform/global_memory.h"
#include "forms/platform/kernel_objects.h"
#include "forms/platform/library_attach.h"
#include "forms/platform/private_heaps.h"
#include "platform/os/files/file.h"
#include "platform/os/errors/windows_error.h"
#include "platform/os/libraries/dynamic_library.h"
#include "platform/os/processes/command_line.h"
#include "platform/os/processes/os_version.h"
#include "platform/os/time/tick_clock.h"

using namespace printplatform;


// There is no result to test for failure, so the call does without wrapped_call and clears the
// error itself. Callers may pass null for `error`.
PRINTPLATFORM_API void ExApi_Sleep(uint32_t milliseconds, uint32_t* error) {
  platform::os::sleep_ms(milliseconds);
  if (error != nullptr) *error = 0;
}

// The first parameter has no name because it is ignored: whatever the caller passes there has no
// effect on the semaphore.
PRINTPLATFORM_API void* ExApi_CreateSemaphore(void*, int32_t initial, int32_t maximum, const char* name,
                                              uint32_t* error) {
  return wrapped_call(unlocked("ExApi_CreateSemaphore"), error,
                      [&] { return create_semaphore(initial, maximum, name); });
}

// The wait can last as long as `milliseconds` allows, so it runs under the unlocked rule. With the
// API lock held, other threads' locked calls would stall for the whole wait.
PRINTPLATFORM_API uint32_t ExApi_WaitForSingleObject(void* handle, uint32_t milliseconds, uint32_t* error) {
  return wrapped_call(unlocked("ExApi_WaitForSingleObject"), error,
                      [&] { return wait_for_object(handle, milliseconds); });
}

PRINTPLATFORM_API int32_t ExApi_ReleaseSemaphore(void* handle, int32_t count, int32_t* previous, uint32_t* error) {
  return wrapped_call(unlocked("ExApi_ReleaseSemaphore"), error,
                      [&] { return static_cast<int32_t>(release_semaphore(handle, count, previous)); });
}

// This takes the legacy rule, unlike the semaphore members above it, so closing a handle is locked
// on the legacy platform.
PRINTPLATFORM_API int32_t ExApi_CloseHandle(void* handle, uint32_t* error) {
  return wrapped_call(legacy("ExApi_CloseHandle"), error,
                      [&] { return static_cast<int32_t>(close_kernel_handle(handle)); });
}

PRINTPLATFORM_API uint32_t ExApi_GetCurrentProcessId(uint32_t* error) {
  return wrapped_call(always("ExApi_GetCurrentProcessId"), error, [] { return static_cast<uint32_t>(getpid()); });
}

PRINTPLATFORM_API uint32_t ExApi_GetCurrentThreadId(uint32_t* error) {
  // The kernel's thread id fits the 32-bit answer, while a pthread_t can be as wide as a pointer
  // and would lose bits. On Linux the id of the main thread equals the process id.
  return wrapped_call(always("ExApi_GetCurrentThreadId"), error,
                      [] { return static_cast<uint32_t>(syscall(SYS_gettid)); });
}

// The file of the library holding `module` (an address inside it, or a
// handle of a loaded library); null names this library.
PRINTPLATFORM_API uint32_t ExApi_GetModuleFileName(void* module, char* buffer, uint32_t size, uint32_t* error) {
  return wrapped_call(always("ExApi_GetModuleFileName", FailureTest::kZero), error, [&]() -> uint32_t {
    Dl_info info{};
    // An address inside this library, by a hidden symbol: a copy of the
    // layer under another name must find its own file.
    const void* address = module != nullptr ? module : module_instance();
    // dladdr answers 0 when no loaded object holds the address, the reverse of the usual C
    // convention of 0 for success. The file name is tested as well, before strlen reads it.
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) {
      set_call_error(126);
      return 0;
    }
    const size_t length = std::strlen(info.dli_fname);
    // An empty buffer has to be turned away here. Below, size - 1 would wrap round to 4294967295,
    // and there is no room even for the NUL.
    if (size == 0) {
      set_call_error(122);
      return 0;
    }
    // One byte is kept for the NUL. A path of 20 characters fits a size of 21 whole; with a size
    // of 20, 19 characters are copied and the NUL goes to index 19.
    const size_t copied = length < size ? length : size - 1;
    std::memcpy(buffer, info.dli_fname, copied);
    buffer[copied] = '\0';
    // A cut name is still delivered with its count, and the error number is what marks it as cut.
    if (copied < length) set_call_error(122);
    return static_cast<uint32_t>(copied);
  });
}

PRINTPLATFORM_API void ExApi_ZeroMemory(void* address, size_t length) {
  // With no wrapped_call to apply a locking rule, the guard takes the API lock itself and holds it
  // until the function returns.
  ApiLockGuard hold;
  std::memset(address, 0, length);
}

namespace printplatform {

int32_t ExApi_GetVersionEx(OsVersionInfo* info, uint32_t* error) {
  return wrapped_call(always("ExApi_GetVersionEx"), error, [&]() -> int32_t {
    auto version = platform::os::os_version();
    if (!version) {
      set_call_error_from_system();
      return 0;
    }
    // The fields are written only after the query has succeeded, so a failed call leaves the
    // caller's structure as it was.
    info->major = version->major;
    info->minor = version->minor;
    info->build = version->build;
    info->platform_id = version->nt_family ? kWin32Nt : kWin32Windows;
    // strncpy writes no NUL when the source fills its count. Clearing the array first and copying
    // one byte less than its size keeps the last byte zero, so a long service pack name is cut but
    // still ends.
    std::memset(info->service_pack, 0, sizeof info->service_pack);
    std::strncpy(info->service_pack, version->service_pack.c_str(), sizeof info->service_pack - 1);
    return 1;
  });
}

MemHandle ExApi_GlobalAlloc(uint32_t flags, uint32_t size, uint32_t* error) {
  return wrapped_call(unlocked("ExApi_GlobalAlloc"), error, [&] { return global_alloc(flags, size); });
}

// By the Windows convention GlobalFree answers null on success and the handle on failure, so a
// FailureTest::kZero here would turn success into failure.
MemHandle ExApi_GlobalFree(MemHandle handle, uint32_t* error) {
  return wrapped_call(unlocked("ExApi_GlobalFree"), error, [&] { return global_free(handle); });
}

void* ExApi_HeapCreate(uint32_t options, size_t initial, size_t maximum, uint32_t* error) {
  return wrapped_call(unlocked("ExApi_HeapCreate", FailureTest::kZero), error,
                      [&] { return private_heap_create(options, initial, maximum); });
}

int32_t ExApi_HeapDestroy(void* heap, uint32_t* error) {
  return wrapped_call(unlocked("ExApi_HeapDestroy"), error,
                      [&] { return static_cast<int32_t>(private_heap_destroy(heap)); });
}

void* ExApi_HeapAlloc(void* heap, uint32_t flags, size_t size, uint32_t* error) {
  return wrapped_call(unlocked("ExApi_HeapAlloc", FailureTest::kZero), error,
                      [&] { return private_heap_alloc(heap, flags, size); });
}

// Reallocation may move the block, so the caller has to go on with the pointer answered. A null
// answer counts as failure.
void* ExApi_HeapReAlloc(void* heap, uint32_t flags, void* block, size_t size, uint32_t* error) {
  return wrapped_call(unlocked("ExApi_HeapReAlloc", FailureTest::kZero), error,
                      [&] { return private_heap_realloc(heap, flags, block, size); });
}

int32_t ExApi_HeapFree(void* heap, uint32_t flags, void* block, uint32_t* error) {
  return wrapped_call(unlocked("ExApi_HeapFree"), error,
                      [&] { return static_cast<int32_t>(private_heap_free(heap, flags, block)); });
}

}  // namespace printplatform

// Files. A failed open gives INVALID_HANDLE_VALUE (-1), as the original's.
PRINTPLATFORM_API void* ExApi_CreateFile(const char* name, uint32_t access, uint32_t share, void*,
                                         uint32_t creation, uint32_t, void*, uint32_t* error) {
  return wrapped_call(always("ExApi_CreateFile", FailureTest::kMinusOne), error, [&]() -> void* {
    void* handle = open_file(name, access, share, creation);
    // open_file reports failure as null, but the failure test above and Windows callers look for
    // -1. Passing null through would make a failed open look like a valid handle.
    return handle != nullptr ? handle : reinterpret_cast<void*>(intptr_t{-1});
  });
}

PRINTPLATFORM_API int32_t ExApi_WriteFile(void* handle, const void* buffer, uint32_t length, uint32_t* done, void*,
                                          uint32_t* error) {
  return wrapped_call(always("ExApi_WriteFile", FailureTest::kNotTrue), error,
                      [&] { return static_cast<int32_t>(write_file(handle, buffer, length, done)); });
}

// Zero is a valid answer, the start of the file, so failure is told by all bits set. The distance
// is signed, which allows moves backwards.
PRINTPLATFORM_API uint32_t ExApi_SetFilePointer(void* handle, int32_t distance, int32_t* high, uint32_t method,
                                                uint32_t* error) {
  return wrapped_call(always("ExApi_SetFilePointer", FailureTest::kMinusOne), error,
                      [&] { return set_file_pointer(handle, distance, high, method); });
}

// FILE_ATTRIBUTE_DIRECTORY (0x10), FILE_ATTRIBUTE_NORMAL (0x80), or
// INVALID_FILE_ATTRIBUTES.
PRINTPLATFORM_API uint32_t ExApi_GetFileAttributes(const char* name, uint32_t* error) {
  return wrapped_call(always("ExApi_GetFileAttributes", FailureTest::kMinusOne), error, [&]() -> uint32_t {
    // The substitution keeps a null pointer from reaching file_status; a null name is looked up as
    // an empty one.
    auto status = platform::os::file_status(name == nullptr ? "" : name);
    if (!status) {
      set_call_error_from_system();
      return 0xFFFFFFFF;
    }
    // Anything that exists and is not a directory answers 0x80, so callers learn nothing here
    // about read-only or hidden files.
    return status->kind == platform::os::FileKind::kDirectory ? 0x10 : 0x80;
  });
}

// The current folder; too small a buffer gives the size needed with its NUL.
PRINTPLATFORM_API uint32_t ExApi_GetCurrentDirectory(uint32_t size, char* buffer, uint32_t* error) {
  return wrapped_call(always("ExApi_GetCurrentDirectory", FailureTest::kZero), error, [&]() -> uint32_t {
    auto folder = platform::os::current_directory();
    if (!folder) {
      set_call_error_from_system();
      return 0;
    }
    // For the folder /srv/app, 8 characters long, a size of 8 answers 9 and writes nothing, while
    // a size of 9 copies 9 bytes with the NUL and answers 8. With a buffer given, an answer larger
    // than `size` therefore means it was too small. No call error is set for this, as the answer
    // is not zero.
    if (buffer == nullptr || folder->size() + 1 > size) return static_cast<uint32_t>(folder->size() + 1);
    std::memcpy(buffer, folder->c_str(), folder->size() + 1);
    return static_cast<uint32_t>(folder->size());
  });
}

// A library the process has loaded already, by name; null names the
// program. No reference is kept, as the original's handle counts none.
PRINTPLATFORM_API void* ExApi_GetModuleHandle(const char* name, uint32_t* error) {
  return wrapped_call(always("ExApi_GetModuleHandle"), error, [&]() -> void* {
    if (name == nullptr) return platform::os::main_module_handle();
    void* module = platform::os::loaded_library(name);
    if (module == nullptr) {
      set_call_error(platform::os::kErrorModNotFound);
      return nullptr;
    }
    // This gives back the reference the lookup took, so repeated queries do not pin the library in
    // memory. The handle stays good only while something else keeps the library loaded, and the
    // caller must not free it.
    platform::os::free_library(module);
    return module;
  });
}

// The pseudo-handles of the calling process and thread.
PRINTPLATFORM_API void* ExApi_GetCurrentProcess(uint32_t* error) {
  // Here -1 is the right answer, though ExApi_CreateFile uses the same value for failure, so this
  // rule must not carry FailureTest::kMinusOne.
  return wrapped_call(always("ExApi_GetCurrentProcess"), error, [] { return reinterpret_cast<void*>(intptr_t{-1}); });
}

PRINTPLATFORM_API void* ExApi_GetCurrentThread(uint32_t* error) {
  return wrapped_call(always("ExApi_GetCurrentThread"), error, [] { return reinterpret_cast<void*>(intptr_t{-2}); });
}

// The process's error mode, kept for callers that set it and put it back.
PRINTPLATFORM_API uint32_t ExApi_SetErrorMode(uint32_t mode, uint32_t* error) {
  // One value serves all threads of the process and starts at 0. Being local to this function, it
  // is stored and handed back but changes no other behaviour.
  static std::atomic<uint32_t> error_mode{0};
  // The exchange stores the new mode and fetches the old one in a single step, so two threads
  // setting modes at once each get the one they replaced. A first call with 1 answers 0, and
  // putting back that 0 answers 1.
  return wrapped_call(always("ExApi_SetErrorMode"), error, [&] { return error_mode.exchange(mode); });
}
