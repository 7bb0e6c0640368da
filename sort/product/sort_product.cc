/*
 * Reads string settings from one registry key of the local machine and loads a library by name,
 * turning down relative paths before the loader sees them.
 */
#include "sort/product/sort_product.h"

#include <algorithm>
#include <cstring>

#include "platform/os/settings/registry.h"
#include "platform/os/errors/windows_error.h"

namespace sortproduct {
namespace {

constexpr std::string_view kProductKey = "SOFTWARE\\Karnell\\Mirrane";

}  // namespace

std::optional<std::string> product_setting(std::string_view name, uint32_t limit, bool cut) {
  using namespace platform::os;
  RegistryKey key;
  if (open_key(registry_root(RegistryRoot::kLocalMachine), kProductKey, KeyAccess::kRead, key) !=
      RegistryResult::kSuccess) {
    return std::nullopt;
  }
  // The first query passes no buffer and asks only for type and size; the second fetches the
  // bytes.
  uint32_t type = 0, size = 0;
  if (query_value(key, name, &type, nullptr, &size) != RegistryResult::kSuccess || type != kValueString) {
    return std::nullopt;
  }
  if (size > limit && !cut) return std::nullopt;
  std::string data(size, '\0');
  if (query_value(key, name, &type, data.data(), &size) != RegistryResult::kSuccess) return std::nullopt;
  data.resize(std::min<size_t>(size, data.size()));
  // Ends the text at its first zero byte, then at the limit: with cut and a limit of 4, ABCDEF
  // becomes ABCD.
  data.resize(std::min(std::strlen(data.c_str()), static_cast<size_t>(limit)));
  return data;
}

platform::os::LibraryHandle load_product_library(const std::string& name, uint32_t* error) {
  bool absolute = !name.empty() && name[0] == '/';
  // A separator anywhere in a name that does not start with / marks a relative path, backslashes
  // included.
  if (!absolute && name.find_first_of("\\/") != std::string::npos) {
    *error = platform::os::kErrorModNotFound;
    return nullptr;
  }
  platform::os::LibraryHandle module =
      platform::os::load_library(name, reinterpret_cast<const void*>(&load_product_library));
  if (module == nullptr) *error = platform::os::kErrorModNotFound;
  return module;
}

}  // namespace sortproduct
