/*
 * Writes a temporary file, flushes it and renames it over the target, in that order, so that the
 * target's name does not reach unflushed contents. Errors travel as errno values, read right after
 * the failing step.
 */
#include "platform/os/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/os/settings.h"

namespace platform::os {
namespace {

// Follows a link first, because rename would replace the link itself and not the file it names.
std::string replaced_file(const std::string& path) {
  char resolved[PATH_MAX];
  struct stat status {};
  if (lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode) && realpath(path.c_str(), resolved) != nullptr) {
    return resolved;
  }
  return path;
}

std::string folder_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool write_all(int descriptor, std::string_view text) {
  while (!text.empty()) {
    ssize_t done = write(descriptor, text.data(), text.size());
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      // A write that returns 0 sets no errno; without EIO the caller could return a stale 0, which
      // means success.
      if (done == 0) errno = EIO;
      return false;
    }
    text.remove_prefix(static_cast<size_t>(done));
  }
  return true;
}

mode_t permission_bits(const std::string& target, ReplacedFileMode mode) {
  if (mode == ReplacedFileMode::kOwnerOnly) return 0600;
  struct stat old {};
  return stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
}

// The steps up to the rename; the fresh file is removed by the caller on failure.
int write_fresh_file(int descriptor, std::string_view text, mode_t bits) {
  // mkostemp creates the file with mode 0600; fchmod then sets the wanted bits exactly, since the
  // umask does not apply to it.
  if (fchmod(descriptor, bits) != 0) return errno;
  if (!write_all(descriptor, text) || fsync(descriptor) != 0) return errno;
  if (auto error = fault_error("file_replace")) return *error;
  return 0;
}

}  // namespace

int replace_file_contents(const std::string& path, std::string_view text, ReplacedFileMode mode) {
  std::string target = replaced_file(path);
  // Beside the target means on the same file system, which rename needs. mkostemp fills in the X's
  // in place, so fresh then holds the real name.
  std::string fresh = target + ".XXXXXX";
  int descriptor = mkostemp(fresh.data(), O_CLOEXEC);
  if (descriptor < 0) return errno;
  int error = write_fresh_file(descriptor, text, permission_bits(target, mode));
  // Closed after a failure too, but the earlier error is the one kept.
  if (close(descriptor) != 0 && error == 0) error = errno;
  if (error == 0 && rename(fresh.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(fresh.c_str());
    return error;
  }
  int folder = open(folder_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The target is already replaced here, so trouble with the folder does not change the result.
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
  return 0;
}

}  // namespace platform::os
