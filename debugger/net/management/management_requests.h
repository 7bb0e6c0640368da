// The serving side's answers to the management requests (codes from 1280):
// 1281 platform and byte order, 1282 code type, 1283 start of the worker
// that takes over the connection, 1284 a tool's registration; any other
// code gets an empty reply.
#pragma once

#include <cstdint>

namespace dbgnet {

struct management_answer {
  int16_t result = 0;
  bool ends_loop = false;  // a 1283 whose body was read and whose reply was written
  // A 1283's started process waits at this gate until it is released,
  // after the reply was sent (start_gate.h); -1: none.
  int start_gate = -1;
};

management_answer serve_management_request(void* context, uint32_t socket, uint32_t code, uint32_t request,
                                           uint32_t reply);

}  // namespace dbgnet
