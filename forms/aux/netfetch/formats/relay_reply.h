// The reply of a CGI relay: a 24-byte little-endian header, then the
// payload. Offsets: 0 status (16 bits, 0 success), 4 error code (32 bits),
// 8 payload length (32 bits); the rest of the header is not read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace netfetch {

inline constexpr size_t kRelayHeaderSize = 24;

struct RelayReply {
  uint16_t status;
  uint32_t error;
  uint32_t length;  // payload bytes, which start at kRelayHeaderSize
};

// Nothing when the reply is shorter than its header or, for a successful
// status, than the header plus the payload length it names.
std::optional<RelayReply> read_relay_reply(const unsigned char* reply, size_t size);

}  // namespace netfetch
