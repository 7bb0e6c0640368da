#include "platform/os/files/common_folders.h"

#include "platform/os/settings/settings.h"

namespace platform::os {

std::optional<std::string> common_data_folder() {
  auto folder = setting("COMMON_DATA");
  if (!folder) return std::string("/var/lib");
  if (folder->empty()) return std::nullopt;
  return folder;
}

std::optional<std::string> user_state_folder() {
  if (auto state = environment_value("XDG_STATE_HOME"); state && !state->empty() && state->front() == '/') {
    return state;
  }
  if (auto home = environment_value("HOME"); home && !home->empty() && home->front() == '/') {
    return *home + "/.local/state";
  }
  return std::nullopt;
}

}  // namespace platform::os
