#include "platform/os/settings/user_secret.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/os/errors/system_error.h"
#include "platform/os/files/private_file.h"
#include "platform/os/settings/registry_failures.h"
#include "platform/os/settings/registry_file.h"
#include "platform/os/settings/settings.h"

namespace platform::os {
namespace {

std::optional<std::string> fail(int error) {
  set_last_error(static_cast<uint32_t>(error));
  return std::nullopt;
}

// A key of another size is never used, nor replaced (what it sealed would
// be lost for good): it is reported, and its owner decides.
std::optional<std::string> wrong_size(const std::string& path, off_t size) {
  std::string bytes = std::to_string(size);
  std::string_view strings[] = {"secret key file has the wrong size and is not used", path, bytes};
  report_store_problem_once("wrong size\n" + path + '\n' + bytes, strings);
  return fail(EINVAL);
}

std::optional<std::string> read_key(const std::string& path, size_t size) {
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return fail(errno);
  struct stat status{};
  std::string key(size, '\0');
  bool private_file = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == geteuid() &&
                      (status.st_mode & 077) == 0;
  bool right_size = private_file && static_cast<size_t>(status.st_size) == size;
  size_t done = 0;
  bool read_all = right_size && private_file_read_at(fd, 0, key.data(), size, &done) && done == size;
  close(fd);
  if (!private_file) return fail(EACCES);
  if (!right_size) return wrong_size(path, status.st_size);
  if (!read_all) return fail(EIO);
  return key;
}

// The key is written whole in a file of a random name and only then linked
// under its own name, so that the name never shows a key part written (a
// process killed while it made one leaves no key, and the next makes it).
// Of two processes making it at once, the first link wins and the other
// uses that key.
std::optional<std::string> make_key(const std::string& folder, const std::string& path, size_t size) {
  if (prepare_store_folder(folder, RegistryRoot::kCurrentUser) != RegistryResult::kSuccess) return fail(EACCES);
  if (chmod(folder.c_str(), 0700) != 0) return fail(errno);
  std::string key(size, '\0');
  if (getrandom(key.data(), size, 0) != static_cast<ssize_t>(size)) return fail(EIO);
  std::string fresh;
  FileHandle file = private_file_create_unique(path + ".new.", fresh);
  if (file == kInvalidFile) return std::nullopt;
  bool written = private_file_write_at(file, 0, key.data(), size) && fsync(file) == 0;
  private_file_close(file);
  if (written && fault_injected("secret_key_stop")) raise(SIGSTOP);
  int linked = written && link(fresh.c_str(), path.c_str()) == 0 ? 0 : errno;
  unlink(fresh.c_str());
  if (!written) return fail(EIO);
  if (linked == EEXIST) return read_key(path, size);
  if (linked != 0) return fail(linked);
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
