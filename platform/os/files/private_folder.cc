/*
 * Makes the folder if asked, then judges whatever stands under the name.
 */
#include "platform/os/files/private_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform::os {

bool private_folder(const std::string& path, bool make) {
  if (make && mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info{};
  if (lstat(path.c_str(), &info) != 0) return false;
  // Mode 0755 passes, as others may read; 0775 fails on the group's write bit.
  if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid() || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    errno = EACCES;
    return false;
  }
  return true;
}

}  // namespace platform::os
