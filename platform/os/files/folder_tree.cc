/*
 * Lists, removes and creates folders. An unreadable folder lists as empty and an entry that cannot
 * be removed stays, both without a report; creation returns an errno.
 */
#include "platform/os/files/folder_tree.h"

#include <dirent.h>
#include <ftw.h>
#include <sys/stat.h>

#include <cerrno>

#include <cstdio>

#include "platform/os/files/name_checks.h"

namespace platform::os {
namespace {

int remove_entry(const char* path, const struct stat*, int, struct FTW*) {
  std::remove(path);  // a failure leaves that branch in place
  return 0;
}

}  // namespace

std::vector<FolderEntry> folder_entries(const std::string& folder) {
  std::vector<FolderEntry> entries;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return entries;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    std::optional<FileKind> kind = kind_without_links(folder + "/" + name);
    if (!kind) continue;
    entries.push_back({name, *kind});
  }
  closedir(dir);
  return entries;
}

void remove_folder_tree(const std::string& folder) {
  // FTW_DEPTH visits a folder after its contents, so it can be empty when removed; FTW_PHYS keeps
  // links from being followed, and FTW_MOUNT stays on one file system.
  nftw(folder.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS | FTW_MOUNT);
}

int make_private_folders(const std::string& folder) {
  if (folder.empty()) return EINVAL;
  // Parents come first: "/a/b" is cut at 2 and 4, making "/a" and then "/a/b".
  for (size_t at = 1; at <= folder.size(); ++at) {
    if (at != folder.size() && folder[at] != '/') continue;
    if (folder[at - 1] == '/') continue;  // a doubled or trailing slash
    std::string part = folder.substr(0, at);
    if (mkdir(part.c_str(), 0700) == 0) {
      // mkdir applies the creation mask; the mode is set in full.
      if (chmod(part.c_str(), 0700) != 0) return errno;
      continue;
    }
    if (errno != EEXIST) return errno;
  }
  struct stat status {};
  // mkdir answers EEXIST for a plain file too, so the finished path is checked to be a folder.
  if (stat(folder.c_str(), &status) != 0) return errno;
  return S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
}

}  // namespace platform::os
