/*
 * Finds the browser's current user, then that user's profile folder, and hands the folder's
 * prefs.js to the preference parser. Each step falls back to another place in the settings store
 * when the one before has no value. An empty optional means that no user or folder was found,
 * while a folder without a readable file gives default settings, which the caller still applies.
 */
#include "forms/aux/netfetch/fetches/browser_proxy.h"

#include <fstream>

#include "platform/os/files/file_path.h"
#include "platform/os/settings/registry.h"

namespace netfetch {

namespace {

using platform::os::RegistryKey;
using platform::os::RegistryResult;
using platform::os::RegistryRoot;

constexpr char kNavigatorUsers[] = "SOFTWARE\\Netscape\\Netscape Navigator\\Users";
constexpr char kCommunicatorUsers[] = "SOFTWARE\\Netscape\\Netscape Communicator\\Users";
constexpr char kBiff[] = "Software\\Netscape\\Netscape Navigator\\biff";
constexpr char kNavigator[] = "SOFTWARE\\Netscape\\Netscape Navigator";
constexpr char kNavigatorVersions[] = "Software\\Netscape\\Netscape Navigator\\";

// Values are read into a buffer of this size; a longer one counts as absent.
constexpr uint32_t kValueBuffer = 512;

// A string value (any type taken as its raw bytes), without its NUL.
std::optional<std::string> read_value(RegistryRoot root, const std::string& key, const char* name) {
  RegistryKey opened;
  if (platform::os::open_key(platform::os::registry_root(root), key, platform::os::KeyAccess::kRead, opened) !=
      RegistryResult::kSuccess)
    return std::nullopt;
  char buffer[kValueBuffer];
  // Goes in as the capacity and comes back as the number of bytes read.
  uint32_t size = sizeof buffer;
  if (platform::os::query_value(opened, name, nullptr, buffer, &size) != RegistryResult::kSuccess) return std::nullopt;
  std::string value(buffer, size);
  // The stored size may count the terminator: "ann" kept as 4 bytes must become 3, or the NUL
  // would end up inside the paths built from it.
  if (size_t end = value.find('\0'); end != std::string::npos) value.erase(end);
  return value;
}

}  // namespace

std::optional<BrowserProxy> browser_proxy() {
  std::string users_key = kNavigatorUsers;
  std::optional<std::string> user = read_value(RegistryRoot::kLocalMachine, kNavigatorUsers, "CurrentUser");
  if (!user) {
    user = read_value(RegistryRoot::kLocalMachine, kCommunicatorUsers, "CurrentUser");
    // The profile has to be looked up under the same product that named the user. A user found
    // under biff keeps the Navigator key.
    if (user) users_key = kCommunicatorUsers;
  }
  if (!user) user = read_value(RegistryRoot::kCurrentUser, kBiff, "CurrentUser");
  if (!user) return std::nullopt;
  std::optional<std::string> folder =
      read_value(RegistryRoot::kLocalMachine, users_key + "\\" + *user, "DirRoot");
  if (!folder) {
    std::optional<std::string> version = read_value(RegistryRoot::kLocalMachine, kNavigator, "CurrentVersion");
    if (!version) return std::nullopt;
    std::optional<std::string> install = read_value(
        RegistryRoot::kLocalMachine, std::string(kNavigatorVersions) + *version + "\\Main", "Install Directory");
    if (!install) return std::nullopt;
    // The last component is replaced: "C:\N\Program" and user "ann" give "C:\N\Users\ann".
    size_t last = install->find_last_of('\\');
    folder = (last == std::string::npos ? std::string() : install->substr(0, last)) + "\\Users\\" + *user;
  }
  std::ifstream preferences(platform::os::native_path(*folder + "\\prefs.js"), std::ios::binary);
  if (!preferences) return BrowserProxy{};
  return read_preferences(preferences);
}

}  // namespace netfetch

