// Who may change a file, and moving a file to another name. For callers
// that work in folders other users share: they act only on entries that
// are plain files of their own, and load code only from files no stranger
// can write.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform::os {

struct EntryOwnership {
  bool regular_file = false;  // not a folder, link, device or other entry
  bool owned_by_caller = false;  // the effective user owns it
  bool owned_by_root = false;
  bool group_or_others_may_write = false;  // by its permission bits
  int64_t modified_nanoseconds = 0;  // last write, since the epoch
};

// The entry `path` names, itself (a symbolic link is not followed) or, with
// `follow_links`, the file it finally names. Nothing when there is none.
std::optional<EntryOwnership> entry_ownership(const std::string& path, bool follow_links);

// Renames `from` to `to`, replacing an entry of that name (a link there is
// replaced, never followed); false with last_error() set on failure.
bool rename_file(const std::string& from, const std::string& to);

}  // namespace platform::os
