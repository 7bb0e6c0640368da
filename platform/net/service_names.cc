/*
 * Finds a service's port by asking the system's database first and, when that has no answer,
 * scanning the file a setting names. The file is opened and read again on each such lookup, so
 * nothing is cached and edits show at once. `error` is written only when both sources fail.
 */
#include "platform/net/service_names.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/net/socket_layer_errors.h"
#include "platform/os/settings/settings.h"

namespace platform::net {
namespace {

// For "cobci 47001/tcp ipcalias # note" the comment is cut first, then either "cobci" or
// "ipcalias" matches, and "tcp" must equal the text after the slash. Lines that don't fit are
// skipped and the search goes on. A file that cannot be opened reads as empty.
std::optional<uint16_t> port_in_services_file(const std::string& name, const std::string& protocol) {
  auto file = os::setting("SERVICES_FILE");
  if (!file) return std::nullopt;
  std::ifstream in(*file);
  std::string line;
  while (std::getline(in, line)) {
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string service, port_and_protocol, alias;
    if (!(words >> service >> port_and_protocol)) continue;
    bool named = service == name;
    while (!named && words >> alias) named = alias == name;
    auto slash = port_and_protocol.find('/');
    if (!named || slash == std::string::npos || port_and_protocol.substr(slash + 1) != protocol) continue;
    char* end = nullptr;
    long port = std::strtol(port_and_protocol.c_str(), &end, 10);
    // The number must end exactly at the slash, so "47x/tcp" is passed over, as are 0 and 65536.
    if (end == port_and_protocol.c_str() + slash && port > 0 && port < 65536) return static_cast<uint16_t>(port);
  }
  return std::nullopt;
}

}  // namespace

std::optional<uint16_t> service_port(const std::string& name, const std::string& protocol, uint32_t* error) {
  servent entry;
  servent* found = nullptr;
  char buffer[1024];
  // A return of 0 alone does not mean success: an unknown name also gives 0, with `found` left
  // null.
  if (::getservbyname_r(name.c_str(), protocol.c_str(), &entry, buffer, sizeof buffer, &found) == 0 && found) {
    return ntohs(static_cast<uint16_t>(found->s_port));
  }
  if (auto port = port_in_services_file(name, protocol)) return port;
  *error = kSocketTypeNotFound;
  return std::nullopt;
}

}  // namespace platform::net
