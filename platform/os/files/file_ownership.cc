/*
 * Answers ownership questions from one stat call and renames entries. Both functions store errno
 * for last_error() when their call fails.
 */
#include "platform/os/files/file_ownership.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/os/errors/system_error.h"

namespace platform::os {

std::optional<EntryOwnership> entry_ownership(const std::string& path, bool follow_links) {
  struct stat info {};
  int result = follow_links ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info);
  if (result != 0) {
    set_last_error(static_cast<uint32_t>(errno));
    return std::nullopt;
  }
  EntryOwnership entry;
  entry.regular_file = S_ISREG(info.st_mode);
  entry.owned_by_caller = info.st_uid == geteuid();
  entry.owned_by_root = info.st_uid == 0;
  entry.group_or_others_may_write = (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  // The cast comes first so the product is computed in 64 bits: 2 seconds and 5 nanoseconds give
  // 2000000005, a count that compares as one number.
  entry.modified_nanoseconds = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  return entry;
}

bool rename_file(const std::string& from, const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) != 0) {
    set_last_error(static_cast<uint32_t>(errno));
    return false;
  }
  return true;
}

}  // namespace platform::os
