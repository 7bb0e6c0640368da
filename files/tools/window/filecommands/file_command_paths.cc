/*
 * Cuts a path after its last separator, "/" or "\", and joins the two parts again: "out/a.dat"
 * gives "out/" and "a.dat", a bare "a.dat" an empty folder.
 */
#include "files/tools/window/filecommands/file_command_paths.h"

namespace filetoolwin {

SplitPath split_path(std::string_view path) {
  size_t separator = path.find_last_of("/\\");
  if (separator == std::string_view::npos) return {std::string(), std::string(path)};
  return {std::string(path.substr(0, separator + 1)), std::string(path.substr(separator + 1))};
}

std::string join_path(std::string_view folder, std::string_view name) {
  std::string path(folder);
  // An empty folder gets no separator, which would turn a bare name into a path from the root.
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  return path + std::string(name);
}

}  // namespace filetoolwin
