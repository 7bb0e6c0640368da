/*
 * Wraps a descriptor in plain C-style functions with an opaque handle: opening hands ownership to
 * the caller, the calls in between borrow it, and closing deletes it.
 */
#include "outside/iconvbridge/entries.h"

#include <cstdint>
#include <memory>

#include "outside/iconvbridge/descriptor.h"

namespace iconvbridge {
namespace {

void* const kFailed = reinterpret_cast<void*>(-1);

// Filters out only null and the failure value. Another pointer is cast unchecked, so it must come
// from entry_open and not be closed yet.
Descriptor* as_descriptor(void* handle) {
  if (handle == nullptr || handle == kFailed) return nullptr;
  return static_cast<Descriptor*>(handle);
}

}  // namespace

void* entry_open(const char* to, const char* from) {
  if (to == nullptr || from == nullptr) return kFailed;
  // Allocation and string building can throw, and an exception must not reach a C caller.
  try {
    std::unique_ptr<Descriptor> descriptor = Descriptor::open(to, from);
    if (!descriptor) return kFailed;
    return descriptor.release();
  } catch (...) {
    return kFailed;
  }
}

size_t entry_convert(void* handle, const char** in, size_t* in_left, char** out, size_t* out_left) {
  Descriptor* descriptor = as_descriptor(handle);
  if (descriptor == nullptr) return static_cast<size_t>(-1);
  int64_t result = descriptor->convert(reinterpret_cast<const uint8_t**>(in), in_left,
                                       reinterpret_cast<uint8_t**>(out), out_left);
  // Failure becomes the largest size_t, as iconv callers expect.
  return result < 0 ? static_cast<size_t>(-1) : static_cast<size_t>(result);
}

int entry_settings(void* handle, const void* settings) {
  Descriptor* descriptor = as_descriptor(handle);
  if (descriptor == nullptr || settings == nullptr) return -1;
  return descriptor->apply_settings(*static_cast<const IconvExtBlock*>(settings)) ? 0 : -1;
}

int entry_error(void* handle) {
  Descriptor* descriptor = as_descriptor(handle);
  // A null or failed handle gives 0, the same as a descriptor that has met no error.
  return descriptor == nullptr ? 0 : descriptor->error();
}

int entry_close(void* handle) {
  Descriptor* descriptor = as_descriptor(handle);
  if (descriptor == nullptr) return -1;
  delete descriptor;
  return 0;
}

}  // namespace iconvbridge
