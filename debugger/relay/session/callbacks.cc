/*
 * Turns an engine call-back into one round trip with the client: `exchange` writes the body into
 * the send packet, sends it and waits, and `map_answer` exposes the received bytes for a
 * `wire_reader`. The two packets and the failure code live in the session state, so the packets
 * must have been created first. Once a code is recorded, nothing more is sent until it is cleared.
 */
#include "debugger/relay/session/callbacks.h"

#include <cstring>
#include <functional>

#include "debugger/net/dbgnet.h"
#include "debugger/relay/dbgrelay.h"
#include "debugger/relay/session/relay_session.h"
#include "debugger/relay/wire/wire_items.h"

namespace dbgrelay {
namespace {

constexpr uint32_t kInterruptInterval = 2000;

// A later failure leaves the recorded code alone, so the reply names the first cause.
void fail(int32_t code) {
  relay_session& state = session_state();
  if (state.callback_failure == 0) state.callback_failure = code;
}

int32_t send_result(int16_t result) {
  if (result == kNetTransferFailed) return -3;
  if (result == kNetNoMemory) return -1;
  return relay_code(kCallbackSendFailed);
}

int32_t receive_result(int16_t result) {
  switch (result) {
    case kNetNoMemory:
      return -1;
    case 1:
    case 2:
    case 3:
    case 4:
      // 1 becomes -2 and 4 becomes -5, which keeps them apart from -1, exhausted memory.
      return -1 - result;
    default:
      return relay_code(kCallbackReceiveFailed);
  }
}

// Sends one call-back and receives the answer into the receive packet.
// False (with the failure recorded) when it could not.
bool exchange(uint32_t code, uint32_t no_packets, const std::function<void(wire_writer&)>& body) {
  relay_session& state = session_state();
  if (state.send_packet == 0 || state.receive_packet == 0 || Packet_Recycle(state.send_packet) != 0 ||
      Packet_Recycle(state.receive_packet) != 0) {
    fail(relay_code(no_packets));
    return false;
  }
  try {
    wire_writer out(state.send_packet);
    body(out);
  } catch (const relay_failure& failure) {
    fail(failure.code);
    return false;
  }
  uint32_t socket = 0;
  if (Socket_GetSocketHandle(&socket) != 0) {
    fail(relay_code(kCallbackNoSocket));
    return false;
  }
  if (const int16_t sent = Socket_Send(socket, state.send_packet, code); sent != 0) {
    fail(send_result(sent));
    return false;
  }
  uint32_t answer_code = 0;
  if (const int16_t received = Socket_Receive(socket, state.receive_packet, &answer_code); received != 0) {
    fail(receive_result(received));
    return false;
  }
  return true;
}

// A reader over the answer; false (recorded) when it cannot be mapped.
bool map_answer(uint32_t unmapped, uint8_t** body, uint32_t* size) {
  const uint32_t packet = session_state().receive_packet;
  if (Packet_Map(packet, body) != 0 || Packet_GetSize(packet, size) != 0) {
    fail(relay_code(unmapped));
    return false;
  }
  Packet_Unmap(packet);
  return true;
}

}  // namespace

uint32_t interrupt_poll() {
  relay_session& state = session_state();
  if (state.callback_failure != 0) return 1;
  const uint32_t now = relay_tick();
  // The subtraction is unsigned, so it stays right when the tick count wraps. After a query at
  // 10,000 the client is left alone up to and including 12,000, and such a poll answers 0.
  if (state.interrupt_asked && now - state.interrupt_tick <= kInterruptInterval) return 0;
  // Set before the exchange, so the interval runs from the question and not from a slow client's
  // answer.
  state.interrupt_asked = true;
  state.interrupt_tick = now;
  uint8_t* body = nullptr;
  uint32_t size = 0;
  if (!exchange(kCallbackInterrupt, kInterruptNoPackets, [](wire_writer&) {}) ||
      !map_answer(kInterruptUnmapped, &body, &size))
    return 1;
  try {
    wire_reader in(body, size, 0);
    return in.slot32();
  } catch (const relay_failure& failure) {
    fail(failure.code);
    return 1;
  }
}

void forward_message(uint16_t number, uintptr_t insert) {
  if (session_state().callback_failure != 0) return;
  exchange(kCallbackMessage, kMessageNoPackets, [&](wire_writer& out) {
    out.slot16(number);
    // For 9999 the insert is itself the value; read as an address it would be dereferenced.
    if (number == 9999)
      out.slot32(static_cast<uint32_t>(insert));
    else
      out.string(insert != 0 ? reinterpret_cast<const char*>(insert) : "");
  });
}

uint16_t query_file_location(char* buffer, const char* file_name) {
  constexpr uint16_t kNoAnswer = 0xFFFF;
  if (session_state().callback_failure != 0) return kNoAnswer;
  uint8_t* body = nullptr;
  uint32_t size = 0;
  if (!exchange(kCallbackFileLocation, kLocationNoPackets,
                [&](wire_writer& out) { out.string(file_name != nullptr ? file_name : ""); }) ||
      !map_answer(kLocationUnmapped, &body, &size))
    return kNoAnswer;
  try {
    wire_reader in(body, size, 0);
    const uint16_t answer = in.slot16();
    // Returned before any string is read, so a refusal needs nothing after its slot.
    if (answer != 0) return answer;
    const char* location = in.string();
    const size_t length = std::strlen(location) + 1;
    // `length` counts the NUL: 1,038 characters give 1,039 and are copied, 1,039 give 1,040 and
    // are refused with `buffer` untouched and no failure recorded.
    if (length >= kLocationBuffer) return kNoAnswer;
    std::memcpy(buffer, location, length);
    return 0;
  } catch (const relay_failure& failure) {
    fail(failure.code);
    return kNoAnswer;
  }
}

int32_t engine_prompt(char* directory, uint32_t capacity, const char* file_name) {
  // `query_file_location` is not told the capacity and may write up to 1,039 bytes, so a smaller
  // buffer is refused before the client is asked.
  if (capacity < kLocationBuffer) return -1;
  // Any answer but a location is no answer: the engine would ask again
  // for ever with its buffer unchanged.
  return query_file_location(directory, file_name) == 0 ? 0 : -1;
}

}  // namespace dbgrelay
