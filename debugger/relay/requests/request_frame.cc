#include "debugger/relay/requests/request_frame.h"

#include <cstring>

#include "debugger/net/dbgnet.h"
#include "debugger/relay/dbgrelay.h"
#include "debugger/relay/session/allocation_chain.h"
#include "debugger/relay/session/engine_entries.h"
#include "debugger/relay/session/relay_session.h"
#include "debugger/relay/wire/engine_layouts.h"

namespace dbgrelay {
namespace {

uint16_t network_result(int32_t code) {
  switch (code) {
    case -1:
      return kNetworkNoMemory;
    case -2:
      return kNetworkPeerClosed;
    case -3:
      return kNetworkTransferFailed;
    default:
      return kNetworkFrameRefused;
  }
}

constexpr uint32_t kModeEntries = 10;

}  // namespace

uint16_t error_reply(uint32_t reply, int32_t code) {
  if (code < 0 && code >= -5) return network_result(code);
  if (Packet_Recycle(reply) != 0) return 0xFFFF;
  try {
    wire_writer out(reply);
    out.slot16(kRelayError);
    out.slot16(static_cast<uint16_t>((static_cast<uint32_t>(code) & 0x7FFFFFFFu) + 1));
  } catch (const relay_failure&) {
    return 0xFFFF;
  }
  return 0;
}

uint16_t serve_request(uint32_t request, uint32_t reply, bool release, uint32_t unmapped,
                       const std::function<uint16_t(wire_reader&, wire_writer&)>& work) {
  uint8_t* body = nullptr;
  uint32_t size = 0, seek = 0;
  if (Packet_Map(request, &body) != 0 || Packet_Unmap(request) != 0 || Packet_GetSize(request, &size) != 0 ||
      Packet_GetSeek(request, &seek) != 0)
    return error_reply(reply, relay_code(unmapped));
  uint16_t result;
  try {
    wire_reader in(body, size, seek);
    wire_writer out(reply);
    result = work(in, out);
  } catch (const relay_failure& failure) {
    return error_reply(reply, failure.code);
  }
  if (release) release_allocations();
  return result;
}

int16_t call_entry(const std::function<int16_t()>& entry) {
  relay_session& state = session_state();
  state.callback_failure = 0;
  const int16_t result = entry();
  if (const int32_t failed = state.callback_failure; failed != 0) {
    state.callback_failure = 0;
    throw relay_failure{failed};
  }
  return result;
}

void write_head(wire_writer& out, int16_t return_code, const debugengine::ERR* err, bool with_err) {
  out.slot16(kRelayCalled);
  out.slot16(static_cast<uint16_t>(return_code));
  if (with_err && (return_code == 0 || return_code == 1)) pack_optional(out, err_layout(), err);
}

void read_mode_list(wire_reader& in) {
  if (!in.present()) return;
  const uint8_t* list = in.block(kModeEntries * 4);
  const auto set_mode = engine().mode;
  for (uint32_t i = 0; i < kModeEntries && set_mode != nullptr; ++i) {
    uint16_t kind, mode;
    std::memcpy(&kind, list + 4 * i, 2);
    std::memcpy(&mode, list + 4 * i + 2, 2);
    if (kind == 0) continue;
    if (set_mode(session_handle(), kind, mode) != 0) break;
  }
}

debugengine::dbq_session* session_handle() { return session_state().handle; }

}  // namespace dbgrelay
