#include "platform/os/files/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/os/settings/settings.h"
#include "platform/os/errors/system_error.h"

namespace platform::os {
namespace {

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

mode_t permission_bits(const std::string& target, ReplacedFileMode mode) {
  if (mode == ReplacedFileMode::kOwnerOnly) return 0600;
  struct stat old {};
  return stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
}

void flush_folder(const std::string& target) {
  int folder = open(folder_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
}

}  // namespace

FileReplacement::FileReplacement(const std::string& target, ReplacedFileMode mode) : target_(replaced_file(target)) {
  // The fresh file is made by mkostemp, readable by its owner only, so no
  // one can open it before its permission bits are set; the handle of this
  // layer is opened on it before that descriptor is closed.
  fresh_ = target_ + ".XXXXXX";
  int descriptor = mkostemp(fresh_.data(), O_CLOEXEC);
  if (descriptor < 0) return;
  int error = fchmod(descriptor, permission_bits(target_, mode)) == 0 ? 0 : errno;
  if (error == 0) {
    handle_ = file_open(fresh_, kAccessReadWrite, kShareNone, Disposition::kOpenExisting);
    if (handle_ == kInvalidFile) error = static_cast<int>(last_error());
  }
  close(descriptor);
  if (error != 0) {
    unlink(fresh_.c_str());
    set_last_error(static_cast<uint32_t>(error));
  }
}

FileReplacement::~FileReplacement() {
  if (handle_ == kInvalidFile) return;
  file_close(handle_);
  unlink(fresh_.c_str());
}

int FileReplacement::commit() {
  if (handle_ == kInvalidFile) return EBADF;
  int error = 0;
  if (fsync(handle_) != 0) error = errno;
  if (error == 0) {
    if (auto fault = fault_error("file_replace")) error = *fault;
  }
  file_close(handle_);
  handle_ = kInvalidFile;
  if (error == 0 && rename(fresh_.c_str(), target_.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(fresh_.c_str());
    return error;
  }
  flush_folder(target_);
  return 0;
}

int replace_file_contents(const std::string& path, std::string_view text, ReplacedFileMode mode) {
  FileReplacement replacement(path, mode);
  if (replacement.handle() == kInvalidFile) return static_cast<int>(last_error());
  while (!text.empty()) {
    uint32_t piece = static_cast<uint32_t>(std::min<size_t>(text.size(), 1u << 30));
    uint32_t done = 0;
    if (!file_write(replacement.handle(), text.data(), piece, &done)) return static_cast<int>(last_error());
    if (done == 0) return EIO;
    text.remove_prefix(done);
  }
  return replacement.commit();
}

}  // namespace platform::os
