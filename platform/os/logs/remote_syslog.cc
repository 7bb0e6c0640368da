#include "platform/os/logs/remote_syslog.h"

#include <netdb.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "platform/os/errors/system_error.h"
#include "platform/os/errors/windows_error.h"
#include "platform/os/logs/event_log.h"
#include "platform/os/settings/settings.h"
#include "platform/os/time/local_time.h"

namespace platform::os {
namespace {

constexpr int kUserFacility = 1;
constexpr char kDefaultPort[] = "514";
// The structured data's identifier: a name at the example enterprise number
// that RFC 5612 sets aside, as no number of its own is registered.
constexpr char kEventElement[] = "event@32473";

int severity(EventType type) {
  switch (type) {
    case EventType::kError: return 3;
    case EventType::kWarning: return 4;
    case EventType::kInformation: return 6;
  }
  return 3;
}

// A header field: printable ASCII without spaces, at most `limit` characters,
// "-" when empty.
std::string header_field(std::string_view text, size_t limit) {
  std::string field;
  for (unsigned char c : text) {
    if (field.size() == limit) break;
    field += (c > 0x20 && c < 0x7F) ? static_cast<char>(c) : '_';
  }
  return field.empty() ? "-" : field;
}

// A structured-data value: '"', '\' and ']' are escaped.
std::string sd_value(std::string_view text) {
  std::string value;
  for (char c : text) {
    if (c == '"' || c == '\\' || c == ']') value += '\\';
    value += c;
  }
  return value;
}

std::string utc_timestamp() {
  timeval now{};
  gettimeofday(&now, nullptr);
  std::tm parts{};
  gmtime_r(&now.tv_sec, &parts);
  char text[80];  // room for any int the fields could hold
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.tm_year + 1900, parts.tm_mon + 1,
                parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, static_cast<int>(now.tv_usec / 1000));
  return text;
}

bool send_all(int socket, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t n = send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

// Tries each address the name gives until one takes the message.
bool deliver(const std::string& host, const std::string& port, bool tcp, const std::string& message) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = tcp ? SOCK_STREAM : SOCK_DGRAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) return false;
  bool delivered = false;
  for (addrinfo* address = found; address != nullptr && !delivered; address = address->ai_next) {
    int socket = ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC, address->ai_protocol);
    if (socket < 0) continue;
    if (tcp) {
      delivered = connect(socket, address->ai_addr, address->ai_addrlen) == 0 &&
                  send_all(socket, std::to_string(message.size()) + ' ' + message);
    } else {
      delivered = sendto(socket, message.data(), message.size(), 0, address->ai_addr, address->ai_addrlen) ==
                  static_cast<ssize_t>(message.size());
    }
    close(socket);
  }
  freeaddrinfo(found);
  return delivered;
}

}  // namespace

std::string remote_syslog_message(const EventRecord& event, std::string_view text) {
  std::string message = "<" + std::to_string(kUserFacility * 8 + severity(event.type)) + ">1 ";
  message += utc_timestamp() + ' ';
  message += header_field(computer_name(), 255) + ' ';
  message += header_field(event.source, 48) + ' ';
  message += std::to_string(getpid()) + ' ';
  message += std::to_string(event.event_id) + ' ';
  message += std::string("[") + kEventElement + " source=\"" + sd_value(event.source) + "\" type=\"" +
             std::string(event_type_name(event.type)) + "\" category=\"" + std::to_string(event.category) + "\"] ";
  message += text;
  return message;
}

bool send_remote_syslog(std::string_view computer, const std::string& message) {
  while (computer.starts_with('\\')) computer.remove_prefix(1);
  std::optional<std::string> port = setting("EVENTLOG_PORT");
  std::optional<std::string> protocol = setting("EVENTLOG_PROTOCOL");
  bool tcp = protocol && *protocol == "tcp";
  if (!deliver(std::string(computer), port && !port->empty() ? *port : kDefaultPort, tcp, message)) {
    set_last_error(kErrorRpcServerUnavailable);
    return false;
  }
  return true;
}

}  // namespace platform::os
