/*
 * Translates errno values into the socket layer's numbers with one switch that keeps no state, so
 * it may be called from any thread.
 */
#include "platform/net/socket_layer_errors.h"

#include <cerrno>

namespace platform::net {

uint32_t socket_error_from_errno(int error) {
  switch (error) {
    case EINTR: return 10004;
    case EBADF: return 10009;
    case EACCES: return 10013;
    case EFAULT: return 10014;
    case EINVAL: return kSocketInvalidArgument;
    case EMFILE: return 10024;
    case EAGAIN: return kSocketWouldBlock;
    // A connect that has started and a transfer that cannot move now share one number; callers
    // tell them apart by the call they made.
    case EINPROGRESS: return kSocketWouldBlock;
    case EALREADY: return 10037;
    case ENOTSOCK: return kSocketNotSocket;
    case EMSGSIZE: return 10040;
    case EPROTONOSUPPORT: return 10043;
    case EOPNOTSUPP: return 10045;
    case EAFNOSUPPORT: return 10047;
    case EADDRINUSE: return 10048;
    case EADDRNOTAVAIL: return 10049;
    case ENETDOWN: return 10050;
    case ENETUNREACH: return 10051;
    case ECONNABORTED: return 10053;
    case ECONNRESET: return kSocketConnectionReset;
    case ENOBUFS: return 10055;
    case EISCONN: return 10056;
    case ENOTCONN: return 10057;
    case EPIPE: return 10058;
    case ETIMEDOUT: return kSocketTimedOut;
    case ECONNREFUSED: return kSocketRefused;
    case EHOSTUNREACH: return 10065;
    // An error without a case keeps its errno visible: 5 becomes 10005. Zero would become 10000,
    // so callers must test for success before coming here.
    default: return 10000 + static_cast<uint32_t>(error);
  }
}

}  // namespace platform::net
