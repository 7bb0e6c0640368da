// The error numbers of the original socket layer (10035 would-block, 10061
// refused, ...), which the communication client's result pairs and logs
// carry, and the mapping of a system error (errno) onto them.
#pragma once

#include <cstdint>

namespace platform::net {

inline constexpr uint32_t kSocketWouldBlock = 10035;
inline constexpr uint32_t kSocketInvalidArgument = 10022;
inline constexpr uint32_t kSocketNotSocket = 10038;
inline constexpr uint32_t kSocketConnectionReset = 10054;
inline constexpr uint32_t kSocketTimedOut = 10060;
inline constexpr uint32_t kSocketRefused = 10061;
inline constexpr uint32_t kSocketTypeNotFound = 10109;
inline constexpr uint32_t kSocketHostNotFound = 11001;
// The version the socket layer reports: 2.2, as the original's did.
inline constexpr uint16_t kSocketLayerVersion = 0x0202;

// The socket layer's number for a system error (errno).
uint32_t socket_error_from_errno(int error);

}  // namespace platform::net
