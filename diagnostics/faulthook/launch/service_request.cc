#include "diagnostics/faulthook/launch/service_request.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "diagnostics/faulthook/fault/debugger_presence.h"
#include "diagnostics/faulthook/launch/pause_ms.h"
#include "diagnostics/faulthook/launch/service_reply.h"
#include "platform/os/settings/settings.h"

namespace faulthook {
namespace {

constexpr uint32_t kBusyPauseMs = 50;

void copy_text(char* to, size_t capacity, const char* from) {
  size_t size = from == nullptr ? 0 : ::strnlen(from, capacity - 1);
  std::memcpy(to, from == nullptr ? "" : from, size);
  to[size] = '\0';
}

std::string setting_text(const char* name) { return platform::os::environment_value(name).value_or(std::string()); }

struct RequestText {
  char* area;
  size_t used = 0;
  void put(const char* text) {
    for (; *text != '\0' && used + 1 < kRequestBytes; ++text) area[used++] = *text;
  }
  void line(const char* text) {
    put(text);
    put("\n");
  }
  void line(uint64_t value) {
    char digits[21];
    size_t count = sizeof digits - 1;
    digits[count] = '\0';
    do {
      digits[--count] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    line(digits + count);
  }
};

StartResult not_running(Detail& detail) {
  detail.clear();
  detail.append("NAME=");
  detail.append(kServiceName);
  return kServiceNotRunning;
}

// Connects without waiting; -1 with errno EAGAIN while the service is busy.
int connect_once(const ServiceRoad& road) {
  int socket = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (socket < 0) return -1;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, road.path, ::strnlen(road.path, sizeof address.sun_path - 1));
  int done;
  while ((done = ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address)) != 0 && errno == EINTR) {
  }
  if (done != 0) {
    int error = errno;
    ::close(socket);
    errno = error;
    return -1;
  }
  int flags = ::fcntl(socket, F_GETFL);
  if (flags >= 0) ::fcntl(socket, F_SETFL, flags & ~O_NONBLOCK);
  return socket;
}

bool served_by_trusted_user(int socket, pid_t& service) {
  ucred peer{};
  socklen_t size = sizeof peer;
  if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return false;
  service = peer.pid;
  return peer.uid == 0 || peer.uid == ::getuid();
}

}  // namespace

void prepare_service_road(ServiceRoad& road) {
  std::string path = key_text(kServiceKey, "Pipe32", kServiceTextBytes);
  if (path.empty()) path = kDefaultServicePath;
  // A path the socket address cannot hold names no service.
  road.path[0] = '\0';
  if (path.size() < sizeof road.path) copy_text(road.path, sizeof road.path, path.c_str());
  road.busy_limit_ms = key_number(kServiceKey, "BusyTime", kDefaultBusyLimitMs);
  copy_text(road.perform_check, sizeof road.perform_check, setting_text("@QDI_PERFORM_CHECK").c_str());
  copy_text(road.environment, sizeof road.environment, setting_text("@QDI_ENV").c_str());
  copy_text(road.compatibility, sizeof road.compatibility, setting_text("@QDI_COMPATIBILITY").c_str());
}

void format_service_request(const ToolEntry& entry, const ServiceRoad& road, const char* program_path,
                            char (&area)[kRequestBytes]) {
  std::memset(area, 0, sizeof area);
  char folder[kServiceTextBytes] = {};
  if (::getcwd(folder, sizeof folder) == nullptr) folder[0] = '\0';
  RequestText text{area};
  text.line(entry.account.c_str());
  text.line(entry.desktop.c_str());
  text.line(entry.command_template.c_str());
  text.line(folder);
  text.line(static_cast<uint64_t>(::getpid()));
  text.line(entry.arguments.c_str());
  text.line(program_path);
  text.line(entry.response_time);
  text.line(entry.interval_time);
  text.line(entry.terminate_time);
  text.line(entry.create);
  text.line(entry.show_window);
  text.line(road.perform_check);
  text.line(road.environment);
  text.line(road.compatibility);
  text.line(road.ymk ? "YMK" : "");
}

StartResult ask_attaching_service(const ToolEntry& entry, const ServiceRoad& road, const char* program_path,
                                  Detail& detail) {
  detail.clear();
  if (road.path[0] == '\0') return not_running(detail);
  static char request[kRequestBytes];
  format_service_request(entry, road, program_path, request);
  int socket;
  uint32_t waited = 0;
  while ((socket = connect_once(road)) < 0 && errno == EAGAIN) {
    if (waited >= road.busy_limit_ms) {
      detail.append("NAME=");
      detail.append(kServiceName);
      return kServiceBusy;
    }
    pause_ms(kBusyPauseMs);
    waited += kBusyPauseMs;
  }
  if (socket < 0) return not_running(detail);
  pid_t service = 0;
  if (!served_by_trusted_user(socket, service)) {
    ::close(socket);
    return not_running(detail);
  }
  // The tool the service starts for this process may trace it.
  ::prctl(PR_SET_PTRACER, static_cast<unsigned long>(service), 0, 0, 0);
  static char reply[kRequestBytes];
  ssize_t got = -1;
  if (::send(socket, request, sizeof request, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof request)) {
    while ((got = ::recv(socket, reply, sizeof reply, 0)) < 0 && errno == EINTR) {
    }
  }
  ::close(socket);
  if (got <= 0) {
    ::prctl(PR_SET_PTRACER, 0, 0, 0, 0);
    return not_running(detail);
  }
  StartResult result = read_service_reply(reply, static_cast<size_t>(got), detail);
  if (result == kAttached) {
    pause_ms(500);
    // Breaking in without a tracer would end the process.
    if (is_being_debugged()) ::raise(SIGTRAP);
  }
  ::prctl(PR_SET_PTRACER, 0, 0, 0, 0);
  return result;
}

}  // namespace faulthook
