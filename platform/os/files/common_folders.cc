/*
 * Works out folder paths by trying sources in a fixed order and taking the first usable one. The
 * two functions for per-user folders both build on home_folder(), and an empty optional tells the
 * caller that no source gave a path.
 */
#include "platform/os/files/common_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

#include "platform/os/files/private_folder.h"
#include "platform/os/settings/settings.h"

namespace platform::os {

std::optional<std::string> common_data_folder() {
  auto folder = setting("COMMON_DATA");
  if (!folder) return std::string("/var/lib");
  if (folder->empty()) return std::nullopt;
  return folder;
}

std::optional<std::string> home_folder() {
  if (auto home = environment_value("HOME"); home && !home->empty() && home->front() == '/') return home;
  // Holds the strings that the account entry points into, so it must live until pw_dir has been
  // copied.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // A user without an account entry also gives 0, with found left null, hence both checks.
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] == '/') {
    return std::string(found->pw_dir);
  }
  return std::nullopt;
}

std::optional<std::string> home_or_own_folder() {
  if (auto home = home_folder()) return home;
  std::string own = "/tmp/cobrt-home-" + std::to_string(geteuid());
  if (!private_folder(own, true)) return std::nullopt;
  return own;
}

std::optional<std::string> user_state_folder() {
  if (auto state = environment_value("XDG_STATE_HOME"); state && !state->empty() && state->front() == '/') {
    return state;
  }
  if (auto home = home_folder()) return *home + "/.local/state";
  return std::nullopt;
}

}  // namespace platform::os
