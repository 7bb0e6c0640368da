// The settings store: keys and typed values under two roots, the local
// machine and the current user, with the results the run-time's libraries
// expect of the original system's registry. Each root is one text file in a
// folder that a setting names (registry_file.h), which users may read and edit
// (docs/architecture/registry.md).
//
// Keys are paths of names ("SOFTWARE\Karnell\COBOL") below a root; names of
// keys and values compare without regard to ASCII case and keep the case
// they were created with. Every call reads the store afresh, so a change by
// another process, or by a user's editor, is seen at once. Nothing here waits
// except a writer for another writer's short rewrite of the file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/os/settings/registry_file.h"
#include "platform/os/settings/registry_format.h"
#include "platform/os/settings/registry_names.h"
#include "platform/os/settings/registry_types.h"

namespace platform::os {

enum class KeyAccess { kRead, kReadWrite };

// An open key. open_key, create_key and registry_root fill it; callers hand
// it back unchanged. It holds no system resource: closing a key is dropping it.
struct RegistryKey {
  bool open = false;      // false for a key never opened: calls give kInvalidHandle
  std::string folder;     // the root's folder, fixed when the root was opened
  RegistryRoot root = RegistryRoot::kLocalMachine;  // the root the folder is of (its mode)
  KeyPath path;           // the key's names from the root; empty for the root
  bool writable = false;  // opened for reading and writing
};

// A root, open for reading and writing, as the original system's predefined
// keys are. Its folder is read from the settings now.
RegistryKey registry_root(RegistryRoot root);

// Opens `subkey` below `parent` ("" opens the parent again). kNotFound when
// it does not exist; kAccessDenied when writing is asked for and the root's
// folder cannot be written.
RegistryResult open_key(const RegistryKey& parent, std::string_view subkey, KeyAccess access, RegistryKey& key);

// Opens `subkey`, creating it and any missing key above it first; `created`
// (may be null) tells which. The parent must be writable.
RegistryResult create_key(const RegistryKey& parent, std::string_view subkey, KeyAccess access, RegistryKey& key,
                          bool* created);

// Reads a value ("" is the key's default value). `type` and `size` may be
// null. With `data` null, `size` receives the size of the data; with a
// buffer of `*size` bytes that is too small, kMoreData and `*size` the size
// needed; else the data is copied and `*size` is its size. A value whose line
// in the file cannot be read is kNotFound.
RegistryResult query_value(const RegistryKey& key, std::string_view name, uint32_t* type, void* data,
                           uint32_t* size);

// Sets a value to `bytes` of `type` (any number, ValueType names the known
// ones), replacing a value of that name. Strings are expected with their NUL.
RegistryResult set_value(const RegistryKey& key, std::string_view name, uint32_t type, std::string_view bytes);

RegistryResult delete_value(const RegistryKey& key, std::string_view name);

// Deletes `subkey` of `parent` with its values; kAccessDenied when it has
// subkeys of its own (they are deleted first, one by one).
RegistryResult delete_key(const RegistryKey& parent, std::string_view subkey);

// The name of the `index`th subkey, in case-blind order of names, or
// kNoMoreItems past the last.
RegistryResult enum_key(const RegistryKey& key, uint32_t index, std::string& name);

// The `index`th value, in the order the store holds them, or kNoMoreItems.
RegistryResult enum_value(const RegistryKey& key, uint32_t index, StoredValue& value);

}  // namespace platform::os
