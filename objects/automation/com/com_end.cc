// QTR9TOLE: leaves COM at the end of a run unit (the thread's own entry)
// and at the end of the process (the OLE classes in use are told, the
// single-threaded apartment is left, the keep-alive thread is stopped and
// cominit freed).
#include "objects/automation/automation.h"
#include "objects/cominit/com_keepalive_block.h"
#include "platform/com/apartments.h"
#include "platform/os/libraries/dynamic_library.h"

namespace {

// The classes in use are told the process ends (code 4), in this order.
void tell_classes(PCB* pcb) {
  const struct {
    uint16_t flag;
    VectorRoutine routine;
  } classes[] = {{PCB_COM_OLE_CLASS_READY, pcb->vector.QTR9OLE0},
                 {PCB_COM_OLE_ARRAY_CLASS_READY, pcb->vector.QTR9OARY},
                 {PCB_COM_RESERVED_CLASS_READY, pcb->vector.QTR9AESV},
                 {PCB_COM_OLE_EXCEPTION_CLASS_READY, pcb->vector.QTR9OEXP}};
  for (const auto& c : classes) {
    if ((pcb->com_flags & c.flag) && c.routine != nullptr) {
      c.routine(reinterpret_cast<intptr_t>(pcb), 4, 0, 0, 0, 0, 0, 0);
    }
  }
}

[[noreturn]] void keepalive_failed(PCB* pcb) {
  pcb->vector.QTR1ABND(pcb, 1, kComKeepaliveFailure);
  std::abort();
}

void stop_keepalive(PCB* pcb, COM_KEEPALIVE_BLOCK* block) {
  if (block->entry != nullptr) {
    uint32_t result = 0;
    block->entry(pcb, QTR9OLEI_ENTER, &result);
    if (!platform::com::failed(result)) {
      tell_classes(pcb);
      platform::com::leave_apartment();
    }
  }
  if (block->stop_event == nullptr) keepalive_failed(pcb);
  block->stop_event->signal();
  block->keepalive_thread->join();
  delete block->keepalive_thread;
  delete block->stop_event;
  block->keepalive_thread = nullptr;
  block->stop_event = nullptr;
}

void end_process(PCB* pcb) {
  pcb->com_options |= PCB_COM_ENDING;
  if (pcb->single_thread == 1) {
    tell_classes(pcb);
    if (pcb->com_options & PCB_COM_STA_INITIALISED) {
      pcb->com_options &= static_cast<uint8_t>(~PCB_COM_STA_INITIALISED);
      platform::com::leave_apartment();
    }
  } else if (auto* block = static_cast<COM_KEEPALIVE_BLOCK*>(pcb->com_keepalive)) {
    // Ending from the process-detach notification never waits for the
    // keep-alive thread: the library and the block go, the thread with the
    // process.
    bool thread_left_waiting = false;
    if (block->keepalive_thread != nullptr) {
      if (!(pcb->state_flags & PCB_STATE_DETACHING)) {
        stop_keepalive(pcb, block);
      } else {
        // Kept where the process still finds them: the thread waits on its
        // event, in cominit's code, until the process is gone. Its library
        // stays loaded with it: unloading the code a live thread runs
        // would crash the process at the thread's first wake.
        static std::thread* abandoned_thread = block->keepalive_thread;
        static COM_EVENT* abandoned_event = block->stop_event;
        (void)abandoned_thread;
        (void)abandoned_event;
        thread_left_waiting = true;
      }
    }
    if (block->cominit != nullptr && !thread_left_waiting) platform::os::free_library(block->cominit);
    block->cominit = nullptr;
    block->entry = nullptr;
    void* storage = block;
    pcb->vector.QTR1MEMO(pcb, MEM_FREE, &storage, 0);
    pcb->com_keepalive = nullptr;
  }
  pcb->services_used &= static_cast<uint16_t>(~PCB_USED_COM);
}

}  // namespace

extern "C" void QTR9TOLE(void* block, int32_t code) {
  if (code == QTR9TOLE_RUN_UNIT_END) {
    platform::com::leave_apartment();
    static_cast<RCB*>(block)->ole_flags &= static_cast<uint8_t>(~RCB_THREAD_COM_INITIALISED);
  } else if (code == QTR9TOLE_PROCESS_END) {
    end_process(static_cast<PCB*>(block));
  }
}
