// Named mutexes shared by the processes of one user: a mutex is a lock file
// in the folder the setting COBPLAT_NAMED_OBJECTS names (default
// /tmp/cobrt-named-<uid>, see named_object_file), held with a shared
// flock for as long as its creator keeps it. A file left behind by a
// process that ended holds no lock and so names no mutex.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform::os {

// The lock file of the named object `name` of `kind` ("mutex" here, the
// forms platform's "semaphore"), separators in the name kept out of the
// path, in the named objects' folder, which is made when it is missing.
// The default folder in /tmp must be this user's own (private_folder.h):
// one another user made first gives nothing, with errno EACCES. A folder
// the setting names is the user's choice and is only made.
std::optional<std::string> named_object_file(std::string_view kind, std::string_view name);

class NamedMutex {
 public:
  // The mutex `name`, created or joined; null when its file cannot be made.
  static std::unique_ptr<NamedMutex> create(std::string_view name);
  ~NamedMutex();
  NamedMutex(const NamedMutex&) = delete;
  NamedMutex& operator=(const NamedMutex&) = delete;

 private:
  explicit NamedMutex(int descriptor) : descriptor_(descriptor) {}
  int descriptor_;
};

// True while some process holds the mutex `name` (an open of it would succeed).
bool named_mutex_exists(std::string_view name);

}  // namespace platform::os
