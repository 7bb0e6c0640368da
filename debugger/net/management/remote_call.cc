// The serving loop: receive a request, answer it (codes below 1280 through
// the registered handler, codes from 1280 here), send the reply with the
// request's code, until the peer leaves, the transport fails or a 1283 was
// answered (the connection then belongs to the started worker).
#include <atomic>
#include <chrono>
#include <thread>

#include "debugger/net/dbgnet.h"
#include "debugger/net/layer/environment_values.h"
#include "debugger/net/layer/layer_state.h"
#include "debugger/net/management/management_requests.h"
#include "debugger/net/management/management_results.h"
#include "debugger/net/management/packet_pair.h"
#include "debugger/net/management/start_gate.h"
#include "debugger/net/transport/socket_records.h"

using namespace dbgnet;

namespace {

std::atomic<remote_request_handler> registered_handler{nullptr};

// On OS class 0 a started worker is waited for by a thread of this process;
// the loop's thread stays until those waits end.
void end_wait(const layer_state& state) {
  if ((state.version_word & kVersionNoEndWait) || os_class() != 0) return;
  do {
    std::this_thread::sleep_for(std::chrono::seconds(2));
  } while (state.waiting_threads.load() > 0);
}

}  // namespace

DBGNET_EXPORT remote_request_handler Manage_Regfunc(remote_request_handler handler) {
  registered_handler = handler;
  return handler;
}

DBGNET_EXPORT int16_t Manage_RemoteCall(void* context, uint32_t socket) {
  layer_state* state = layer();
  if (!state) return kNetFailed;
  mark_handed_over(socket);
  packet_pair packets;
  if (packets.result() != 0) return 1;
  int16_t result = 0;
  for (;;) {
    uint32_t code = 0;
    if (int16_t received = Socket_Receive(socket, packets.request(), &code); received != 0)
      return management_result(received, kMgmtFrameRefused);
    int16_t answered = 0;
    bool ends_loop = false;
    int start_gate = -1;
    if (code < kFirstManagementRequest) {
      if (remote_request_handler handler = registered_handler.load())
        answered = handler(code, packets.request(), packets.reply());
    } else {
      management_answer answer = serve_management_request(context, socket, code, packets.request(), packets.reply());
      answered = answer.result;
      ends_loop = answer.ends_loop;
      start_gate = answer.start_gate;
    }
    int16_t sent = Socket_Send(socket, packets.reply(), code);
    // The process a 1283 started speaks on the connection only now, after
    // the reply (or after a send that failed: it finds the connection gone).
    release_start_gate(start_gate);
    if (sent == 0) sent = Packet_Recycle(packets.reply());
    if (sent != 0) {
      result = answered != 0 ? answered : sent;
      break;
    }
    if (ends_loop) break;
  }
  if (packets.destroy() != 0) result = kNetFailed;
  end_wait(*state);
  return result;
}
