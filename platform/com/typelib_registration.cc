#include "platform/com/typelib_registration.h"

#include <cstdio>

#include "platform/com/activation.h"
#include "platform/os/settings/registry.h"

namespace platform::com {
namespace {

using namespace platform::os;

constexpr const char* kTypeLibKey = "SOFTWARE\\Classes\\TypeLib";

std::string version_key(const Guid& id, uint16_t major, uint16_t minor) {
  char version[16];
  std::snprintf(version, sizeof version, "%x.%x", major, minor);
  return guid_text(id) + "\\" + version;
}

bool set_text(const RegistryKey& key, std::string_view name, const std::string& text) {
  return set_value(key, name, kValueString, text + std::string(1, '\0')) == RegistryResult::kSuccess;
}

bool empty_key(const RegistryKey& key) {
  std::string name;
  StoredValue value;
  return enum_key(key, 0, name) == RegistryResult::kNoMoreItems &&
         enum_value(key, 0, value) == RegistryResult::kNoMoreItems;
}

}  // namespace

Result register_type_library(TypeLib* library, const std::string& path, const std::string& help_folder) {
  LibraryAttributes attributes{};
  if (library == nullptr || !library_attributes(library, &attributes)) return kTypeLibraryDamaged;
  RegistryKey root = registry_root(RegistryRoot::kLocalMachine);
  RegistryKey version, platform_key;
  std::string key = std::string(kTypeLibKey) + "\\" + version_key(attributes.id, attributes.major, attributes.minor);
  if (create_key(root, key, KeyAccess::kReadWrite, version, nullptr) != RegistryResult::kSuccess ||
      create_key(version, "0\\linux", KeyAccess::kReadWrite, platform_key, nullptr) != RegistryResult::kSuccess ||
      !set_text(platform_key, "", path) || !set_text(version, "HELPDIR", help_folder)) {
    return kFailed;
  }
  return kOk;
}

Result unregister_type_library(const Guid& id, uint16_t major, uint16_t minor, uint32_t, uint32_t) {
  RegistryKey root = registry_root(RegistryRoot::kLocalMachine);
  std::string library_key = std::string(kTypeLibKey) + "\\" + guid_text(id);
  std::string key = std::string(kTypeLibKey) + "\\" + version_key(id, major, minor);
  RegistryKey opened;
  if (open_key(root, key, KeyAccess::kReadWrite, opened) != RegistryResult::kSuccess) return kElementNotFound;
  for (const char* below : {"\\0\\linux", "\\0"}) {
    if (delete_key(root, key + below) != RegistryResult::kSuccess) return kFailed;
  }
  if (delete_key(root, key) != RegistryResult::kSuccess) return kFailed;
  for (const std::string& above : {library_key, std::string(kTypeLibKey)}) {
    if (open_key(root, above, KeyAccess::kReadWrite, opened) == RegistryResult::kSuccess && empty_key(opened)) {
      delete_key(root, above);
    }
  }
  return kOk;
}

}  // namespace platform::com
