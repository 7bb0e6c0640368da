// QTR9OLEI: enters the multithreaded apartment on the calling thread and,
// on the first call of the process, starts the keep-alive thread, which
// stays in the apartment until QTR9TOLE signals its stop event.
#include <new>
#include <system_error>

#include "objects/cominit/com_keepalive_block.h"
#include "platform/com/apartments.h"
#include "platform/os/settings/settings.h"

namespace {

// An event, or null when none can be made (fault point "com_event").
COM_EVENT* new_event() {
  if (platform::os::fault_injected("com_event")) return nullptr;
  return new (std::nothrow) COM_EVENT;
}

[[noreturn]] void keepalive_failed(PCB* pcb) {
  pcb->vector.QTR1ABND(pcb, 1, kComKeepaliveFailure);
  std::abort();  // the abnormal end does not come back
}

void keep_apartment(PCB* pcb) {
  auto* block = static_cast<COM_KEEPALIVE_BLOCK*>(pcb->com_keepalive);
  platform::com::enter_apartment(platform::com::Apartment::kMultithreaded);
  COM_EVENT* stop = new_event();
  if (stop == nullptr) keepalive_failed(pcb);
  block->stop_event = stop;
  // Once the start is signalled the block is the process's to free (an end
  // from the process-detach notification frees it while this thread
  // waits): nothing of it is read after the signal.
  block->start_event->signal();
  stop->wait();
  platform::com::leave_apartment();
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void QTR9OLEI(PCB* pcb, int32_t code, uint32_t* result) {
  if (code != QTR9OLEI_START && code != QTR9OLEI_ENTER) {
    pcb->vector.QTR1ABND(pcb, 0, 9999);
    return;
  }
  *result = platform::com::enter_apartment(platform::com::Apartment::kMultithreaded);
  if (code == QTR9OLEI_ENTER || platform::com::failed(*result)) return;
  auto* block = static_cast<COM_KEEPALIVE_BLOCK*>(pcb->com_keepalive);
  block->start_event = new_event();
  if (block->start_event == nullptr) keepalive_failed(pcb);
  std::thread* thread = nullptr;
  try {
    if (platform::os::fault_injected("com_keepalive_thread")) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    thread = new std::thread(keep_apartment, pcb);
  } catch (const std::system_error&) {
    keepalive_failed(pcb);
  }
  block->start_event->wait();
  delete block->start_event;
  block->start_event = nullptr;
  block->keepalive_thread = thread;
}
