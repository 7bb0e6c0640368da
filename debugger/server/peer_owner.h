// Who is at the other end of a connection from this machine. The kernel's
// socket table (the sock_diag netlink interface) names the user that owns
// every TCP socket, so a server on loopback can serve the users it trusts
// alone, as a Unix socket's file permissions would.
#pragma once

#include <sys/types.h>

#include <optional>

namespace dbgserver {

// Whether the peer of the connected socket has a loopback address
// (127.0.0.0/8, ::1, or 127.x.y.z mapped into IPv6).
bool peer_on_loopback(int socket);

// The user that owns the peer's socket of a loopback connection, found by
// the connection's four address parts; none when the peer is not on this
// machine, has closed its socket, or the table cannot be read.
std::optional<uid_t> loopback_peer_owner(int socket);

}  // namespace dbgserver
