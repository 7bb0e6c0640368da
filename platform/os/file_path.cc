/*
 * Judges and converts names by their characters alone; a drive prefix stays, so "C:\A" becomes
 * "C:/A".
 */
#include "platform/os/file_path.h"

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

}  // namespace platform::os
