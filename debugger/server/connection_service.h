// Serving the server's connections, each on a thread of its own: who may
// be served, then the serving loop until the client leaves or a worker took
// the connection over. A peer on this machine is served only when its
// socket belongs to a trusted user (trusted_users.h); a peer elsewhere only
// when the host list admits it. With a host list, a peer on this machine
// must pass it too.
//
// Two limits keep a peer from holding the server's resources:
//   "@ZEV_REMOTEDEBUG_MAXCLIENTS"     connections served at once (default 16);
//                                     one more is closed as soon as it is accepted.
//   "@ZEV_REMOTEDEBUG_FIRSTFRAMETIME" milliseconds a new connection may wait
//                                     before its first frame begins (default
//                                     30000); a silent one is closed.
#pragma once

#include <atomic>
#include <cstdint>

#include "debugger/net/dbgnet.h"
#include "debugger/server/trusted_users.h"

namespace dbgserver {

inline constexpr uint32_t kDefaultMostClients = 16;
inline constexpr uint32_t kDefaultFirstFrameMs = 30000;

struct server_state {
  std::atomic<uint32_t> active{0};  // connections being served
  server_socket_set* listening = nullptr;
  host_list* hosts = nullptr;       // null: peers beyond this machine are refused
  trusted_users users;              // who is served from this machine
  uint32_t most_clients = kDefaultMostClients;
  uint32_t first_frame_ms = kDefaultFirstFrameMs;
};

// Reads the two limits from the environment into the state.
void read_server_limits(server_state& state);

// Whether the host list names whom it admits (-h, or a file whose ALLOW
// list names peers and not "ALL"): only then does the server listen beyond
// loopback.
bool names_admitted_peers(const host_list* hosts);

// Serves an accepted connection on a new thread, or closes it when the
// server serves its most connections already. False when no thread could
// be started (the socket is closed).
bool serve_on_thread(server_state& state, uint32_t socket);

}  // namespace dbgserver
