/*
 * Waits for a socket and a second descriptor in one poll, and looks at a socket's next byte
 * without consuming it. A caller typically waits first, then peeks to tell data from a close or an
 * error.
 */
#include "platform/net/socket_readiness.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

#include "platform/net/socket_layer_errors.h"
#include "platform/net/stream_socket.h"

namespace platform::net {

bool wait_socket_or(SocketHandle socket, bool readable, bool writable, int other, SocketReadiness& seen) {
  pollfd watched[2] = {};
  // poll reports errors and hang-ups even when no events are asked for, so a socket of no interest
  // is passed as -1, which poll skips.
  watched[0].fd = (readable || writable) ? socket : -1;
  watched[0].events = static_cast<short>((readable ? POLLIN : 0) | (writable ? POLLOUT : 0));
  watched[1].fd = other;
  watched[1].events = POLLIN;
  if (poll_events(watched, 2, -1) < 0) return false;
  short events = watched[0].revents;
  // An ended socket counts as ready for whichever kinds were asked, so the caller's next call on
  // it collects the error or close.
  bool ended = (events & (POLLERR | POLLHUP | POLLNVAL)) != 0;
  seen.readable = readable && ((events & POLLIN) || ended);
  seen.writable = writable && ((events & POLLOUT) || ended);
  seen.other = (watched[1].revents & POLLIN) != 0;
  return true;
}

// Never waits: with nothing to read it returns -1 and kSocketWouldBlock.
int peek_socket(SocketHandle socket, uint32_t* error) {
  char byte;
  ssize_t seen = recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  if (seen > 0) return 1;
  if (seen == 0) return 0;
  *error = socket_error_from_errno(errno);
  return -1;
}

}  // namespace platform::net
