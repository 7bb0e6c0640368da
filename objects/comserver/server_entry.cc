// QTR9MVTB (routine-vector slot 70): the pool's requests, each under
// process lock 44, and the binding of txncontext for the context objects.
#include "objects/comserver/server_objects.h"
#include "platform/os/libraries/dynamic_library.h"
#include "runtime/core/process_locks.h"

namespace comserver {
namespace {

class PoolLock {
 public:
  explicit PoolLock(PCB* pcb) : pcb_(pcb) { pcb_->vector.QTR1SSYC(pcb_, SSYC_LOCK, kComServerLock, nullptr); }
  ~PoolLock() { pcb_->vector.QTR1SSYC(pcb_, SSYC_UNLOCK, kComServerLock, nullptr); }
  PoolLock(const PoolLock&) = delete;
  PoolLock& operator=(const PoolLock&) = delete;

 private:
  PCB* pcb_;
};

void unbind_txncontext(COM_SERVER_STATE& state) {
  if (state.txncontext != nullptr) platform::os::free_library(state.txncontext);
  state.txncontext = nullptr;
  state.txncontext_entry = nullptr;
}

// Requests 16 and 20: the library is loaded on first use and stays loaded
// until the end of the process: context objects it made earlier may still
// be alive when a later request fails, and their members are its code.
int32_t context_request(PCB* pcb, int32_t request, void* block) {
  COM_SERVER_STATE* state = server_state(pcb);
  if (state == nullptr) return kNoStorage;
  if (state->txncontext == nullptr) {
    state->txncontext = platform::os::load_library("txncontext", reinterpret_cast<const void*>(&QTR9MVTB));
    if (state->txncontext == nullptr) return kNoContextLibrary;
    state->txncontext_entry = platform::os::find_entry<VectorRoutine>(state->txncontext, "QTR9MTSS");
    if (state->txncontext_entry == nullptr) {
      unbind_txncontext(*state);
      return kNoContextLibrary;
    }
  }
  return static_cast<int32_t>(state->txncontext_entry(reinterpret_cast<intptr_t>(pcb), request,
                                                      reinterpret_cast<intptr_t>(block),
                                                      reinterpret_cast<intptr_t>(state), 0, 0, 0, 0));
}

}  // namespace
}  // namespace comserver

using namespace comserver;

extern "C" __attribute__((visibility("default"))) intptr_t QTR9MVTB(PCB* pcb, int32_t request, void* argument) {
  PoolLock lock(pcb);
  switch (request) {
    case MVTB_NEW_CLASS_OBJECT: {
      ClassObject* made = new_class_object(pcb);
      *static_cast<platform::com::Unknown**>(argument) = made;
      return made == nullptr ? kNoStorage : 0;
    }
    case MVTB_PROCESS_END:
      if (auto* state = static_cast<COM_SERVER_STATE*>(pcb->com_server_tables)) unbind_txncontext(*state);
      free_pool(pcb);
      return 0;
    case MVTB_NEW_INSTANCE_PAIR: {
      DispatchObject* made = new_instance_pair(pcb);
      *static_cast<platform::com::Unknown**>(argument) = made;
      return made == nullptr ? kNoStorage : 0;
    }
    case MVTB_FREE_RECORD:
      free_record(pcb, *static_cast<platform::com::Unknown**>(argument));
      return 0;
    case MVTB_OBJECT_CONTEXT:
    case MVTB_TRANSACTION_CONTEXT:
      return context_request(pcb, request, argument);
    default:
      pcb->vector.QTR1ABND(pcb, 0, 9999);
      return 0;
  }
}
