// Damaged class lists: a yes or no each time, nothing read past the list
// (the input is copied into a buffer of its exact size).
#include <cstdint>
#include <cstring>
#include <memory>

#include "objects/comserver/class_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto copy = std::make_unique<uint8_t[]>(size);
  if (size != 0) std::memcpy(copy.get(), data, size);
  size_t taken = 0;
  comserver::walk_class_list(copy.get(), size, [&](std::string_view name, const platform::com::Guid&) {
    if (name.empty() || name.size() > comserver::kMaxClassNameBytes) __builtin_trap();
    return ++taken < 1000;
  });
  return 0;
}
