// The library's entries, bound by name by its callers. The names are those of
// the iconv interface: load this library by name, never link it, or its
// entries would stand in for the C library's own.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "outside/iconvbridge/descriptor.h"

namespace {

using iconvbridge::Descriptor;

Descriptor* as_descriptor(void* handle) {
  if (handle == nullptr || handle == reinterpret_cast<void*>(-1)) return nullptr;
  return static_cast<Descriptor*>(handle);
}

}  // namespace

#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT void* iconv_open(const char* to, const char* from) {
  if (to == nullptr || from == nullptr) return reinterpret_cast<void*>(-1);
  try {
    std::unique_ptr<Descriptor> descriptor = Descriptor::open(to, from);
    if (!descriptor) return reinterpret_cast<void*>(-1);
    return descriptor.release();
  } catch (...) {
    return reinterpret_cast<void*>(-1);
  }
}

EXPORT size_t iconv(void* handle, const char** in, size_t* in_left, char** out, size_t* out_left) {
  Descriptor* descriptor = as_descriptor(handle);
  if (descriptor == nullptr) return static_cast<size_t>(-1);
  int64_t result = descriptor->convert(reinterpret_cast<const uint8_t**>(in), in_left,
                                       reinterpret_cast<uint8_t**>(out), out_left);
  return result < 0 ? static_cast<size_t>(-1) : static_cast<size_t>(result);
}

// `settings` addresses the caller's 160-byte settings block.
EXPORT int iconv_ext(void* handle, const void* settings) {
  Descriptor* descriptor = as_descriptor(handle);
  if (descriptor == nullptr || settings == nullptr) return -1;
  return descriptor->apply_settings(*static_cast<const iconvbridge::IconvExtBlock*>(settings)) ? 0
                                                                                              : -1;
}

EXPORT int iconv_error(void* handle) {
  Descriptor* descriptor = as_descriptor(handle);
  return descriptor == nullptr ? 0 : descriptor->error();
}

EXPORT int iconv_close(void* handle) {
  Descriptor* descriptor = as_descriptor(handle);
  if (descriptor == nullptr) return -1;
  delete descriptor;
  return 0;
}
