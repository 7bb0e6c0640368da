/*
 * Holds the process-wide session record, creates and destroys its pair of call-back packets, and
 * reads a millisecond clock that can be replaced.
 */
#include "debugger/relay/session/relay_session.h"

#include <time.h>

#include "debugger/net/dbgnet.h"

namespace dbgrelay {
namespace {

uint32_t monotonic_tick() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // 2 s and 500,000,000 ns give 2,500. The cast keeps the low 32 bits, so the count wraps after
  // about 49.7 days and only unsigned differences are meaningful.
  return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1000000);
}

uint32_t (*tick_source)() = monotonic_tick;

}  // namespace

relay_session& session_state() {
  static relay_session state;
  return state;
}

bool create_callback_packets() {
  relay_session& state = session_state();
  if (state.send_packet != 0 && state.receive_packet != 0) return true;
  // Half a pair may be left; it is dropped so that both are made anew, and a failure below leaves
  // both numbers 0.
  destroy_callback_packets();
  if (Packet_Create(0, 0, &state.send_packet) != 0) {
    state.send_packet = 0;
    return false;
  }
  if (Packet_Create(0, 0, &state.receive_packet) != 0) {
    state.receive_packet = 0;
    destroy_callback_packets();
    return false;
  }
  return true;
}

void destroy_callback_packets() {
  relay_session& state = session_state();
  if (state.send_packet != 0) Packet_Destroy(state.send_packet);
  if (state.receive_packet != 0) Packet_Destroy(state.receive_packet);
  state.send_packet = state.receive_packet = 0;
}

// `callback_failure`, the interrupt tick and the hooks block are left as they are.
void end_session_state() {
  relay_session& state = session_state();
  state.handle = nullptr;
  for (uint8_t& byte : state.context) byte = 0;
  destroy_callback_packets();
}

uint32_t relay_tick() { return tick_source(); }
void set_tick_source(uint32_t (*source)()) { tick_source = source != nullptr ? source : monotonic_tick; }

}  // namespace dbgrelay
