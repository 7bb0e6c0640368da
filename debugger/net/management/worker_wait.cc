#include "debugger/net/management/worker_wait.h"

#include <sys/wait.h>

#include <cerrno>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>

#include "debugger/net/layer/environment_values.h"
#include "debugger/net/layer/layer_state.h"

namespace dbgnet {

namespace {

void reap(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

// The starting thread's entry names the child until it has been reaped.
void keep_start(tdi_entry& entry, pid_t child) {
  layer_state* state = layer();
  if (!state) return;
  std::lock_guard guard(state->table_lock);
  entry.last_started = {static_cast<uint32_t>(child), static_cast<uint32_t>(child), static_cast<uint32_t>(child)};
}

void forget_handle(tdi_entry& entry, pid_t child) {
  layer_state* state = layer();
  if (!state) return;
  std::lock_guard guard(state->table_lock);
  if (entry.last_started.process_handle == static_cast<uint32_t>(child)) entry.last_started.process_handle = 0;
}

}  // namespace

bool wait_for_worker(pid_t child) {
  layer_state* state = layer();
  tdi_entry* entry = state && os_class() == 0 ? own_thread_entry() : nullptr;
  if (entry) {
    keep_start(*entry, child);
    ++state->waiting_threads;
  }
  try {
    std::thread([child, entry] {
      reap(child);
      if (!entry) return;
      forget_handle(*entry, child);
      // Entries live until the exit clean-up, which frees the state.
      if (layer_state* now = layer()) --now->waiting_threads;
    }).detach();
    return true;
  } catch (const std::system_error&) {
    if (entry) {
      forget_handle(*entry, child);
      --state->waiting_threads;
    }
    return false;
  }
}

}  // namespace dbgnet
