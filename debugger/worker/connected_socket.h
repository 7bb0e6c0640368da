// Whether a descriptor is a connected TCP socket (IPv4 or IPv6): the only
// kind of handle the worker serves a client on.
#pragma once

namespace dbgworker {

bool is_connected_tcp_socket(int descriptor);

}  // namespace dbgworker
