#include "debugger/net/transport/frame_reader.h"

#include <algorithm>
#include <vector>

namespace dbgnet {

transfer frame_reader::receive(uint8_t* into, uint64_t length) {
  uint64_t got = 0;
  while (got < length) {
    size_t ask = static_cast<size_t>(std::min<uint64_t>(chunk_size_, length - got));
    long n = begun_ ? platform::net::receive_some_before(socket_, into + got, ask, deadline_)
                    : platform::net::receive_some(socket_, into + got, ask);
    if (n < 0) return transfer::failed;
    if (n == 0) return transfer::peer_closed;
    if (!begun_) {
      begun_ = true;
      deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(frame_time_ms_);
    }
    got += static_cast<uint64_t>(n);
  }
  return transfer::done;
}

transfer frame_reader::skip(uint64_t length) {
  std::vector<uint8_t> scratch(chunk_size_);
  while (length > 0) {
    uint64_t piece = std::min<uint64_t>(length, scratch.size());
    if (transfer t = receive(scratch.data(), piece); t != transfer::done) return t;
    length -= piece;
  }
  return transfer::done;
}

}  // namespace dbgnet
