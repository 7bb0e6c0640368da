#include "forms/aux/netfetch/browser_proxy.h"

#include <cctype>
#include <cstdlib>
#include <fstream>

#include "platform/os/file_path.h"
#include "platform/os/registry.h"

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
  uint32_t size = sizeof buffer;
  if (platform::os::query_value(opened, name, nullptr, buffer, &size) != RegistryResult::kSuccess) return std::nullopt;
  std::string value(buffer, size);
  if (size_t end = value.find('\0'); end != std::string::npos) value.erase(end);
  return value;
}

std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n\f\v";
  size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

// The value behind a key in a line: the quoted text, or without quotes the
// text up to the closing parenthesis.
std::string preference_value(std::string_view rest) {
  std::string_view value = trimmed(rest);
  size_t quote = value.find('"');
  if (quote != std::string_view::npos) {
    value = value.substr(quote + 1);
    return std::string(value.substr(0, value.find('"')));
  }
  return std::string(trimmed(value.substr(0, value.find(')'))));
}

// The decimal number at the start of the text, 0 when there is none.
int32_t decimal(std::string_view text) {
  text = trimmed(text);
  bool negative = !text.empty() && text.front() == '-';
  if (negative || (!text.empty() && text.front() == '+')) text.remove_prefix(1);
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9' || value > INT32_MAX) break;
    value = value * 10 + (c - '0');
  }
  if (value > INT32_MAX) value = INT32_MAX;
  return static_cast<int32_t>(negative ? -value : value);
}

}  // namespace

std::string convert_bypass(std::string_view list) {
  std::string converted;
  size_t start = 0;
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    bool last = comma == std::string_view::npos;
    std::string_view piece = list.substr(start, last ? std::string_view::npos : comma - start);
    if (!(last && piece.empty())) {
      if (start != 0) converted.push_back(',');
      converted += '*';
      converted += piece;
      converted += '*';
    }
    if (last) break;
    start = comma + 1;
  }
  return converted;
}

BrowserProxy read_preferences(std::istream& lines) {
  static constexpr std::string_view kHost = "\"network.proxy.http\",";
  static constexpr std::string_view kPort = "\"network.proxy.http_port\",";
  static constexpr std::string_view kBypass = "\"network.proxy.no_proxies_on\",";
  static constexpr std::string_view kType = "\"network.proxy.type\",";
  BrowserProxy proxy;
  std::string line;
  while (std::getline(lines, line)) {
    auto after = [&](std::string_view key) -> std::optional<std::string> {
      size_t at = line.find(key);
      if (at == std::string::npos) return std::nullopt;
      return preference_value(std::string_view(line).substr(at + key.size()));
    };
    if (auto host = after(kHost)) proxy.host = *host;
    if (auto port = after(kPort)) proxy.port = *port;
    if (auto bypass = after(kBypass)) proxy.bypass = convert_bypass(*bypass);
    if (auto type = after(kType)) proxy.type = decimal(*type);
  }
  return proxy;
}

std::optional<BrowserProxy> browser_proxy() {
  std::string users_key = kNavigatorUsers;
  std::optional<std::string> user = read_value(RegistryRoot::kLocalMachine, kNavigatorUsers, "CurrentUser");
  if (!user) {
    user = read_value(RegistryRoot::kLocalMachine, kCommunicatorUsers, "CurrentUser");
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
    size_t last = install->find_last_of('\\');
    folder = (last == std::string::npos ? std::string() : install->substr(0, last)) + "\\Users\\" + *user;
  }
  std::ifstream preferences(platform::os::native_path(*folder + "\\prefs.js"), std::ios::binary);
  if (!preferences) return BrowserProxy{};
  return read_preferences(preferences);
}

}  // namespace netfetch

namespace netfetch {

bool browser_program(std::string_view path) {
  // The original looked at no more than this much of the path.
  constexpr size_t kLongestPath = 1024;
  std::string upper(path.substr(0, kLongestPath));
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper.size() < 4 || upper.compare(upper.size() - 4, 4, ".EXE") != 0) upper += ".EXE";
  return upper.find("NETSCAPE.EXE") != std::string::npos || upper.find("BROWSERPLUGIN.EXE") != std::string::npos;
}

}  // namespace netfetch
