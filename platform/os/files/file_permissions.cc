/*
 * Asks the system about a path afresh at each call; a path that cannot be looked at gives false
 * from every function, read_only_file() included.
 */
#include "platform/os/files/file_permissions.h"

#include <sys/stat.h>
#include <unistd.h>

namespace platform::os {

bool may_read_and_write(const std::string& path) { return access(path.c_str(), R_OK | W_OK) == 0; }

bool may_make_files_in(const std::string& path) { return access(path.c_str(), W_OK | X_OK) == 0; }

bool read_only_file(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace platform::os
