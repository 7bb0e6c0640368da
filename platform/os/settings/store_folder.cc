/*
 * Gets a store folder ready for writing. prepare_store_folder looks at the path, has missing
 * folders made from the top down, and then puts what it found or made through the same checks. The
 * helpers return 0 or an errno value, which is turned into a RegistryResult at the end.
 */
#include "platform/os/settings/store_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/os/settings/registry_failures.h"

namespace platform::os {
namespace {

mode_t folder_mode(RegistryRoot root) { return root == RegistryRoot::kCurrentUser ? 0700 : 0755; }

// Makes one folder with exactly `mode` (mkdir applies the creation mask);
// a folder that exists already is left as it is.
int make_folder(const std::string& path, RegistryRoot root) {
  mode_t mode = folder_mode(root);
  if (mkdir(path.c_str(), mode) != 0) return errno == EEXIST ? 0 : errno;
  // Sets the group as well as the owner, since a new folder can inherit its group from its parent.
  if (root == RegistryRoot::kLocalMachine && geteuid() == 0 && chown(path.c_str(), 0, 0) != 0) return errno;
  return chmod(path.c_str(), mode) == 0 ? 0 : errno;
}

int make_folders(const std::string& folder, RegistryRoot root) {
  // Starting at 1 skips the leading "/": for /a/b/c this makes /a and /a/b, and the last call
  // makes the whole path.
  for (size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1)) {
    if (int error = make_folder(folder.substr(0, slash), root)) return error;
  }
  return make_folder(folder, root);
}

}  // namespace

RegistryResult prepare_store_folder(const std::string& folder, RegistryRoot root) {
  struct stat status {};
  if (stat(folder.c_str(), &status) != 0) {
    if (errno != ENOENT) return registry_result_from_errno(errno);
    if (int error = make_folders(folder, root)) return registry_result_from_errno(error);
    // Fills `status` for the checks below, which also covers a folder that another process made in
    // the meantime.
    if (stat(folder.c_str(), &status) != 0) return registry_result_from_errno(errno);
  }
  if (!S_ISDIR(status.st_mode)) return RegistryResult::kIoFailed;
  if ((status.st_mode & S_IWOTH) != 0) {
    std::string_view strings[] = {"the store folder can be written by every user; nothing is written to it", folder};
    report_store_problem_once(std::string("writable by every user\n") + folder, strings);
    return RegistryResult::kAccessDenied;
  }
  return RegistryResult::kSuccess;
}

}  // namespace platform::os
