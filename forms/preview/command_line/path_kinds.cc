#include "forms/preview/command_line/path_kinds.h"

#include "platform/os/files/file_path.h"
#include "platform/os/settings/settings.h"

namespace printpreview {
namespace {

bool separator(char c) { return c == '\\' || c == '/'; }

std::string joined(std::string_view folder, std::string_view path) {
  std::string result = platform::os::native_path(folder);
  if (!result.empty() && result.back() != '/') result += '/';
  return result + platform::os::native_path(path);
}

}  // namespace

PathKind path_kind(std::string_view path) {
  if (path.size() >= 2 && separator(path[0]) && separator(path[1])) return PathKind::kNetwork;
  if (platform::os::absolute_path(path)) return PathKind::kAbsolute;
  for (char c : path) {
    if (separator(c)) return PathKind::kRelative;
  }
  return PathKind::kBareName;
}

std::string resolve_in_zeldtmp(std::string_view path) {
  if (path_kind(path) != PathKind::kRelative) return platform::os::native_path(path);
  if (auto list = platform::os::environment_value("ZELDTMP")) {
    std::string first = list->substr(0, list->find(';'));
    if (!first.empty()) return joined(first, path);
  }
  if (auto full = platform::os::full_path_name(path)) return *full;
  return platform::os::native_path(path);
}

std::string resolve_in_folder(std::string_view folder, std::string_view path) {
  PathKind kind = path_kind(path);
  if (kind == PathKind::kRelative || kind == PathKind::kBareName) return joined(folder, path);
  return platform::os::native_path(path);
}

}  // namespace printpreview
