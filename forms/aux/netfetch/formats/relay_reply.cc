#include "forms/aux/netfetch/formats/relay_reply.h"

namespace netfetch {

namespace {

uint32_t little_endian(const unsigned char* at, int width) {
  uint32_t value = 0;
  for (int k = width - 1; k >= 0; --k) value = (value << 8) | at[k];
  return value;
}

}  // namespace

std::optional<RelayReply> read_relay_reply(const unsigned char* reply, size_t size) {
  if (reply == nullptr || size < kRelayHeaderSize) return std::nullopt;
  RelayReply header{static_cast<uint16_t>(little_endian(reply, 2)), little_endian(reply + 4, 4),
                    little_endian(reply + 8, 4)};
  if (header.status == 0 && header.length > size - kRelayHeaderSize) return std::nullopt;
  return header;
}

}  // namespace netfetch
