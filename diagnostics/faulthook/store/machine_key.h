// Reading the local-machine root of the settings store, as the fault hook
// and the error report program both do: a key opened for reading, its
// numbers and texts by name. A value of the wrong type counts as missing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/os/settings/registry.h"

namespace faulthook {

// Opens `path` below the local-machine root for reading; false when missing.
bool open_machine_key(std::string_view path, platform::os::RegistryKey& key);

// A text value (string or expandable string) of up to `capacity` - 1 bytes,
// cut at its first NUL; nothing when missing or of another type.
bool read_key_text(const platform::os::RegistryKey& key, std::string_view name, size_t capacity, std::string& text);
// A 4-byte number; false (and `value` untouched) when missing or of another type.
bool read_key_number(const platform::os::RegistryKey& key, std::string_view name, uint32_t& value);

// A number or text (of up to `capacity` - 1 bytes) of a local-machine key;
// `fallback` or empty when missing.
uint32_t key_number(std::string_view key_path, std::string_view name, uint32_t fallback);
std::string key_text(std::string_view key_path, std::string_view name, size_t capacity);

}  // namespace faulthook
