#include "objects/automation/com/thread_com.h"

#include "objects/cominit/com_keepalive_block.h"
#include "platform/com/apartments.h"
#include "platform/os/libraries/dynamic_library.h"

namespace automation {
namespace {

using platform::com::Apartment;

void lock(PCB* pcb, int32_t code) { pcb->vector.QTR1SSYC(pcb, code, LOCK_COM_INITIALISATION, nullptr); }

// The first entry of a multithread run: the keep-alive block with cominit
// and its entry (under lock 25), then the start of the keep-alive thread.
ThreadCom start_multithreaded(PCB* pcb) {
  lock(pcb, 1);
  if (pcb->com_keepalive == nullptr) {
    if (platform::com::find_enter_apartment() == nullptr) {
      lock(pcb, 2);
      return {ThreadComOutcome::kNoApartmentEntry, 0};
    }
    void* block = nullptr;
    pcb->vector.QTR1MEMO(pcb, MEM_ALLOCATE | MEM_ZERO_FILL | MEM_NULL_ON_EXHAUSTION, &block,
                         sizeof(COM_KEEPALIVE_BLOCK));
    if (block == nullptr) {
      lock(pcb, 2);
      return {ThreadComOutcome::kNoStorage, 0};
    }
    auto* keepalive = static_cast<COM_KEEPALIVE_BLOCK*>(block);
    keepalive->cominit = platform::os::load_library("cominit", reinterpret_cast<const void*>(&enter_thread_com));
    if (keepalive->cominit == nullptr) {
      pcb->vector.QTR1MEMO(pcb, MEM_FREE, &block, 0);
      lock(pcb, 2);
      pcb->vector.QTR1ABND(pcb, 0, 9999);
    }
    keepalive->entry = platform::os::find_entry<ApartmentEntryRoutine>(keepalive->cominit, "QTR9OLEI");
    if (keepalive->entry == nullptr) {
      platform::os::free_library(keepalive->cominit);
      pcb->vector.QTR1MEMO(pcb, MEM_FREE, &block, 0);
      lock(pcb, 2);
      pcb->vector.QTR1ABND(pcb, 0, 9999);
    }
    pcb->com_keepalive = keepalive;
  }
  uint32_t result = 0;
  auto* keepalive = static_cast<COM_KEEPALIVE_BLOCK*>(pcb->com_keepalive);
  // Also when an earlier first attempt made the block but no thread.
  keepalive->entry(pcb, keepalive->keepalive_thread ? QTR9OLEI_ENTER : QTR9OLEI_START, &result);
  lock(pcb, 2);
  return {ThreadComOutcome::kEntered, result};
}

}  // namespace

ThreadCom enter_thread_com(PROGRAM_CONTROL_AREA* area) {
  PCB* pcb = area->pcb;
  RCB* rcb = area->rcb;
  if (rcb->ole_flags & RCB_THREAD_COM_INITIALISED) return {ThreadComOutcome::kEntered, platform::com::kOk};
  bool single = pcb->single_thread == 1;
  ThreadCom entered;
  if (single) {
    entered = {ThreadComOutcome::kEntered, platform::com::enter_apartment(Apartment::kSingleThreaded)};
  } else if (auto* keepalive = static_cast<COM_KEEPALIVE_BLOCK*>(pcb->com_keepalive);
             keepalive != nullptr && keepalive->keepalive_thread != nullptr) {
    uint32_t result = 0;
    keepalive->entry(pcb, QTR9OLEI_ENTER, &result);
    entered = {ThreadComOutcome::kEntered, result};
  } else {
    entered = start_multithreaded(pcb);
    if (entered.outcome != ThreadComOutcome::kEntered) return entered;
  }
  // A thread already in a single-threaded apartment of other code goes on
  // unmarked: it is not this runtime's to leave.
  if (entered.result == platform::com::kChangedMode) return entered;
  if (platform::com::failed(entered.result)) return {ThreadComOutcome::kComError, entered.result};
  rcb->ole_flags |= RCB_THREAD_COM_INITIALISED;
  if (single) pcb->com_options |= PCB_COM_STA_INITIALISED;
  return entered;
}

}  // namespace automation
