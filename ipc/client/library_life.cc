// What loading and unloading the library do, and COBCI_ADPT, which the
// runtime core calls as each run unit ends.
#include "ipc/client/client_options.h"
#include "ipc/client/client_state.h"
#include "ipc/client/environment_block.h"
#include "ipc/client/notifications.h"
#include "ipc/client/trace_file.h"
#include "platform/net/address_lookup.h"
#include "platform/net/socket_layer_errors.h"
#include "platform/ui/windows/window.h"

namespace ipcclient {
namespace {

// The socket layer needs no start-up here; it reports the version the
// client asks for.
constexpr uint32_t kStartupStatus = 0;

void empty_context_list(ProcessState& state) {
  std::lock_guard guard(state.contexts);
  state.first = state.last = nullptr;
}

// What the library leaves in the window layer: the windows of its class,
// whose procedure goes with the library, then the class.
void remove_client_windows() {
  for (auto* window : platform::ui::windows_of_class(u"COBCI_CLI")) platform::ui::destroy_window(window);
  unregister_client_class();
}

__attribute__((constructor)) void load_client() {
  ProcessState& state = process();
  state.slot = platform::os::thread_slot_allocate();
  // Without a thread slot no entry can find its context: every entry then
  // answers as for a thread without one (the library cannot refuse to load
  // on this system).
  state.options = read_client_options();
  state.startup_status = kStartupStatus;
  start_trace();
  if (trace_active()) {
    if (auto host = platform::net::local_host()) {
      set_network_facts(NetworkFacts{platform::net::kSocketLayerVersion, host->name, host->address});
    }
    CI_STEP("DLLMain", "start", kTracePassage);
  }
  empty_context_list(state);
}

// The contexts of threads still open go with the library: once it is
// unloaded no thread can reach them, and nothing may stay behind.
__attribute__((destructor)) void unload_client() {
  ProcessState& state = process();
  remove_client_windows();
  release_all_contexts();
  if (state.slot) platform::os::thread_slot_free(*state.slot);
  state.slot.reset();
  end_trace();
}

}  // namespace
}  // namespace ipcclient

IPCCLIENT_API int32_t COBCI_ADPT(int32_t code) {
  if (code != 1) return -1;
  ipcclient::release_thread_context();
  return 0;
}
