// The bytes a peer sends, read as a reply and as a request: every check
// stays inside the bytes received, and a message judged whole lies in them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ipc/client/wire_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ipcclient;
  // The client's buffer: what arrived, at most the capacity of a reply.
  size_t received = size < kReplyCapacity ? size : kReplyCapacity;
  std::vector<unsigned char> bytes(data, data + received);
  if (received >= kStatusReplyBytes && reply_complete(bytes.data(), received)) {
    ReplyHeader reply = decode_reply_header(bytes.data());
    status_reply_sound(reply, received);
    if (check_receive_reply(reply, received) == ReceiveReply::kMessage &&
        kDataReplyHeaderBytes + static_cast<size_t>(reply.mes_length) > received) {
      std::abort();
    }
  }
  RequestHeader request;
  if (decode_request(bytes.data(), received, request) && request.type == 'W' &&
      static_cast<size_t>(request.all_length) != static_cast<size_t>(request.mes_length) + kRequestBytes) {
    std::abort();
  }
  return 0;
}
