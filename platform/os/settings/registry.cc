// The calls of the settings store on the image of one root's file: reads
// decode the file, changes go through update_store, which holds the root's
// lock around reading, changing and replacing the file.
#include "platform/os/settings/registry.h"

#include <algorithm>
#include <cstring>

namespace platform::os {
namespace {

// The key's own section; null for a key that exists only because keys below
// it are written (as a user may write them) or does not exist.
StoredKey* find_section(StoreImage& image, const KeyPath& path) {
  for (auto& key : image.keys) {
    // The pointer leads into image.keys, so adding or erasing a key makes it invalid.
    if (key.reachable && same_path(key.path, path)) return &key;
  }
  return nullptr;
}

bool key_exists(const StoreImage& image, const KeyPath& path) {
  // The root exists even in an empty store. For other paths a section at or below the path is
  // enough: if the file holds just A\B\C, then A and A\B exist too.
  if (path.empty()) return true;
  return std::any_of(image.keys.begin(), image.keys.end(),
                     [&](const StoredKey& key) { return key.reachable && path_below(key.path, path, true); });
}

bool has_subkeys(const StoreImage& image, const KeyPath& path) {
  return std::any_of(image.keys.begin(), image.keys.end(),
                     [&](const StoredKey& key) { return key.reachable && path_below(key.path, path, false); });
}

// The path with each name spelled as the store's keys already spell it.
KeyPath stored_spelling(const StoreImage& image, KeyPath path) {
  for (const auto& key : image.keys) {
    if (!key.reachable) continue;
    // Matching stops at the first name that differs, so a name is respelled only under the same
    // parents. With SOFTWARE\Karnell stored, software\karnell\New becomes SOFTWARE\Karnell\New.
    for (size_t i = 0; i < path.size() && i < key.path.size() && same_name(path[i], key.path[i]); ++i) {
      path[i] = key.path[i];
    }
  }
  return path;
}

// The key's section, added when the key has none (it exists then only
// because keys below it have sections).
StoredKey& add_section(StoreImage& image, const KeyPath& path) {
  if (StoredKey* section = find_section(image, path)) return *section;
  StoredKey section;
  section.path = stored_spelling(image, path);
  image.keys.push_back(std::move(section));
  // The reference holds until the next section is added, which may move the vector's elements.
  return image.keys.back();
}

// Sections for the key and every key above it that has none, so that
// deleting the key later leaves those in place.
void add_sections_down_to(StoreImage& image, const KeyPath& path) {
  // Depth starts at 1 because the root needs no section. For A\B\C the sections A, A\B and A\B\C
  // are ensured in that order, so each new one takes up the spelling of those above it.
  for (size_t depth = 1; depth <= path.size(); ++depth) {
    add_section(image, KeyPath(path.begin(), path.begin() + static_cast<ptrdiff_t>(depth)));
  }
}

StoredValue* find_value(StoredKey* key, std::string_view name) {
  // Null is accepted so that the result of find_section can be passed straight in: a key without a
  // section has no values.
  if (key == nullptr) return nullptr;
  for (auto& line : key->lines) {
    if (line.value && same_name(line.value->name, name)) return &*line.value;
  }
  return nullptr;
}

// A new value goes after the section's last value, before comments or
// blank lines that a user put at its end.
void add_value(StoredKey& key, StoredValue value) {
  auto last_value = std::find_if(key.lines.rbegin(), key.lines.rend(), [](const SectionLine& line) {
    return line.value.has_value();
  });
  // The base of a reverse iterator is the position just after the element it found. For value,
  // value, comment that is index 2, before the comment; with no value at all it is the start of
  // the section.
  key.lines.insert(last_value.base(), SectionLine{.value = std::move(value), .kept_text = {}});
}

KeyPath below(const KeyPath& path, const KeyPath& names) {
  KeyPath full = path;
  full.insert(full.end(), names.begin(), names.end());
  return full;
}

// Reads the store of an open key that must still exist.
RegistryResult read_key_store(const RegistryKey& key, StoreImage& image) {
  if (!key.open) return RegistryResult::kInvalidHandle;
  if (RegistryResult result = read_store(key.folder, image); result != RegistryResult::kSuccess) return result;
  // An open key is just a folder and names, so another process may have deleted it since. That
  // gives kKeyDeleted, distinct from the kNotFound of a missing value or subkey.
  return key_exists(image, key.path) ? RegistryResult::kSuccess : RegistryResult::kKeyDeleted;
}

// Changes the store of an open, writable key that must still exist.
RegistryResult change_key_store(const RegistryKey& key, const std::function<RegistryResult(StoreImage&)>& change) {
  if (!key.open) return RegistryResult::kInvalidHandle;
  if (!key.writable) return RegistryResult::kAccessDenied;
  return update_store(key.folder, key.root, [&](StoreImage& image) {
    // The check runs inside update_store, under the writers' lock, so no other writer using that
    // lock can delete the key between the check and the change.
    return key_exists(image, key.path) ? change(image) : RegistryResult::kKeyDeleted;
  });
}

}  // namespace

RegistryKey registry_root(RegistryRoot root) {
  // Writable is set without looking at the folder; if it cannot be written, the first change
  // reports that.
  return RegistryKey{.open = true, .folder = registry_folder(root), .root = root, .path = {}, .writable = true};
}

RegistryResult open_key(const RegistryKey& parent, std::string_view subkey, KeyAccess access, RegistryKey& key) {
  if (!parent.open) return RegistryResult::kInvalidHandle;
  KeyPath names;
  if (!split_key_path(subkey, names)) return RegistryResult::kBadName;
  KeyPath path = below(parent.path, names);
  StoreImage image;
  if (RegistryResult result = read_store(parent.folder, image); result != RegistryResult::kSuccess) return result;
  // Existence is tested before write access, so a missing key gives kNotFound even in a read-only
  // folder.
  if (!key_exists(image, path)) return RegistryResult::kNotFound;
  bool writable = access == KeyAccess::kReadWrite;
  if (writable && registry_folder_read_only(parent.folder)) return RegistryResult::kAccessDenied;
  // The output is assigned last: a failed open leaves it untouched, and the caller may pass the
  // same object as parent and key.
  key = RegistryKey{
      .open = true, .folder = parent.folder, .root = parent.root, .path = std::move(path), .writable = writable};
  return RegistryResult::kSuccess;
}

RegistryResult create_key(const RegistryKey& parent, std::string_view subkey, KeyAccess access, RegistryKey& key,
                          bool* created) {
  KeyPath names;
  // A closed parent skips the name check, so that change_key_store answers kInvalidHandle whatever
  // the name is.
  if (parent.open && !split_key_path(subkey, names)) return RegistryResult::kBadName;
  KeyPath path = below(parent.path, names);
  bool made = false;
  RegistryResult result = change_key_store(parent, [&](StoreImage& image) {
    // Decided under the lock, so when two processes create the same key, one of them sees it as
    // made. A key that exists through its subkeys alone counts as existing.
    made = !key_exists(image, path);
    if (made) add_sections_down_to(image, path);
    return RegistryResult::kSuccess;
  });
  if (result != RegistryResult::kSuccess) return result;
  if (created != nullptr) *created = made;
  key = RegistryKey{.open = true, .folder = parent.folder, .root = parent.root, .path = std::move(path),
                    .writable = access == KeyAccess::kReadWrite};
  return RegistryResult::kSuccess;
}

RegistryResult query_value(const RegistryKey& key, std::string_view name, uint32_t* type, void* data,
                           uint32_t* size) {
  if (data != nullptr && size == nullptr) return RegistryResult::kInvalidParameter;
  StoreImage image;
  if (RegistryResult result = read_key_store(key, image); result != RegistryResult::kSuccess) return result;
  const StoredValue* value = find_value(find_section(image, key.path), name);
  if (value == nullptr) return RegistryResult::kNotFound;
  // The type is filled in before the size is checked, so a caller that gets kMoreData has it
  // already.
  if (type != nullptr) *type = value->type;
  if (size == nullptr) return RegistryResult::kSuccess;
  auto needed = static_cast<uint32_t>(value->data.size());
  // Nothing is copied in part: a 6-byte value and a 4-byte buffer give kMoreData with the size set
  // to 6.
  if (data != nullptr && *size < needed) {
    *size = needed;
    return RegistryResult::kMoreData;
  }
  if (data != nullptr) std::memcpy(data, value->data.data(), needed);
  *size = needed;
  return RegistryResult::kSuccess;
}

RegistryResult set_value(const RegistryKey& key, std::string_view name, uint32_t type, std::string_view bytes) {
  return change_key_store(key, [&](StoreImage& image) {
    // The key may exist through its subkeys alone, and a value needs a section to stand in.
    StoredKey& section = add_section(image, key.path);
    if (StoredValue* value = find_value(&section, name)) {
      // The name is left alone, so a replaced value keeps the spelling it was created with.
      value->type = type;
      value->data = bytes;
    } else {
      add_value(section, StoredValue{.name = std::string(name), .type = type, .data = std::string(bytes)});
    }
    return RegistryResult::kSuccess;
  });
}

RegistryResult delete_value(const RegistryKey& key, std::string_view name) {
  return change_key_store(key, [&](StoreImage& image) {
    StoredKey* section = find_section(image, key.path);
    // This also covers a null section, which the erase below could not take.
    if (find_value(section, name) == nullptr) return RegistryResult::kNotFound;
    // Erases all lines of that name, not just the first, so a duplicate cannot show up in its
    // place.
    std::erase_if(section->lines, [&](const SectionLine& line) {
      return line.value && same_name(line.value->name, name);
    });
    return RegistryResult::kSuccess;
  });
}

RegistryResult delete_key(const RegistryKey& parent, std::string_view subkey) {
  KeyPath names;
  if (parent.open && !split_key_path(subkey, names)) return RegistryResult::kBadName;
  // An empty subkey would make the path the parent's own, and the call would delete the key it was
  // given.
  if (parent.open && names.empty()) return RegistryResult::kInvalidParameter;
  KeyPath path = below(parent.path, names);
  return change_key_store(parent, [&](StoreImage& image) {
    if (!key_exists(image, path)) return RegistryResult::kNotFound;
    // Erasing the section of a key with subkeys would not delete it, since key_exists would still
    // find it through them.
    if (has_subkeys(image, path)) return RegistryResult::kAccessDenied;
    std::erase_if(image.keys, [&](const StoredKey& key) { return key.reachable && same_path(key.path, path); });
    return RegistryResult::kSuccess;
  });
}

RegistryResult enum_key(const RegistryKey& key, uint32_t index, std::string& name) {
  StoreImage image;
  if (RegistryResult result = read_key_store(key, image); result != RegistryResult::kSuccess) return result;
  std::vector<std::string_view> names;
  for (const auto& stored : image.keys) {
    if (!stored.reachable || !path_below(stored.path, key.path, false)) continue;
    // The path is strictly below the key's, so this index is in range. Deeper sections count for
    // their ancestor: below A, the sections A\b\x, A\B and A\C give the names b and C.
    std::string_view child = stored.path[key.path.size()];
    if (std::none_of(names.begin(), names.end(), [&](std::string_view known) { return same_name(known, child); })) {
      names.push_back(child);
    }
  }
  // Each call reads the store again, so an index can mean another subkey once keys are added or
  // deleted between calls.
  if (index >= names.size()) return RegistryResult::kNoMoreItems;
  std::sort(names.begin(), names.end(), name_before);
  name = names[index];
  return RegistryResult::kSuccess;
}

RegistryResult enum_value(const RegistryKey& key, uint32_t index, StoredValue& value) {
  StoreImage image;
  if (RegistryResult result = read_key_store(key, image); result != RegistryResult::kSuccess) return result;
  if (StoredKey* section = find_section(image, key.path)) {
    for (const auto& line : section->lines) {
      // The index counts down only on lines that hold a value. For value, comment, value, index 1
      // falls to 0 at the first, skips the comment and matches the third line.
      if (line.value && index-- == 0) {
        value = *line.value;
        return RegistryResult::kSuccess;
      }
    }
  }
  return RegistryResult::kNoMoreItems;
}

}  // namespace platform::os
