/*
 * Finds a resource by walking the table that a server library exports, and builds type library
 * loading on that lookup.
 */
#include "platform/com/server_resources.h"

#include <dlfcn.h>

#include <cstring>

#include "platform/com/type_library.h"
#include "platform/os/libraries/dynamic_library.h"

namespace platform::com {

// The bytes returned are the library's own, not a copy. They stay valid because the library is not
// unloaded here.
std::span<const uint8_t> find_typed_resource(const std::string& path, std::string_view type, uint32_t id) {
  platform::os::LibraryHandle library = platform::os::load_library(path);
  if (library == nullptr) return {};
  auto* table = static_cast<const COBPLAT_TYPED_RESOURCE*>(
      platform::os::find_symbol(library, "cobplat_typed_resource_table"));
  // The entry with a null type ends the walk, so a table without one would be read past its end.
  for (; table != nullptr && table->type != nullptr; ++table) {
    if (table->id == id && type == table->type) {
      return {static_cast<const uint8_t*>(table->data), table->size};
    }
  }
  return {};
}

std::string module_path(const void* address) {
  Dl_info info{};
  if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return {};
  char resolved[4096];
  // If the path cannot be resolved, the name the loader reported is returned unchanged.
  if (realpath(info.dli_fname, resolved) == nullptr) return info.dli_fname;
  return resolved;
}

Result load_type_library(const std::string& path, TypeLib** out) {
  *out = nullptr;
  std::span<const uint8_t> text = find_typed_resource(path, "TYPELIB", 1);
  // A missing library, table or resource gives the same result as an empty one.
  if (text.empty()) return kTypeLibraryDamaged;
  return read_type_library(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), out);
}

}  // namespace platform::com
