/*
 * Opens objects as O_PATH descriptors and records their type and device at that moment. Both ways
 * of opening pass through adopt, which takes over the raw descriptor and either wraps it or closes
 * it. From then on one TreeObject owns it, and moves hand it on. Children and listings start from
 * the folder's descriptor, so its path is not looked up again.
 */
#include "platform/os/tree/tree_object.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace platform::os {
namespace {

TreeObjectStatus status_of(const struct stat& status) {
  TreeObjectType type = S_ISDIR(status.st_mode)   ? TreeObjectType::kFolder
                        : S_ISREG(status.st_mode) ? TreeObjectType::kFile
                        : S_ISLNK(status.st_mode) ? TreeObjectType::kLink
                                                  : TreeObjectType::kOther;
  return {type, static_cast<uint64_t>(status.st_dev)};
}

}  // namespace

TreeObject::~TreeObject() {
  if (descriptor_ >= 0) close(descriptor_);
}

// The source is left with -1, so its destructor closes nothing.
TreeObject::TreeObject(TreeObject&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), status_(other.status_) {}

TreeObject& TreeObject::operator=(TreeObject&& other) noexcept {
  if (this != &other) {
    if (descriptor_ >= 0) close(descriptor_);
    descriptor_ = std::exchange(other.descriptor_, -1);
    status_ = other.status_;
  }
  return *this;
}

// O_PATH opens any object, a link included (with O_NOFOLLOW), without
// reading it, without the rights to read it and without a device's or a
// pipe's side effects of opening.
std::optional<TreeObject> TreeObject::adopt(int descriptor, int& error) {
  struct stat status {};
  // A failed open arrives here as a negative descriptor with errno still set, and fstat is then
  // skipped so that errno keeps the reason.
  if (descriptor < 0 || fstat(descriptor, &status) != 0) {
    // Saved before close(), which may change errno.
    error = errno;
    if (descriptor >= 0) close(descriptor);
    return std::nullopt;
  }
  error = 0;
  return TreeObject(descriptor, status_of(status));
}

std::string TreeObject::reference() const { return "/proc/self/fd/" + std::to_string(descriptor_); }

std::optional<TreeObject> open_tree_object(const std::string& path, int& error) {
  return TreeObject::adopt(open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC), error);
}

std::optional<TreeObject> open_tree_child(const TreeObject& folder, const std::string& name, int& error) {
  // O_NOFOLLOW guards only the last component, so a name like "a/b" could pass through a link at
  // "a"; "." and ".." would not name a child.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
    error = EINVAL;
    return std::nullopt;
  }
  return TreeObject::adopt(openat(folder.descriptor_, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC), error);
}

std::vector<std::string> tree_folder_names(const TreeObject& folder, int& error) {
  std::vector<std::string> names;
  // An O_PATH descriptor cannot be read, so the folder is opened again for listing, through itself
  // and not by name.
  int descriptor = openat(folder.descriptor_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* listing = descriptor >= 0 ? fdopendir(descriptor) : nullptr;
  if (listing == nullptr) {
    error = errno;
    if (descriptor >= 0) close(descriptor);
    return names;
  }
  error = 0;
  while (dirent* entry = readdir(listing)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
      names.emplace_back(entry->d_name);
  }
  // Closes the descriptor too, which fdopendir took over; the folder's own stays open.
  closedir(listing);
  return names;
}

std::optional<TreeObjectStatus> tree_path_status(const std::string& path, int& error) {
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0) {
    error = errno;
    return std::nullopt;
  }
  error = 0;
  return status_of(status);
}

}  // namespace platform::os
