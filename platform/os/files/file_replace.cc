#include "platform/os/files/file_replace.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "platform/os/errors/system_error.h"
#include "platform/os/files/access_list.h"
#include "platform/os/files/fresh_file_names.h"
#include "platform/os/settings/settings.h"

namespace platform::os {
namespace {

constexpr int kMostLinksFollowed = 40;
constexpr int kFreshNameTries = 100;

std::string folder_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

void flush_folder(const std::string& target) {
  int folder = open(folder_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
}

// 0 when the target may be replaced: a regular file (a folder, device, pipe
// or socket has no contents to replace; a link left after following 40 is
// a loop), with no other names unless the caller asked to split them off.
int check_target(const struct stat& target, OtherLinks links) {
  if (S_ISLNK(target.st_mode)) return ELOOP;
  if (S_ISDIR(target.st_mode)) return EISDIR;
  if (!S_ISREG(target.st_mode)) return EINVAL;
  return links == OtherLinks::kRefuse && target.st_nlink > 1 ? EMLINK : 0;
}

// The bits an ordinary new file gets: 0666 less the process's file mode
// creation mask, read where reading it changes nothing (umask() would set
// it for every thread while it is read).
mode_t new_file_bits() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("Umask:")) return 0666 & ~static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
  }
  return 0644;
}

// Never the set-user-id, set-group-id or sticky bit: the new file is not
// the program someone once marked, and whoever edits (root, say) must not
// hand out a program that runs as its owner.
mode_t permission_bits(const struct stat* target, ReplacedFileMode mode) {
  if (mode == ReplacedFileMode::kOwnerOnly) return target != nullptr ? (target->st_mode & 0700) : 0600;
  return target != nullptr ? (target->st_mode & 0777) : new_file_bits();
}

}  // namespace

OtherLinks other_links_setting() {
  auto value = setting("REPLACE_LINKED_FILES");
  return value && *value == "1" ? OtherLinks::kSplit : OtherLinks::kRefuse;
}

std::string rewritten_file(const std::string& path) {
  std::string file = path;
  for (int hop = 0; hop < kMostLinksFollowed; ++hop) {
    struct stat status {};
    if (lstat(file.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return file;
    char named[PATH_MAX];
    ssize_t length = readlink(file.c_str(), named, sizeof named - 1);
    if (length <= 0) return file;
    std::string next(named, static_cast<size_t>(length));
    size_t slash = file.rfind('/');
    file = next.front() == '/' || slash == std::string::npos ? next : file.substr(0, slash + 1) + next;
  }
  return file;
}

FileReplacement::FileReplacement(const std::string& target, ReplacedFileMode mode, OtherLinks links,
                                 FreshFile fresh)
    : target_(rewritten_file(target)), mode_(mode), links_(links) {
  remove_stale_fresh_files(target_);
  error_ = make_fresh_file();
  if (error_ == 0 && fresh == FreshFile::kHandle) {
    // The handle of this layer is opened while the fresh file is still
    // readable by its owner only (mkostemp-like), before any other step.
    handle_ = file_open(fresh_, kAccessReadWrite, kShareNone, Disposition::kOpenExisting);
    if (handle_ == kInvalidFile) {
      error_ = static_cast<int>(last_error());
      discard();
    }
  }
  if (error_ != 0) set_last_error(static_cast<uint32_t>(error_));
}

FileReplacement::~FileReplacement() { discard(); }

int FileReplacement::make_fresh_file() {
  static std::atomic<unsigned> serial{0};
  struct stat old {};
  if (lstat(target_.c_str(), &old) == 0) {
    if (int error = check_target(old, links_)) return error;
  }
  for (int attempt = 0; attempt < kFreshNameTries; ++attempt) {
    std::string name = fresh_file_name(target_, serial.fetch_add(1));
    int descriptor = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0) {
      if (errno == EEXIST) continue;
      return errno;
    }
    // The lock tells a later rewrite that this file's writer lives; a
    // descriptor is kept only for it.
    flock(descriptor, LOCK_EX);
    fresh_ = name;
    lock_ = descriptor;
    return 0;
  }
  return EEXIST;
}

// The target's owner, access list and permission bits, looked at again
// now, given to the fresh file: the owner first (a change of owner clears
// set-id bits), the permission bits last (they set the list's mask and
// "other" entry, which the target's bits hold too). A new target keeps the
// list the fresh file inherited from its folder.
//
// The file found under the fresh name must be a regular file with no other
// name: in a folder others may write, someone could put a hard link to
// another file there, whose owner and mode this step would then change.
int FileReplacement::settle_fresh_file(int descriptor) const {
  struct stat fresh {};
  if (fstat(descriptor, &fresh) != 0) return errno;
  if (!S_ISREG(fresh.st_mode) || fresh.st_nlink != 1) return EPERM;
  struct stat old {};
  bool exists = lstat(target_.c_str(), &old) == 0;
  if (exists) {
    if (int error = check_target(old, links_)) return error;
    if ((fresh.st_uid != old.st_uid || fresh.st_gid != old.st_gid) && fchown(descriptor, old.st_uid, old.st_gid) != 0) {
      return EPERM;
    }
    std::optional<std::string> list;
    if (int error = read_access_list(target_, list)) return error;
    if (int error = give_access_list(descriptor, list)) return error;
  }
  if (fchmod(descriptor, permission_bits(exists ? &old : nullptr, mode_)) != 0) return errno;
  return fsync(descriptor) == 0 ? 0 : errno;
}

bool FileReplacement::discard() {
  if (handle_ != kInvalidFile) file_close(handle_);
  handle_ = kInvalidFile;
  bool removed = fresh_.empty() || unlink(fresh_.c_str()) == 0 || errno == ENOENT;
  fresh_.clear();
  if (lock_ >= 0) close(lock_);
  lock_ = -1;
  return removed;
}

int FileReplacement::commit() {
  if (fresh_.empty()) return error_ != 0 ? error_ : EBADF;
  // The caller's own open may have made the fresh file anew, so it is
  // opened by its name for the last steps.
  int descriptor = open(fresh_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  int error = descriptor >= 0 ? settle_fresh_file(descriptor) : errno;
  if (descriptor >= 0) close(descriptor);
  if (handle_ != kInvalidFile) file_close(handle_);
  handle_ = kInvalidFile;
  if (error == 0) {
    if (auto fault = fault_error("file_replace")) error = *fault;
    if (fault_injected("file_replace_stop")) raise(SIGSTOP);
  }
  if (error == 0 && rename(fresh_.c_str(), target_.c_str()) != 0) error = errno;
  if (error != 0) {
    discard();
    return error;
  }
  fresh_.clear();
  discard();
  flush_folder(target_);
  return 0;
}

int replace_file_contents(const std::string& path, std::string_view text, ReplacedFileMode mode, OtherLinks links) {
  FileReplacement replacement(path, mode, links);
  if (replacement.handle() == kInvalidFile) return replacement.error();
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
