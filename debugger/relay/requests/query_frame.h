// The frame of a query handler: the mode list, then the handler's own
// inputs, the entry call and its results, inside the request frame.
#pragma once

#include <cstdint>

#include "debugger/relay/dbgrelay.h"
#include "debugger/relay/requests/request_frame.h"

namespace dbgrelay {

// One query of request `code`: the mode list, then `work` (inputs, the
// entry, results).
template <typename Work>
uint16_t query(uint32_t request, uint32_t reply, bool release, uint32_t code, Work work) {
  return serve_request(request, reply, release, kUnmappedBase + 2 * code, [&](wire_reader& in, wire_writer& out) {
    read_mode_list(in);
    work(in, out);
    return uint16_t{0};
  });
}

}  // namespace dbgrelay
