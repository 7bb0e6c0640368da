// Named mutexes shared by the processes of one user: a mutex is a lock file
// in the folder the setting COBPLAT_NAMED_OBJECTS names (default
// /tmp/cobrt-named-<uid>), held with a shared flock for as long as its
// creator keeps it. A file left behind by a process that ended holds no lock
// and so names no mutex.
#pragma once

#include <memory>
#include <string_view>

namespace platform::os {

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
