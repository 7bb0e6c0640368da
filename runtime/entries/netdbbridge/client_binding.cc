// QTR9INIT: #DBC-INIT binds netdbclient once per process under process lock
// 52 and calls its initialization; the runtime's end unbinds it.

#include <cstdio>

#include "platform/os/libraries/dynamic_library.h"
#include "platform/os/errors/windows_error.h"
#include "runtime/entries/netdbbridge/bridge_failures.h"
#include "runtime/entries/process_lock.h"

namespace netdbbridge {
namespace {

constexpr uint32_t kCannotBind = 393;
constexpr int32_t kDbcInit = 0;
constexpr int32_t kRuntimeEnd = 4;

void unbind(PCB* pcb) {
  auto* binding = static_cast<NetDbBinding*>(pcb->network_database_bridge);
  if (binding == nullptr) return;
  if (binding->module != nullptr) platform::os::free_library(binding->module);
  void* block = binding;
  pcb->vector.QTR1MEMO(pcb, MEM_FREE, &block, 0);
  pcb->network_database_bridge = nullptr;
}

// Fills the binding's entries in their order; the system error of the first
// that is missing, or 0.
uint32_t bind_entries(NetDbBinding* binding) {
  binding->module = platform::os::load_library("netdbclient.DLL", reinterpret_cast<const void*>(&bind_entries));
  if (binding->module == nullptr) return platform::os::kErrorModNotFound;
  auto find = [&](auto& entry, const char* name) {
    entry = platform::os::find_entry<std::remove_reference_t<decltype(entry)>>(binding->module, name);
    return entry != nullptr;
  };
  bool all = find(binding->ready, "KXPBRDY") && find(binding->statement, "KXPBMCR") &&
             find(binding->finish, "KXPBFIN") && find(binding->initialize, "KXPBINIT") &&
             find(binding->set_literal, "KXPBSLIT") && find(binding->load, "KXPBLOAD") &&
             find(binding->transaction, "KXPBTRCN");
  return all ? 0 : platform::os::kErrorProcNotFound;
}

// The lock is given back before a failure is reported: the abnormal end does
// not return, and other threads must not wait on the lock meanwhile.
NetDbBinding* bind_client(PCB* pcb) {
  uint32_t error = 0;
  {
    entries::ProcessLock lock(pcb, LOCK_NETWORK_DATABASE);
    if (pcb->network_database_bridge != nullptr) return static_cast<NetDbBinding*>(pcb->network_database_bridge);
    void* block = nullptr;
    pcb->vector.QTR1MEMO(pcb, MEM_ALLOCATE | MEM_ZERO_FILL, &block, sizeof(NetDbBinding));
    pcb->network_database_bridge = block;
    error = bind_entries(static_cast<NetDbBinding*>(block));
    if (error == 0) return static_cast<NetDbBinding*>(block);
    unbind(pcb);
  }
  char code[16];
  std::snprintf(code, sizeof code, "%#02x", error);
  pcb->vector.QTR1MESS(pcb, kCannotBind, 0, 1, code);
  pcb->vector.QTR1ABND(pcb, 0, kCannotBind);
  __builtin_unreachable();
}

intptr_t dbc_init(PROGRAM_CONTROL_AREA* area, void* const* arguments) {
  PCB* pcb = area->pcb;
  NetDbBinding* binding = bind_client(pcb);
  auto* status = static_cast<uint8_t*>(arguments[0]);
  int32_t answer = binding->initialize(status);
  if (answer == -1) {
    {
      entries::ProcessLock lock(pcb, LOCK_NETWORK_DATABASE);
      unbind(pcb);
    }
    analyse_failure(area, "#DBC-INIT", status, Statuses::kErrorOnly);
  }
  return answer;
}

}  // namespace
}  // namespace netdbbridge

intptr_t QTR9INIT(intptr_t first, intptr_t request, intptr_t arguments, intptr_t, intptr_t, intptr_t, intptr_t,
                  intptr_t) {
  using namespace netdbbridge;
  if (request == kDbcInit) {
    return dbc_init(reinterpret_cast<PROGRAM_CONTROL_AREA*>(first), reinterpret_cast<void* const*>(arguments));
  }
  if (request == kRuntimeEnd) unbind(reinterpret_cast<PCB*>(first));
  return 0;
}
