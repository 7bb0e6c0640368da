#include "platform/com/typelib_registration.h"

#include <cstdio>
#include <cstring>

#include "platform/com/activation.h"
#include "platform/os/codepages/code_page.h"
#include "platform/os/settings/registry.h"
#include "platform/com/variant.h"

namespace platform::com {
namespace {

using namespace platform::os;

constexpr const char* kTypeLibKey = "SOFTWARE\\Classes\\TypeLib";
constexpr const char* kInterfaceKey = "SOFTWARE\\Classes\\Interface";
// The proxy of automation interfaces, which marshals them by their type
// information.
constexpr const char* kDispatchProxy = "{00020420-0000-0000-C000-000000000046}";

std::string version_text(uint16_t major, uint16_t minor) {
  char version[16];
  std::snprintf(version, sizeof version, "%x.%x", major, minor);
  return version;
}

std::string version_key(const Guid& id, uint16_t major, uint16_t minor) {
  return guid_text(id) + "\\" + version_text(major, minor);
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

std::string text_value(const RegistryKey& key, std::string_view name) {
  char text[256] = {};
  uint32_t size = sizeof text - 1;
  if (query_value(key, name, nullptr, text, &size) != RegistryResult::kSuccess) return {};
  return std::string(text, strnlen(text, size));
}

// "Interface\{IID}" of each dispatch interface: its name, the proxy that
// marshals it, and the library and version that describe it.
bool register_interfaces(TypeLib* library, const LibraryAttributes& attributes) {
  RegistryKey root = registry_root(RegistryRoot::kLocalMachine);
  for (uint32_t i = 0; i < library->type_info_count(); ++i) {
    TypeInfo* type = nullptr;
    if (failed(library->type_info(i, &type))) return false;
    TypeAttributes* its = nullptr;
    bool dispatch = !failed(type->type_attributes(&its)) && its->kind == TypeKind::kDispatch;
    Guid id = dispatch ? its->guid : Guid{};
    if (its != nullptr) type->release_type_attributes(its);
    char16_t* wide = nullptr;
    std::string name;
    if (dispatch && !failed(type->documentation(-1, &wide))) {
      name = platform::os::utf16_to_utf8(std::u16string_view(wide, bstr_length(wide))).value_or("");
      bstr_free(wide);
    }
    type->release();
    if (!dispatch) continue;
    RegistryKey key, proxy, described;
    if (create_key(root, std::string(kInterfaceKey) + "\\" + guid_text(id), KeyAccess::kReadWrite, key, nullptr) !=
            RegistryResult::kSuccess ||
        !set_text(key, "", name) ||
        create_key(key, "ProxyStubClsid32", KeyAccess::kReadWrite, proxy, nullptr) != RegistryResult::kSuccess ||
        !set_text(proxy, "", kDispatchProxy) ||
        create_key(key, "TypeLib", KeyAccess::kReadWrite, described, nullptr) != RegistryResult::kSuccess ||
        !set_text(described, "", guid_text(attributes.id)) ||
        !set_text(described, "Version", version_text(attributes.major, attributes.minor))) {
      return false;
    }
  }
  return true;
}

// The interfaces the library's version described go with it.
void unregister_interfaces(const Guid& id, uint16_t major, uint16_t minor) {
  RegistryKey root = registry_root(RegistryRoot::kLocalMachine);
  RegistryKey interfaces;
  if (open_key(root, kInterfaceKey, KeyAccess::kReadWrite, interfaces) != RegistryResult::kSuccess) return;
  std::string library = guid_text(id), version = version_text(major, minor);
  std::string name;
  for (uint32_t i = 0; enum_key(interfaces, i, name) == RegistryResult::kSuccess;) {
    RegistryKey described;
    bool ours = open_key(interfaces, name + "\\TypeLib", KeyAccess::kRead, described) == RegistryResult::kSuccess &&
                text_value(described, "") == library && text_value(described, "Version") == version;
    if (!ours) {
      ++i;
      continue;
    }
    for (const char* below : {"\\TypeLib", "\\ProxyStubClsid32", ""}) delete_key(interfaces, name + below);
  }
  if (empty_key(interfaces)) delete_key(root, kInterfaceKey);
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
      !set_text(platform_key, "", path) || !set_text(version, "HELPDIR", help_folder) ||
      !register_interfaces(library, attributes)) {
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
  unregister_interfaces(id, major, minor);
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
