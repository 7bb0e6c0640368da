// The entries of a folder and the removal of a folder with everything in
// it, both without following symbolic links: a link is an entry of its own
// and is removed as one, never what it points to. And the making of a
// private folder with the folders above it.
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

// Makes `folder` with every missing folder above it (a relative path is
// taken from the current folder);
// each folder made here is readable only by its owner (mode 0700, whatever
// the creation mask), and folders that exist are left as they are. 0 when
// the folder exists at the end, else the system's error (ENOTDIR when a
// part is no folder).
int make_private_folders(const std::string& folder);

}  // namespace platform::os
