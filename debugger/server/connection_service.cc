#include "debugger/server/connection_service.h"

#include <poll.h>

#include <cerrno>
#include <system_error>
#include <thread>

#include "debugger/server/peer_owner.h"
#include "debugger/server/server_options.h"
#include "platform/os/processes/environment.h"

namespace dbgserver {

namespace {

uint32_t positive_setting(const char* name, uint32_t fallback) {
  auto text = platform::os::get_environment(name);
  std::optional<uint32_t> value = text ? decimal_number(*text) : std::nullopt;
  return value && *value > 0 ? *value : fallback;
}

// Whether a frame begins within the time a new connection is given.
bool first_frame_begins(uint32_t socket, uint32_t milliseconds) {
  pollfd wait{static_cast<int>(socket), POLLIN, 0};
  for (;;) {
    int ready = poll(&wait, 1, static_cast<int>(std::min<uint32_t>(milliseconds, INT32_MAX)));
    if (ready < 0 && errno == EINTR) continue;
    return ready > 0;
  }
}

// A peer whose address or owner cannot be read is refused.
bool admitted(const server_state& state, uint32_t socket) {
  const int descriptor = static_cast<int>(socket);
  if (peer_on_loopback(descriptor)) {
    std::optional<uid_t> owner = loopback_peer_owner(descriptor);
    if (!owner || !state.users.trusts(*owner)) return false;
  } else if (!state.hosts) {
    return false;
  }
  if (!state.hosts) return true;
  uint8_t allowed = 0;
  Manage_Safety(socket, state.hosts, &allowed);
  return allowed != 0;
}

void connection_thread(server_state& state, uint32_t socket) {
  const bool allowed = admitted(state, socket);
  if (allowed && first_frame_begins(socket, state.first_frame_ms)) Manage_RemoteCall(state.listening, socket);
  // After a worker start this closes only this process's descriptor.
  Socket_Close(socket);
  --state.active;
}

}  // namespace

void read_server_limits(server_state& state) {
  state.most_clients = positive_setting("@ZEV_REMOTEDEBUG_MAXCLIENTS", kDefaultMostClients);
  state.first_frame_ms = positive_setting("@ZEV_REMOTEDEBUG_FIRSTFRAMETIME", kDefaultFirstFrameMs);
}

bool names_admitted_peers(const host_list* hosts) {
  return hosts != nullptr && !hosts->allow_all && hosts->allow_count > 0;
}

bool serve_on_thread(server_state& state, uint32_t socket) {
  if (state.active.load() >= state.most_clients) {
    Socket_Close(socket);
    return true;
  }
  ++state.active;
  try {
    std::thread(connection_thread, std::ref(state), socket).detach();
    return true;
  } catch (const std::system_error&) {
    --state.active;
    Socket_Close(socket);
    return false;
  }
}

}  // namespace dbgserver
