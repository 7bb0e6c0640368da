#include "debugger/net/transport/socket_records.h"

#include <algorithm>
#include <cerrno>
#include <new>

#include "debugger/net/dbgnet.h"
#include "debugger/net/layer/error_record.h"
#include "debugger/net/layer/layer_state.h"
#include "platform/net/stream_socket.h"

namespace dbgnet {

namespace {

void forget_ended(tdi_entry& entry, uint32_t socket) { std::erase(entry.ended, socket); }

}  // namespace

// A closed descriptor keeps no record anywhere: a socket registered twice
// (by its opener and again by a take-over) loses both, so the exit clean-up
// never closes the number after the system has handed it out again.
bool close_and_forget(uint32_t socket) {
  layer_state* state = layer();
  tdi_entry* own = state ? own_thread_entry() : nullptr;
  if (!state || !own) return platform::net::close_socket(static_cast<int>(socket));
  std::lock_guard guard(state->table_lock);
  if (!platform::net::close_socket(static_cast<int>(socket))) return false;
  for (tdi_entry& entry : state->threads)
    entry.sockets.remove_if([socket](const socket_entry& s) { return s.socket == socket; });
  return true;
}

void end_connection(uint32_t socket) {
  platform::net::shutdown_socket(static_cast<int>(socket), 2);
  if (!close_and_forget(socket)) return;
  layer_state* state = layer();
  tdi_entry* own = state ? own_thread_entry() : nullptr;
  if (!own) return;
  std::lock_guard guard(state->table_lock);
  forget_ended(*own, socket);
  try {
    own->ended.push_back(socket);
  } catch (const std::bad_alloc&) {
    // Without the note a later Socket_Close of the number closes it again.
  }
}

bool ended_by_transport(uint32_t socket) {
  layer_state* state = layer();
  tdi_entry* own = state ? own_thread_entry() : nullptr;
  if (!own) return false;
  std::lock_guard guard(state->table_lock);
  const size_t before = own->ended.size();
  forget_ended(*own, socket);
  return own->ended.size() != before;
}

void mark_handed_over(uint32_t socket) {
  layer_state* state = layer();
  tdi_entry* own = state ? own_thread_entry() : nullptr;
  if (!own) return;
  std::lock_guard guard(state->table_lock);
  for (socket_entry& s : own->sockets)
    if (s.socket == socket) s.kind = 0;
}

}  // namespace dbgnet

using namespace dbgnet;

DBGNET_EXPORT int16_t Socket_SetSocketHandleInfo(uint8_t kind, uint32_t socket, char** peer_text) {
  layer_state* state = layer();
  tdi_entry* own = state ? own_thread_entry() : nullptr;
  if (!own) return 1;
  std::string peer;
  if (kind == 1) {
    uint32_t length = 0;
    char* text = nullptr;
    if (Socket_GetPeerName(socket, &length, &text) == 0) peer.assign(text, length);
  }
  std::lock_guard guard(state->table_lock);
  forget_ended(*own, socket);
  try {
    own->sockets.push_back(socket_entry{kind, socket, std::move(peer)});
  } catch (const std::bad_alloc&) {
    record_net_error_code(ENOMEM, "Socket_SetSocketHandleInfo", "malloc");
    return -2;
  }
  socket_entry& stored = own->sockets.back();
  if (peer_text && kind == 1 && !stored.peer_text.empty()) *peer_text = stored.peer_text.data();
  return 0;
}

DBGNET_EXPORT int16_t Manage_SetSocketHandleInfo(uint8_t kind, uint32_t socket) {
  return Socket_SetSocketHandleInfo(kind, socket, nullptr);
}

DBGNET_EXPORT int16_t Socket_GetSocketHandle(uint32_t* socket) {
  layer_state* state = layer();
  if (!state) return 1;
  tdi_entry* own = own_thread_entry();
  if (!own) return -1;
  std::lock_guard guard(state->table_lock);
  if (own->sockets.empty()) return 1;
  if (socket) *socket = own->sockets.front().socket;
  return 0;
}
