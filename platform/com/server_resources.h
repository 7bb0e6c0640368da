// Resources of COM server libraries by type name and id: a server library
// exports a table of them,
//   COBPLAT_TYPED_RESOURCE_TABLE = {{"REGISTRY", 1, script, size}, ...,
//                                   {nullptr, 0, nullptr, 0}};
// "REGISTRY" (its registration script), "DEFCLASSLIST" (its class list) and
// "TYPELIB" (its type library, type_library.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/com/com_objects.h"

struct COBPLAT_TYPED_RESOURCE {
  const char* type;
  uint32_t id;
  const void* data;
  size_t size;
};

#define COBPLAT_TYPED_RESOURCE_TABLE \
  extern "C" __attribute__((visibility("default"))) const COBPLAT_TYPED_RESOURCE cobplat_typed_resource_table[]

namespace platform::com {

// The resource's bytes in the library loaded from `path` (loaded once and
// kept), empty when the library, its table or the resource is missing.
std::span<const uint8_t> find_typed_resource(const std::string& path, std::string_view type, uint32_t id);
// The full path of the library that holds `address` (dladdr), or "".
std::string module_path(const void* address);
// LoadTypeLib on a server library's path: its "TYPELIB" resource 1.
Result load_type_library(const std::string& path, TypeLib** out);

}  // namespace platform::com
