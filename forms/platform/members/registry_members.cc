// Registry members on the settings store. The predefined keys are the
// numbers 0x80000001 (current user) and 0x80000002 (local machine); an
// opened key is a handle of its own, freed by ExApi_RegCloseKey.
#include <mutex>
#include <set>

#include "forms/platform/api_members.h"
#include "forms/platform/call_rule.h"
#include "platform/os/settings/registry.h"

using namespace printplatform;
using platform::os::RegistryKey;
using platform::os::RegistryResult;

namespace {

constexpr uintptr_t kCurrentUser = 0x80000001;
constexpr uintptr_t kLocalMachine = 0x80000002;

std::mutex& keys_mutex() {
  static std::mutex mutex;
  return mutex;
}
std::set<RegistryKey*>& open_keys() {
  static std::set<RegistryKey*> keys;
  return keys;
}

// The key a handle names; false for one that names none.
bool key_of(void* handle, RegistryKey& key) {
  const auto value = reinterpret_cast<uintptr_t>(handle);
  if (value == kCurrentUser || value == kLocalMachine) {
    key = platform::os::registry_root(value == kCurrentUser ? platform::os::RegistryRoot::kCurrentUser
                                                            : platform::os::RegistryRoot::kLocalMachine);
    return true;
  }
  std::lock_guard<std::mutex> hold(keys_mutex());
  auto* opened = static_cast<RegistryKey*>(handle);
  if (open_keys().count(opened) == 0) return false;
  key = *opened;
  return true;
}

int32_t open_subkey(void* parent_handle, const char* subkey, void** result) {
  RegistryKey parent;
  if (!key_of(parent_handle, parent)) return static_cast<int32_t>(RegistryResult::kInvalidHandle);
  auto* key = new RegistryKey;
  const RegistryResult status =
      platform::os::open_key(parent, subkey == nullptr ? "" : subkey, platform::os::KeyAccess::kRead, *key);
  if (status != RegistryResult::kSuccess) {
    delete key;
    return static_cast<int32_t>(status);
  }
  std::lock_guard<std::mutex> hold(keys_mutex());
  open_keys().insert(key);
  *result = key;
  return 0;
}

}  // namespace

PRINTPLATFORM_API int32_t ExApi_RegOpenKey(void* key, const char* subkey, void** result, uint32_t* error) {
  return wrapped_call(always("ExApi_RegOpenKey", FailureTest::kNotSuccess), error,
                      [&] { return open_subkey(key, subkey, result); });
}

PRINTPLATFORM_API int32_t ExApi_RegOpenKeyEx(void* key, const char* subkey, uint32_t, uint32_t, void** result,
                                             uint32_t* error) {
  return wrapped_call(always("ExApi_RegOpenKeyEx", FailureTest::kNotSuccess), error,
                      [&] { return open_subkey(key, subkey, result); });
}

PRINTPLATFORM_API int32_t ExApi_RegQueryValueEx(void* key, const char* name, uint32_t*, uint32_t* type,
                                                uint8_t* data, uint32_t* size, uint32_t* error) {
  return wrapped_call(always("ExApi_RegQueryValueEx", FailureTest::kNotSuccess), error, [&]() -> int32_t {
    RegistryKey opened;
    if (!key_of(key, opened)) return static_cast<int32_t>(RegistryResult::kInvalidHandle);
    return static_cast<int32_t>(platform::os::query_value(opened, name == nullptr ? "" : name, type, data, size));
  });
}

PRINTPLATFORM_API int32_t ExApi_RegCloseKey(void* key, uint32_t* error) {
  return wrapped_call(always("ExApi_RegCloseKey"), error, [&]() -> int32_t {
    const auto value = reinterpret_cast<uintptr_t>(key);
    if (value == kCurrentUser || value == kLocalMachine) return 0;
    std::lock_guard<std::mutex> hold(keys_mutex());
    auto* opened = static_cast<RegistryKey*>(key);
    if (open_keys().erase(opened) == 0) return static_cast<int32_t>(RegistryResult::kInvalidHandle);
    delete opened;
    return 0;
  });
}
