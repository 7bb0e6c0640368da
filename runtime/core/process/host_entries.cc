// Entries by which a host written in another language starts and ends run
// units and names the runtime initialization file before the runtime starts.

#include <cstring>

#include "platform/os/messages/message_box.h"
#include "platform/os/threads/thread_slot.h"
#include "runtime/core/core_internal.h"

namespace runcore {
namespace {

bool runtime_not_startable(PCB* pcb) {
  return attached_pcb() == nullptr || (pcb->state_flags & PCB_STATE_STARTED) != 0;
}

int32_t invalid_value(PCB* pcb, const char* caption, platform::os::BoxIcon icon) {
  platform::os::message_box("specified value is invalid", caption,
                            {platform::os::BoxButtons::kOk, icon, pcb->not_nt_family == 0});
  return -1;
}

int32_t name_initialization_file(PCB* pcb, const char* name) {
  if (pcb->vector.QTR1AENV == nullptr) return -1;
  return pcb->vector.QTR1AENV(pcb, OPTION_NAME_INITIALIZATION_FILE, name, nullptr,
                              static_cast<int32_t>(std::strlen(name)), 0, 0, 0);
}

}  // namespace

// Names the initialization file for a host, before the runtime starts. A
// non-zero `invalid` argument is refused with a box titled by the entry.
int32_t name_file_for_host(const char* entry, int32_t invalid, const char* name, platform::os::BoxIcon icon,
                           int32_t without_name) {
  PCB* pcb = QTR1PCBD();
  if (runtime_not_startable(pcb)) return -1;
  if (invalid != 0) return invalid_value(pcb, entry, icon);
  if (name == nullptr) return without_name;
  return name_initialization_file(pcb, name);
}

}  // namespace runcore

RCB* QTRCINT2(void) {
  PCB* pcb = QTR1PCBD();
  RCB* rcb = pcb->vector.QTR1GRCB(GRCB_QUERY);
  if (rcb == nullptr) {
    platform::os::thread_slot_set(pcb->tls_index, nullptr);
    rcb = pcb->vector.QTR1GRCB(GRCB_GET);
  }
  if ((rcb->flags & RCB_ACTIVE) == 0) rcb->flags |= RCB_ACTIVE | RCB_FOR_HOST;
  return rcb;
}

int32_t QTRCRUN2(void) {
  PCB* pcb = QTR1PCBD();
  RCB* rcb = pcb->vector.QTR1GRCB(GRCB_GET);
  if ((rcb->flags & RCB_ACTIVE) != 0) return 1;
  rcb->flags |= RCB_ACTIVE | RCB_FOR_HOST;
  return 0;
}

void QTRCINT3(void) {
  PCB* pcb = QTR1PCBD();
  RCB* rcb = pcb->vector.QTR1GRCB(GRCB_QUERY);
  if (rcb == nullptr) return;
  if ((rcb->flags & RCB_ACTIVE) != 0 && pcb->vector.QTR1COPE != nullptr) {
    // The first-entry service ends the run unit on request 16.
    uint32_t pair[2] = {0, 0};
    pcb->vector.QTR1COPE(rcb, 16, pair, nullptr, nullptr, nullptr, 0);
    return;
  }
  pcb->vector.QTR1GRCB(GRCB_FREE);
}

void QTRCINT4(void) {
  PCB* pcb = QTR1PCBD();
  if ((pcb->state_flags & PCB_STATE_STARTED) != 0 && pcb->vector.QTR1TCPE != nullptr) pcb->vector.QTR1TCPE(pcb);
}

int32_t QTRCINTB(int32_t flag, const char* text) {
  return runcore::name_file_for_host("QTRCINTB", flag, text, platform::os::BoxIcon::kWarning, 1);
}

int32_t QTRCINTC(int32_t flag, const void* record) {
  const char* name = record ? static_cast<const INIT_FILE_RECORD*>(record)->name : nullptr;
  return runcore::name_file_for_host("QTRCINTC", flag, name, platform::os::BoxIcon::kWarning, 1);
}

int32_t QTRCINTE(int32_t count, const void* record) {
  const char* name = record ? static_cast<const INIT_FILE_RECORD*>(record)->name : nullptr;
  // Unlike the other two, this entry has no "nothing to name" answer.
  return runcore::name_file_for_host("QTRCINTE", count, name, platform::os::BoxIcon::kNone, -1);
}
