#include "diagnostics/faulthook/store/machine_key.h"

#include <algorithm>
#include <cstring>

namespace faulthook {

using platform::os::RegistryKey;
using platform::os::RegistryResult;

bool open_machine_key(std::string_view path, RegistryKey& key) {
  RegistryKey root = platform::os::registry_root(platform::os::RegistryRoot::kLocalMachine);
  return platform::os::open_key(root, path, platform::os::KeyAccess::kRead, key) == RegistryResult::kSuccess;
}

bool read_key_text(const RegistryKey& key, std::string_view name, size_t capacity, std::string& text) {
  std::string data(capacity, '\0');
  uint32_t size = static_cast<uint32_t>(capacity);
  uint32_t type = 0;
  if (platform::os::query_value(key, name, &type, data.data(), &size) != RegistryResult::kSuccess) return false;
  if (type != platform::os::kValueString && type != platform::os::kValueExpandString) return false;
  data.resize(size);
  text.assign(data.c_str(), std::min(std::strlen(data.c_str()), capacity - 1));
  return true;
}

bool read_key_number(const RegistryKey& key, std::string_view name, uint32_t& value) {
  uint32_t number = 0;
  uint32_t size = sizeof number;
  uint32_t type = 0;
  if (platform::os::query_value(key, name, &type, &number, &size) != RegistryResult::kSuccess) return false;
  if (type != platform::os::kValueNumber || size != sizeof number) return false;
  value = number;
  return true;
}

uint32_t key_number(std::string_view key_path, std::string_view name, uint32_t fallback) {
  RegistryKey key;
  if (!open_machine_key(key_path, key)) return fallback;
  read_key_number(key, name, fallback);
  return fallback;
}

std::string key_text(std::string_view key_path, std::string_view name, size_t capacity) {
  RegistryKey key;
  std::string text;
  if (open_machine_key(key_path, key)) read_key_text(key, name, capacity, text);
  return text;
}

}  // namespace faulthook
