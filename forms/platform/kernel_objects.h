// Handles of kernel objects that the wrappers hand out: semaphores and
// files (on the platform's files, with their share modes). A named
// semaphore of count 1 is a lock file held with flock in the folder of the
// platform's named objects (COBPLAT_NAMED_OBJECTS, default
// /tmp/cobrt-named-<uid>), so that it is shared by the processes and freed
// when its holder ends, however it ends. An unnamed one counts in-process.
#pragma once

#include <cstdint>
#include <string_view>

namespace printplatform {

using KernelHandle = void*;

void set_kernel_handle_error();  // error 6

// What a kernel handle names. CloseHandle deletes it; WaitForSingleObject
// asks it to wait (a kind that cannot be waited for fails with error 6).
struct KernelObject {
  virtual ~KernelObject() = default;
  virtual uint32_t wait(uint32_t milliseconds);
};

// Hands out a handle for an object of another kind (processes, mappings,
// file searches), closed by close_kernel_handle.
KernelHandle keep_kernel_object(KernelObject* object);
// The object behind a handle (of that kind), or null with error 6.
KernelObject* known_kernel_object(KernelHandle handle);
template <typename Kind>
Kind* kernel_object_of(KernelHandle handle) {
  Kind* kind = dynamic_cast<Kind*>(known_kernel_object(handle));
  if (kind == nullptr) set_kernel_handle_error();
  return kind;
}

inline constexpr uint32_t kWaitObject0 = 0;
inline constexpr uint32_t kWaitFailed = 0xFFFFFFFF;
inline constexpr uint32_t kInfinite = 0xFFFFFFFF;

// Null (call error set) when the object cannot be made.
KernelHandle create_semaphore(int32_t initial, int32_t maximum, const char* name);
uint32_t wait_for_object(KernelHandle handle, uint32_t milliseconds);
bool release_semaphore(KernelHandle handle, int32_t count, int32_t* previous);
bool close_kernel_handle(KernelHandle handle);

inline constexpr uint32_t kInvalidFilePointer = 0xFFFFFFFF;

// The platform file (a descriptor) behind a file handle; -1 with error 6
// for a handle that names no file.
int32_t file_of(KernelHandle handle);

// Win32 access (GENERIC_READ, GENERIC_WRITE), share and creation numbers.
KernelHandle open_file(const char* name, uint32_t access, uint32_t share, uint32_t creation);
bool write_file(KernelHandle handle, const void* buffer, uint32_t length, uint32_t* done);
uint32_t set_file_pointer(KernelHandle handle, int32_t distance, int32_t* high, uint32_t method);

}  // namespace printplatform
