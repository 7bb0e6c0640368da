// The entries of a folder and the removal of a folder with everything in
// it, both without following symbolic links: a link is an entry of its own
// and is removed as one, never what it points to.
#pragma once

#include <string>
#include <vector>

#include "platform/os/files/file.h"

namespace platform::os {

struct FolderEntry {
  std::string name;
  FileKind kind;  // of the entry itself (a link: kOther)
};

// The entries directly in `folder` ("." and ".." left out), in the order
// the folder gives them; an entry that vanishes while it is looked at is
// left out. Empty when the folder cannot be read.
std::vector<FolderEntry> folder_entries(const std::string& folder);

// Removes `folder` and everything below it, the deepest entries first,
// without crossing into another mounted file system. An entry that cannot
// be removed is left in place with the folders above it; the rest goes.
void remove_folder_tree(const std::string& folder);

}  // namespace platform::os
