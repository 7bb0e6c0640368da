// What the kernel server keeps from one request to the next: one worker
// process serves one client, so the state is process-wide. Without a
// session only the start and attach requests do useful work.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"

namespace dbgrelay {

struct relay_session {
  debugengine::dbq_session* handle = nullptr;
  // Byte 0 the origin marker (1), byte 1 whether the peer's byte order
  // differs, bytes 2 and 3 the peer's and this side's code types; all 0
  // while there is no session.
  uint8_t context[4] = {};
  // The call-back packets: 0 none.
  uint32_t send_packet = 0;
  uint32_t receive_packet = 0;
  // The target hooks block of the start or attach request, which the
  // engine keeps for the whole session, and its native control block.
  uint8_t hooks_copy[64] = {};
  ::ctlinf control{};
  // The last interrupt query (none before the first).
  bool interrupt_asked = false;
  uint32_t interrupt_tick = 0;
  // The first call-back that failed during the entry now running (0 none):
  // the entry is made to end by itself, and the request is then answered
  // with this code.
  int32_t callback_failure = 0;
};

relay_session& session_state();

// Creates the two call-back packets; false when they cannot be made.
bool create_callback_packets();
void destroy_callback_packets();
// Forgets the session: handle, conversion context and call-back packets.
void end_session_state();

// A millisecond tick count; tests may set their own clock.
uint32_t relay_tick();
void set_tick_source(uint32_t (*source)());

}  // namespace dbgrelay
