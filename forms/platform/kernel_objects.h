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

inline constexpr uint32_t kWaitObject0 = 0;
inline constexpr uint32_t kWaitFailed = 0xFFFFFFFF;
inline constexpr uint32_t kInfinite = 0xFFFFFFFF;

// Null (call error set) when the object cannot be made.
KernelHandle create_semaphore(int32_t initial, int32_t maximum, const char* name);
uint32_t wait_for_object(KernelHandle handle, uint32_t milliseconds);
bool release_semaphore(KernelHandle handle, int32_t count, int32_t* previous);
bool close_kernel_handle(KernelHandle handle);

inline constexpr uint32_t kInvalidFilePointer = 0xFFFFFFFF;

// Win32 access (GENERIC_READ, GENERIC_WRITE), share and creation numbers.
KernelHandle open_file(const char* name, uint32_t access, uint32_t share, uint32_t creation);
bool write_file(KernelHandle handle, const void* buffer, uint32_t length, uint32_t* done);
uint32_t set_file_pointer(KernelHandle handle, int32_t distance, int32_t* high, uint32_t method);

}  // namespace printplatform
