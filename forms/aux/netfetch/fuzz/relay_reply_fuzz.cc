// Reads arbitrary bytes as a CGI relay's reply: a payload it accepts must
// lie inside the bytes given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "forms/aux/netfetch/formats/relay_reply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto reply = netfetch::read_relay_reply(data, size);
  if (reply && reply->status == 0) {
    if (netfetch::kRelayHeaderSize + reply->length > size) std::abort();
    volatile uint8_t last = reply->length == 0 ? 0 : data[netfetch::kRelayHeaderSize + reply->length - 1];
    (void)last;
  }
  return 0;
}
