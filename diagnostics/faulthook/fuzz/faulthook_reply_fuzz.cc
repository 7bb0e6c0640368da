// Any bytes as the attaching service's reply.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "diagnostics/faulthook/launch/service_reply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  faulthook::Detail detail;
  faulthook::read_service_reply(reinterpret_cast<const char*>(data), size, detail);
  if (detail.used >= faulthook::kDetailBytes || std::strlen(detail.text) != detail.used) __builtin_trap();
  return 0;
}
