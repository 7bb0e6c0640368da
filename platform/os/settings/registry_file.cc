#include "platform/os/settings/registry_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/os/errors/system_error.h"
#include "platform/os/files/private_file.h"
#include "platform/os/settings/registry_failures.h"
#include "platform/os/settings/settings.h"
#include "platform/os/files/common_folders.h"

namespace platform::os {
namespace {

constexpr char kStoreFileName[] = "/registry.txt";
// A writer's new text, under a name no one can guess: "registry.txt.new."
// and random letters. Only a writer holding the lock makes one, so under
// the lock any that exists was left by a writer that was killed.
constexpr char kNewStoreFilePrefix[] = "registry.txt.new";
constexpr char kLockFileName[] = "/registry.lock";

// Closes a descriptor at scope end.
class Descriptor {
 public:
  explicit Descriptor(int value) : value_(value) {}
  ~Descriptor() {
    if (value_ >= 0) close(value_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return value_; }

 private:
  int value_;
};

RegistryResult read_text(const std::string& path, std::string& text) {
  text.clear();
  Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) {
    return errno == ENOENT || errno == ENOTDIR ? RegistryResult::kSuccess : registry_result_from_errno(errno);
  }
  char buffer[65536];
  while (true) {
    ssize_t count = read(file.get(), buffer, sizeof buffer);
    if (count == 0) return RegistryResult::kSuccess;
    if (count < 0) {
      if (errno == EINTR) continue;
      return registry_result_from_errno(errno);
    }
    text.append(buffer, static_cast<size_t>(count));
  }
}

bool write_all(int descriptor, std::string_view text) {
  while (!text.empty()) {
    ssize_t written = write(descriptor, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

void report_problems_once(const std::string& path, const std::vector<DecodeProblem>& problems) {
  for (const auto& problem : problems) {
    std::string line_number = std::to_string(problem.line_number);
    std::string_view strings[] = {"line cannot be read, its key or value is treated as absent", path,
                                  line_number, problem.text};
    report_store_problem_once(path + '\n' + problem.text, strings);
  }
}

// Removes the new files of writers that were killed before their rename.
void remove_left_new_files(const std::string& folder) {
  DIR* listing = opendir(folder.c_str());
  if (listing == nullptr) return;
  while (dirent* entry = readdir(listing)) {
    if (std::string_view(entry->d_name).starts_with(kNewStoreFilePrefix)) unlinkat(dirfd(listing), entry->d_name, 0);
  }
  closedir(listing);
}

// The permission bits of a new store file: the old file's (never a set-id
// bit), else the root's own, whatever the creation mask.
mode_t store_file_mode(const std::string& path, RegistryRoot root) {
  struct stat old = {};
  if (stat(path.c_str(), &old) == 0) return old.st_mode & 0777;
  return root == RegistryRoot::kCurrentUser ? 0600 : 0644;
}

// Writes the new text beside the store, in a file made new under a random
// name (so no link or file planted in the folder is written through), and
// renames it over the store: the rename is the one step that changes what
// readers see. The data is flushed before the rename, so that after a
// system crash the name holds either text in full.
RegistryResult replace_store_file(const std::string& folder, RegistryRoot root, std::string_view text) {
  std::string path = folder + kStoreFileName;
  std::string fresh;
  FileHandle file = private_file_create_unique(folder + "/" + kNewStoreFilePrefix + ".", fresh);
  if (file == kInvalidFile) return registry_result_from_errno(static_cast<int>(last_error()));
  RegistryResult result = RegistryResult::kSuccess;
  if (fchmod(file, store_file_mode(path, root)) != 0 || !write_all(file, text) || fsync(file) != 0) {
    result = registry_result_from_errno(errno);
  }
  private_file_close(file);
  if (result == RegistryResult::kSuccess && fault_injected("registry_write")) result = RegistryResult::kIoFailed;
  if (result == RegistryResult::kSuccess && rename(fresh.c_str(), path.c_str()) != 0) {
    result = registry_result_from_errno(errno);
  }
  if (result != RegistryResult::kSuccess) unlink(fresh.c_str());
  return result;
}

// Opens the writers' lock. Only writers may open it at all (no bits for
// "other"): a lock works on any handle, so a reader that could open it could
// hold every writer off. The lock file of an older store that others can
// open is closed to them.
RegistryResult open_lock_file(const std::string& folder, RegistryRoot root, int& lock) {
  std::string path = folder + kLockFileName;
  lock = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (lock < 0 && errno == ENOENT) {
    mode_t mode = root == RegistryRoot::kCurrentUser ? 0600 : 0660;
    lock = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (lock >= 0 && fchmod(lock, mode) != 0) return registry_result_from_errno(errno);
    if (lock < 0 && errno == EEXIST) lock = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  }
  if (lock < 0) return registry_result_from_errno(errno);
  struct stat status = {};
  if (fstat(lock, &status) != 0 || !S_ISREG(status.st_mode)) return RegistryResult::kIoFailed;
  if ((status.st_mode & 07) != 0 && status.st_uid == geteuid() && fchmod(lock, status.st_mode & 0770) != 0) {
    return registry_result_from_errno(errno);
  }
  return RegistryResult::kSuccess;
}

// Reads and decodes the store, reporting damaged lines.
RegistryResult load_store(const std::string& folder, std::string& text, StoreImage& image) {
  std::string path = folder + kStoreFileName;
  if (RegistryResult result = read_text(path, text); result != RegistryResult::kSuccess) return result;
  std::vector<DecodeProblem> problems;
  image = decode_store(text, &problems);
  report_problems_once(path, problems);
  return RegistryResult::kSuccess;
}

}  // namespace

std::string registry_folder(RegistryRoot root) {
  bool machine = root == RegistryRoot::kLocalMachine;
  if (auto folder = setting(machine ? "REGISTRY_MACHINE" : "REGISTRY_USER"); folder && !folder->empty()) {
    return *folder;
  }
  return machine ? "/etc/cobrt/registry" : home_folder().value_or(".") + "/.config/cobrt/registry";
}

RegistryResult read_store(const std::string& folder, StoreImage& image) {
  std::string text;
  return load_store(folder, text, image);
}

RegistryResult update_store(const std::string& folder, RegistryRoot root,
                            const std::function<RegistryResult(StoreImage&)>& change) {
  if (RegistryResult result = prepare_store_folder(folder, root); result != RegistryResult::kSuccess) return result;
  int lock_descriptor = -1;
  RegistryResult opened = open_lock_file(folder, root, lock_descriptor);
  Descriptor lock(lock_descriptor);
  if (opened != RegistryResult::kSuccess) return opened;
  // A writer holds the lock only while it rewrites one small file, so
  // waiting for it (rather than polling) cannot stall a caller for long.
  while (flock(lock.get(), LOCK_EX) != 0) {
    if (errno != EINTR) return registry_result_from_errno(errno);
  }
  remove_left_new_files(folder);
  std::string old_text;
  StoreImage image;
  RegistryResult result = load_store(folder, old_text, image);
  if (result == RegistryResult::kSuccess) result = change(image);
  if (result != RegistryResult::kSuccess) return result;
  // A change that changes nothing (a key created again, a value set to what
  // it holds) leaves the file alone.
  std::string new_text = encode_store(image);
  if (new_text == old_text) return RegistryResult::kSuccess;
  return replace_store_file(folder, root, new_text);  // closing the lock file then lets the next writer in
}

bool registry_folder_read_only(const std::string& folder) {
  return faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT;
}

}  // namespace platform::os
