#include "debugger/relay/requests/start_requests.h"

#include "debugger/net/dbgnet.h"
#include "debugger/relay/dbgrelay.h"
#include "debugger/relay/requests/request_items.h"
#include "debugger/relay/session/allocation_chain.h"
#include "debugger/relay/session/callbacks.h"
#include "debugger/relay/session/engine_entries.h"
#include "debugger/relay/session/relay_session.h"

namespace dbgrelay {
namespace {

using namespace debugengine;

// The parameters both requests carry after their own first ones.
struct session_parameters {
  const char* const* directories = nullptr;
  ::ctlinf* control = nullptr;
  uint16_t max_breakpoints = 0;
  uint16_t max_count_points = 0;
  alloc_procedure alloc = nullptr;
  uint16_t switches = 0;
  message_procedure message = nullptr;
  prompt_procedure prompt = nullptr;
};

// The conversion context and the call-back packets; false when they cannot
// be set up.
bool set_up() {
  relay_session& state = session_state();
  uint16_t peer_order = 0, own_order = 0, peer_code = 0, own_code = 0;
  if (Socket_GetByteOrder(1, &peer_order) != 0 || Socket_GetByteOrder(0, &own_order) != 0 ||
      Socket_GetCodeType(1, &peer_code) != 0 || Socket_GetCodeType(0, &own_code) != 0)
    return false;
  state.context[0] = 1;
  state.context[1] = peer_order != own_order ? 1 : 0;
  state.context[2] = static_cast<uint8_t>(peer_code);
  state.context[3] = static_cast<uint8_t>(own_code);
  return create_callback_packets();
}

// A session still open keeps its debuggee stopped under the debugger: it
// is ended before a new one takes the handle.
void end_open_session() {
  relay_session& state = session_state();
  if (state.handle == nullptr || engine().quit == nullptr) return;
  ERR* err = nullptr;
  engine().quit(state.handle, nullptr, &err, 1);
  state.handle = nullptr;
}

session_parameters read_parameters(wire_reader& in) {
  session_parameters p;
  if (in.present()) p.directories = read_text_list(in);
  if (in.present()) p.control = take_hooks_block(in.block(kHooksBlock));
  p.max_breakpoints = in.slot16();
  p.max_count_points = in.slot16();
  if (in.slot32() != 0) p.alloc = relay_alloc;
  p.switches = in.slot16();
  if (in.slot32() != 0) p.message = forward_message;
  if (in.slot32() != 0) p.prompt = engine_prompt;
  // The client's conversion routines are addresses in its own process,
  // which nothing here may call: the engine gets none.
  if (in.present()) in.block(12);
  return p;
}

// The end of both requests: a session that did not start leaves no handle
// (the engine's -1 included) and no call-back packets.
void settle_handle() {
  relay_session& state = session_state();
  if (state.handle == reinterpret_cast<dbq_session*>(-1)) state.handle = nullptr;
  if (state.handle == nullptr) end_session_state();
}

template <typename Work>
uint16_t session_request(uint32_t request, uint32_t reply, bool release, bool start, Work work) {
  end_open_session();
  if (!set_up()) {
    end_session_state();
    return error_reply(reply, relay_code(start ? kStartSetup : kAttachSetup));
  }
  const uint16_t result =
      serve_request(request, reply, release, kUnmappedBase + 2 * (start ? kRequestStart : kRequestAttach),
                    [&](wire_reader& in, wire_writer& out) {
                      work(in, out);
                      return uint16_t{0};
                    });
  settle_handle();
  return result;
}

}  // namespace

uint16_t serve_attach(uint32_t request, uint32_t reply, bool release) {
  return session_request(request, reply, release, false, [](wire_reader& in, wire_writer& out) {
    const uint32_t process_id = in.slot32();
    const char* name = read_text(in);
    const uint16_t detach = in.slot16();
    const session_parameters p = read_parameters(in);
    relay_session& state = session_state();
    CCD* ccd = nullptr;
    LID* lid = nullptr;
    TLT* tlt = nullptr;
    const int16_t rc = call_entry([&] {
      return engine().attc(nullptr, process_id, name, detach, 0, p.directories, p.control, p.max_breakpoints,
                           p.max_count_points, p.alloc, p.switches, p.message, p.prompt, nullptr, &state.handle,
                           &ccd, &lid, &tlt);
    });
    write_head(out, rc, nullptr, false);
    if (rc == 0) {
      pack_optional(out, list16_layout(), ccd);
      pack_optional(out, list16_layout(), lid);
      pack_optional(out, tlt_layout(), tlt);
    }
  });
}

uint16_t serve_start(uint32_t request, uint32_t reply, bool release) {
  return session_request(request, reply, release, true, [](wire_reader& in, wire_writer& out) {
    const char* name = read_text(in);
    const char* parameters = read_text(in);
    const session_parameters p = read_parameters(in);
    relay_session& state = session_state();
    CCD* ccd = nullptr;
    LID* lid = nullptr;
    TLT* tlt = nullptr;
    uint32_t process_id = 0;
    const int16_t rc = call_entry([&] {
      return engine().strt(nullptr, name, parameters, p.directories, p.control, p.max_breakpoints,
                           p.max_count_points, p.alloc, p.switches, p.message, p.prompt, nullptr, &state.handle,
                           &ccd, &lid, &process_id, &tlt);
    });
    write_head(out, rc, nullptr, false);
    if (rc == 0) {
      pack_optional(out, list16_layout(), ccd);
      pack_optional(out, list16_layout(), lid);
      out.slot32(process_id);
      pack_optional(out, tlt_layout(), tlt);
    }
  });
}

}  // namespace dbgrelay
