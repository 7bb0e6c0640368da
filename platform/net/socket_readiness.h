// Waiting on a socket and one more descriptor at once (the communication
// client's socket and its thread's message queue), and what a readable
// socket holds without taking it.
#pragma once

#include <cstdint>

#include "platform/net/nonblocking_socket.h"

namespace platform::net {

// What a wait on a socket and another descriptor saw.
struct SocketReadiness {
  bool readable = false;    // data, the peer's close or an error
  bool writable = false;    // room to send, or a connect that has ended
  bool other = false;       // the other descriptor became readable
};
// Waits without a time limit until the socket has one of the readiness
// kinds asked for or the other descriptor is readable. A negative socket is
// not watched. False when the wait itself failed.
bool wait_socket_or(SocketHandle socket, bool readable, bool writable, int other, SocketReadiness& seen);
// What a readable socket holds without taking it: 1 data, 0 the peer has
// closed, -1 an error (in `error`).
int peek_socket(SocketHandle socket, uint32_t* error);

}  // namespace platform::net
