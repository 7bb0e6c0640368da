/*
 * Turns names with either separator into ones this system opens. native_path() swaps the
 * separators, and the two functions after it start from its result: one joins text, the other asks
 * the file system.
 */
#include "platform/os/files/file_path.h"

#include <cstdlib>

#include "platform/os/files/file.h"

namespace platform::os {

bool absolute_path(std::string_view name) {
  if (name.empty()) return false;
  return name[0] == '\\' || name[0] == '/' || (name.size() > 1 && name[1] == ':');
}

std::string native_path(std::string_view name) {
  std::string path(name);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

std::optional<std::string> full_path_name(std::string_view name) {
  std::string path = native_path(name);
  if (!path.empty() && path[0] == '/') return path;
  auto folder = current_directory();
  if (!folder) return std::nullopt;
  if (folder->empty() || folder->back() != '/') folder->push_back('/');
  return *folder + path;
}

std::optional<std::string> resolved_path(const std::string& name) {
  char* resolved = realpath(native_path(name).c_str(), nullptr);
  if (resolved == nullptr) return std::nullopt;
  std::string path = resolved;
  // realpath was given a null buffer and allocated its own, so it is freed once copied.
  std::free(resolved);
  return path;
}

}  // namespace platform::os
