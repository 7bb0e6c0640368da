// The layer state is made once, by the first Socket_Init, and torn down by
// the exit clean-up that the same call registers: every packet is freed and
// every socket still registered is closed, connected ones (kind 1) after a
// shutdown of both directions.
#include "debugger/net/layer/layer_state.h"

#include <cstdlib>
#include <new>

#include "debugger/net/layer/error_record.h"
#include "debugger/net/layer/layer_settings.h"
#include "platform/net/stream_socket.h"
#include "platform/os/processes/process.h"

namespace dbgnet {

namespace {

std::atomic<layer_state*> the_layer{nullptr};
std::mutex creation_lock;

void free_thread_entry(tdi_entry& entry) {
  for (auto& [number, packet] : entry.packets) std::free(packet.buffer);
  entry.packets.clear();
  for (const socket_entry& s : entry.sockets) {
    if (s.kind == 1) platform::net::shutdown_socket(static_cast<int>(s.socket), 2);
    platform::net::close_socket(static_cast<int>(s.socket));
  }
  entry.sockets.clear();
}

void clean_up_at_exit() {
  std::lock_guard creating(creation_lock);
  layer_state* state = the_layer.exchange(nullptr);
  if (!state) return;
  {
    std::lock_guard guard(state->table_lock);
    for (tdi_entry& entry : state->threads) free_thread_entry(entry);
  }
  reset_error_record();
  delete state;
}

}  // namespace

layer_state* layer() { return the_layer.load(std::memory_order_acquire); }

int16_t create_layer(uint32_t mode_word, uint16_t version_word) {
  std::lock_guard creating(creation_lock);
  if (the_layer.load()) return 0;
  auto* state = new (std::nothrow) layer_state;
  if (!state) return -2;
  state->mode_word = mode_word;
  state->version_word = version_word;
  layer_limits limits = read_layer_limits();
  state->chunk_size = limits.chunk_size;
  state->frame_limit = limits.frame_limit;
  state->frame_time_ms = limits.frame_time_ms;
  try {
    state->threads.push_back(tdi_entry{platform::os::thread_id(), {}, {}, {}, {}});
  } catch (const std::bad_alloc&) {
    delete state;
    return -2;
  }
  reset_error_record();
  if (std::atexit(clean_up_at_exit) != 0) {
    delete state;
    return -2;
  }
  the_layer.store(state, std::memory_order_release);
  return 0;
}

uint32_t current_key() {
  layer_state* state = layer();
  if (state && state->fixed_key.load()) return state->key_thread_id.load();
  return platform::os::thread_id();
}

int16_t find_thread_entry(uint32_t key, tdi_entry** entry) {
  layer_state* state = layer();
  if (!state) return 1;
  std::lock_guard guard(state->table_lock);
  for (tdi_entry& e : state->threads) {
    if (e.key == key) {
      *entry = &e;
      return 0;
    }
  }
  try {
    state->threads.push_back(tdi_entry{key, {}, {}, {}, {}});
  } catch (const std::bad_alloc&) {
    record_net_error_code(ENOMEM, "Common_GetTDIBasePtr", "malloc");
    return -2;
  }
  *entry = &state->threads.back();
  return 0;
}

tdi_entry* own_thread_entry() {
  tdi_entry* entry = nullptr;
  return find_thread_entry(current_key(), &entry) == 0 ? entry : nullptr;
}

}  // namespace dbgnet
