/*
 * Records the help request with the window layer, then looks for xdg-open along PATH and starts it
 * on the help file.
 */
#include "ipc/editor/help_viewer.h"

#include <spawn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/ui/common_dialogs/html_help.h"

extern char** environ;

namespace ipceditor {
namespace {

// xdg-open along PATH, or empty.
std::string viewer_opener() {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    // An empty PATH entry is skipped and does not stand for the current folder.
    if (folder.empty()) continue;
    std::string candidate = folder + "/xdg-open";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

}  // namespace

pid_t open_help(platform::ui::WindowHandle owner, const std::string& help_file) {
  platform::ui::show_help_contents(owner, help_file);
  std::error_code ignored;
  if (!std::filesystem::is_regular_file(help_file, ignored)) return -1;
  std::string opener = viewer_opener();
  if (opener.empty()) return -1;
  // The argument array needs writable characters, so the constant name is copied.
  std::string file = help_file;
  char* arguments[] = {opener.data(), file.data(), nullptr};
  pid_t viewer = -1;
  if (posix_spawn(&viewer, opener.c_str(), nullptr, nullptr, arguments, environ) != 0) return -1;
  // The viewer is not waited for, so the dialog stays usable while it is open.
  return viewer;
}

}  // namespace ipceditor
