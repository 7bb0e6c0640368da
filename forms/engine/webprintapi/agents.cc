// Loading the outside libraries at process attach and on first use.
#include "forms/engine/webprintapi/agents.h"

#include <semaphore.h>
#include <stdlib.h>

#include <cstring>
#include <mutex>

#include "platform/os/libraries/dynamic_library.h"

namespace webprintapi {
namespace {

constexpr size_t kEnvBuffer = 128;

struct Modules {
  void* lm = nullptr;
  void* web = nullptr;
  sem_t lm_load;
  bool semaphore_made = false;
};

Modules& modules() {
  static Modules m;
  return m;
}

template <typename Entry>
void bind(void* module, std::atomic<Entry>& slot, const char* name) {
  slot.store(platform::os::find_entry<Entry>(module, name));
}

void bind_web(void* module, AgentEntries& e) {
  bind(module, e.open, "ZelpOpenWeb");
  bind(module, e.open_pp, "ZelpOpenPPWeb");
  bind(module, e.write, "ZelpWriteWeb");
  bind(module, e.close, "ZelpCloseWeb");
  bind(module, e.pgctl, "ZelpPgctlWeb");
  bind(module, e.chgovl, "ZelpChgovlWeb");
  bind(module, e.lwrite, "ZelpLWriteWeb");
  bind(module, e.read, "ZelpLReadWeb");
  bind(module, e.window, "ZelpHwndWeb");
}

void bind_lm(void* module, AgentEntries& e) {
  bind(module, e.open, "ZelpOpenLM");
  bind(module, e.write, "ZelpWriteLM");
  bind(module, e.close, "ZelpCloseLM");
  bind(module, e.pgctl, "ZelpPgctlLM");
  bind(module, e.chgovl, "ZelpChgovlLM");
  bind(module, e.lwrite, "ZelpLWriteLM");
}

void* load(const char* name) {
  uint32_t error = 0;
  return platform::os::load_installed_library(name, reinterpret_cast<const void*>(&router_state), &error);
}

__attribute__((constructor)) void attach() {
  RouterState& state = router_state();
  if (lm_id_set()) {
    state.lm_switch = true;
    load_lm_agent();
  }
  if (getenv("_QW_ID") != nullptr && state.web.open.load() == nullptr) {
    state.web_switch = true;
    Modules& m = modules();
    m.web = load("webprintagent");
    if (m.web != nullptr) bind_web(m.web, state.web);
  }
}

__attribute__((destructor)) void detach() {
  Modules& m = modules();
  if (m.lm != nullptr) platform::os::free_library(m.lm);
  if (m.web != nullptr) platform::os::free_library(m.web);
  m.lm = m.web = nullptr;
  if (m.semaphore_made) sem_destroy(&m.lm_load);
  m.semaphore_made = false;
}

}  // namespace

RouterState& router_state() {
  static RouterState state;
  return state;
}

bool lm_id_set() {
  const char* value = getenv("LM_ID");
  if (value == nullptr || strnlen(value, kEnvBuffer) >= kEnvBuffer) return false;
  return std::strcmp(value, "1") == 0;
}

void load_lm_agent() {
  Modules& m = modules();
  static std::once_flag made;
  std::call_once(made, [&m] {
    sem_init(&m.lm_load, 0, 1);
    m.semaphore_made = true;
  });
  while (sem_wait(&m.lm_load) != 0) {
  }
  if (m.lm == nullptr) {
    m.lm = load("lmprintagent");
    if (m.lm != nullptr) bind_lm(m.lm, router_state().lm);
  }
  sem_post(&m.lm_load);
}

}  // namespace webprintapi
