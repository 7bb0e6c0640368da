#include "platform/os/settings/user_secret.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/os/files/private_file.h"
#include "platform/os/settings/registry_file.h"
#include "platform/os/errors/system_error.h"

namespace platform::os {
namespace {

std::optional<std::string> fail(int error) {
  set_last_error(static_cast<uint32_t>(error));
  return std::nullopt;
}

std::optional<std::string> read_key(const std::string& path, size_t size) {
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return fail(errno);
  struct stat status{};
  std::string key(size, '\0');
  bool private_file = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == geteuid() &&
                      (status.st_mode & 077) == 0 && static_cast<size_t>(status.st_size) == size;
  size_t done = 0;
  bool read_all = private_file && private_file_read_at(fd, 0, key.data(), size, &done) && done == size;
  close(fd);
  if (!private_file) return fail(EACCES);
  if (!read_all) return fail(EIO);
  return key;
}

std::optional<std::string> make_key(const std::string& folder, const std::string& path, size_t size) {
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  chmod(folder.c_str(), 0700);
  std::string key(size, '\0');
  if (getrandom(key.data(), size, 0) != static_cast<ssize_t>(size)) return fail(EIO);
  FileHandle file = private_file_create(path);
  if (file == kInvalidFile) {
    // Another process made it first: use that one.
    if (last_error() == EEXIST) return read_key(path, size);
    return std::nullopt;
  }
  bool written = private_file_write_at(file, 0, key.data(), size);
  private_file_close(file);
  if (!written) {
    unlink(path.c_str());
    return fail(EIO);
  }
  return key;
}

}  // namespace

std::optional<std::string> user_secret_key(std::string_view name, size_t size, bool create) {
  std::string folder = registry_folder(RegistryRoot::kCurrentUser);
  std::string path = folder + "/" + std::string(name) + ".key";
  if (auto key = read_key(path, size)) return key;
  if (!create || last_error() != ENOENT) return std::nullopt;
  return make_key(folder, path, size);
}

}  // namespace platform::os
