#include "platform/os/files/folder_tree.h"

#include <dirent.h>
#include <ftw.h>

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
  nftw(folder.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS | FTW_MOUNT);
}

}  // namespace platform::os
