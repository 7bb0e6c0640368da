// POSIX access lists of open tree objects as plain entries, read and
// written through the object's descriptor so that they reach the object
// that was opened. A list read from an object without one of its own gives
// the entries its mode bits stand for (the access list) or no entries (the
// default list of a folder). Errors are the system's (errno) numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/tree/tree_object.h"

namespace platform::os {

enum class AccessTag { kOwner, kUser, kOwningGroup, kGroup, kMask, kOther };

inline constexpr unsigned kAccessRead = 4, kAccessWrite = 2, kAccessExecute = 1;

struct AccessEntry {
  AccessTag tag;
  uint32_t id = 0;           // the user or group of kUser and kGroup
  unsigned permissions = 0;  // kAccessRead | kAccessWrite | kAccessExecute
  bool operator==(const AccessEntry&) const = default;
};

using AccessList = std::vector<AccessEntry>;

// The list of an object's own rights, or the one a folder's new objects
// inherit.
enum class AccessListKind { kAccess, kDefault };

// Nothing (with `error`) when the list cannot be read.
std::optional<AccessList> read_access_list(const TreeObject& object, AccessListKind kind, int& error);
// Replaces the list; an empty default list removes it. False (with `error`,
// EINVAL for a list that is not valid) when it was not written.
bool write_access_list(const TreeObject& object, AccessListKind kind, const AccessList& list, int& error);

// True when the file system holding `path` keeps access lists; `error`
// (errno) set when that cannot be told.
bool keeps_access_lists(const std::string& path, int& error);

// The number of a group given by number or name; nothing when unknown.
std::optional<uint32_t> group_number(const std::string& text);

}  // namespace platform::os
