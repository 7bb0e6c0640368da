/*
 * Wraps getenv and setenv in one shared mutex and hands out copies of the values.
 */
#include "platform/os/environment.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>

#include "platform/os/system_error.h"

namespace platform::os {
namespace {

// Built on first use, so it is ready even for calls made during static initialization.
std::mutex& environment_mutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

std::optional<std::string> get_environment(std::string_view name) {
  if (name.empty() || name.find('\0') != std::string_view::npos) return std::nullopt;
  std::string key(name);
  std::lock_guard<std::mutex> guard(environment_mutex());
  const char* value = std::getenv(key.c_str());
  if (value == nullptr) return std::nullopt;
  // Copied while the guard is held, because a later setenv may invalidate what getenv returned.
  return std::string(value);
}

bool set_environment(std::string_view name, std::string_view value) {
  // The explicit length keeps the NUL in the searched set; a plain literal would end after "=".
  if (name.empty() || name.find_first_of(std::string_view("=\0", 2)) != std::string_view::npos) {
    set_last_error(EINVAL);
    return false;
  }
  std::string key(name);
  std::string text(value.substr(0, value.find('\0')));
  std::lock_guard<std::mutex> guard(environment_mutex());
  return setenv(key.c_str(), text.c_str(), 1) == 0;
}

}  // namespace platform::os
