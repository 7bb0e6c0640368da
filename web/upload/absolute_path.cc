/*
 * Splits the name at its slashes into a stack of steps and builds the path again from what is
 * left; the system is asked only for the current directory.
 */
#include "web/upload/absolute_path.h"

#include <vector>

#include "platform/os/files/file.h"

namespace websub {

std::optional<std::string> lexical_absolute_path(std::string_view name) {
  std::string joined;
  if (name.empty() || name.front() != '/') {
    std::optional<std::string> current = platform::os::current_directory();
    if (!current) return std::nullopt;
    joined = *current + "/";
  }
  joined.append(name);
  std::vector<std::string_view> steps;
  std::string_view rest = joined;
  while (!rest.empty()) {
    size_t slash = rest.find('/');
    std::string_view step = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    if (step.empty() || step == ".") continue;
    if (step == "..") {
      // At the root there is nothing to take back: "/../a" gives "/a", and "/a/./b//../c" gives
      // "/a/c".
      if (!steps.empty()) steps.pop_back();
      continue;
    }
    steps.push_back(step);
  }
  std::string path;
  for (std::string_view step : steps) {
    path += '/';
    path.append(step);
  }
  return path.empty() ? "/" : path;
}

}  // namespace websub
