/*
 * Turns a name into a lock file path and uses flock on that file as the mutex. Creating takes a
 * shared lock, so several holders can coexist, and the existence check tries for an exclusive lock
 * that a holder's shared one refuses. The state lies in the lock and not in the file, and nothing
 * here deletes the file.
 */
#include "platform/os/threads/named_mutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/os/settings/settings.h"
#include "platform/os/files/handle_numbers.h"
#include "platform/os/files/private_folder.h"

namespace platform::os {
namespace {

std::optional<std::string> named_object_folder() {
  if (auto folder = setting("NAMED_OBJECTS")) {
    if (mkdir(folder->c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
    return *folder;
  }
  std::string folder = "/tmp/cobrt-named-" + std::to_string(getuid());
  if (!private_folder(folder, true)) return std::nullopt;
  return folder;
}

}  // namespace

std::optional<std::string> named_object_file(std::string_view kind, std::string_view name) {
  std::optional<std::string> folder = named_object_folder();
  if (!folder) return std::nullopt;
  std::string file(name);
  // For kind "mutex" the name "a/b" gives "<folder>/mutex.a_b", one file directly in the folder.
  for (char& c : file) {
    if (c == '/' || c == '\\') c = '_';
  }
  return *folder + "/" + std::string(kind) + "." + file;
}

std::unique_ptr<NamedMutex> NamedMutex::create(std::string_view name) {
  std::optional<std::string> file = named_object_file("mutex", name);
  if (!file) return nullptr;
  int descriptor =
      clear_of_standard_streams(open(file->c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (descriptor < 0) return nullptr;
  // Without LOCK_NB this waits while a check in named_mutex_exists briefly has the exclusive lock,
  // instead of failing because of it.
  if (flock(descriptor, LOCK_SH) != 0) {
    close(descriptor);
    return nullptr;
  }
  return std::unique_ptr<NamedMutex>(new NamedMutex(descriptor));
}

NamedMutex::~NamedMutex() { close(descriptor_); }

bool named_mutex_exists(std::string_view name) {
  std::optional<std::string> file = named_object_file("mutex", name);
  if (!file) return false;
  // No O_CREAT, so asking about a mutex leaves no file for it. This open is a lock owner of its
  // own, so a holder in the same process is seen too.
  int descriptor = open(file->c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (descriptor < 0) return false;
  // A holder keeps a shared lock, so an exclusive one is refused while it lives.
  bool held = flock(descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(descriptor);
  return held;
}

}  // namespace platform::os
