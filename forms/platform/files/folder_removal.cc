/*
 * Deletes a directory tree depth first. remove_folder opens the top folder and hands the
 * descriptor to empty_folder, which calls itself for each subfolder and closes the descriptor it
 * was given. Failures are noted and the walk goes on; the top folder itself is removed by its
 * path, only after its contents went without an error.
 */
#include "forms/platform/files/folder_removal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace printplatform::files {
namespace {

void keep_first(int& first, int error) {
  if (first == 0) first = error;
}

// Empties the opened folder `folder` (closed on return).
int empty_folder(int folder) {
  DIR* listing = fdopendir(folder);
  if (listing == nullptr) {
    const int error = errno;
    close(folder);
    return error;
  }
  // All names are read before anything is removed, because deleting entries during a readdir scan
  // may change what the scan returns.
  std::vector<std::string> names;
  while (dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  int first = 0;
  for (const std::string& name : names) {
    struct stat status;
    if (fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) keep_first(first, errno);
      continue;
    }
    if (S_ISDIR(status.st_mode)) {
      const int below = openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (below < 0) {
        keep_first(first, errno);
        continue;
      }
      if (const int error = empty_folder(below); error != 0) keep_first(first, error);
    }
    // After a subfolder could not be emptied this fails too, but keep_first holds on to the
    // earlier error.
    if (unlinkat(folder, name.c_str(), S_ISDIR(status.st_mode) ? AT_REMOVEDIR : 0) != 0) keep_first(first, errno);
  }
  closedir(listing);
  return first;
}

}  // namespace

int remove_folder(const char* path) {
  const int folder = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) return errno;
  if (const int error = empty_folder(folder); error != 0) return error;
  return rmdir(path) == 0 ? 0 : errno;
}

}  // namespace printplatform::files
