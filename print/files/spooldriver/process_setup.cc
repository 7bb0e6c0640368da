// The process set-up of the presentation file driver, made once per process
// under lock 30 by the first OPEN of a run unit that has not seen it: the
// process area (LDWA) with its settings, the seven mutexes of the
// dispatcher's bindings (multithreaded processes only) and the dispatcher
// library, bound by name; and their release at the end of the runtime.

#include <cstring>
#include <memory>

#include "platform/os/libraries/dynamic_library.h"
#include "platform/os/threads/mutex.h"
#include "platform/os/settings/settings.h"
#include "platform/os/errors/system_error.h"
#include "print/files/gdi/status/gdi_status.h"
#include "print/files/spooldriver/spool_driver.h"

namespace spooldriver {
namespace {

constexpr uint32_t kAreaRequest = 0x80006000u;  // zero-filled, null when exhausted
constexpr uint8_t kAllSeen = RCB_PRESENTATION_AREA | RCB_PRESENTATION_MUTEXES | RCB_PRESENTATION_DISPATCHER;

SetupResult lock_failure(int32_t result, uint32_t error) {
  if (result == -1) return {kSetupLockAbandoned, 0};
  if (result == -2) return {kSetupLockTimeout, 0};
  return {kSetupLockFailed, error};
}

bool make_area(const PROGRAM_CONTROL_AREA* area) {
  PCB* pcb = area->pcb;
  if (pcb->presentation_area != nullptr) return true;
  void* block = nullptr;
  pcb->vector.QTR1MEMO(pcb, kAreaRequest, &block, sizeof(LDWA));
  if (block == nullptr) return false;
  auto* ldwa = static_cast<LDWA*>(block);
  ldwa->head.end_routine = &QTR5XSPS_yrunfinl;
  std::memcpy(ldwa->view.tag, "LDWA", 4);
  ldwa->view.thread_timeout = pcb->thread_timeout;
  read_driver_settings(pcb, ldwa, code_set_of(area));
  pcb->presentation_area = &ldwa->head;
  return true;
}

void close_mutexes(LDWA* ldwa) {
  for (int i = LDWA_MUTEX_COUNT - 1; i >= 0; --i) {
    delete static_cast<platform::os::Mutex*>(ldwa->view.mutexes[i].mutex);
    ldwa->view.mutexes[i].mutex = nullptr;
  }
}

// 0, or the system code of the creation that failed (those made before it
// are closed again, the last first).
uint32_t make_mutexes(LDWA* ldwa) {
  if (ldwa->view.mutexes[0].mutex != nullptr) return 0;
  for (LDWA_MUTEX_ENTRY& entry : ldwa->view.mutexes) {
    std::unique_ptr<platform::os::Mutex> mutex = platform::os::Mutex::create("presentation_binding");
    if (mutex == nullptr) {
      uint32_t error = platform::os::last_error();
      close_mutexes(ldwa);
      return error != 0 ? error : 1;
    }
    entry.mutex = mutex.release();
  }
  return 0;
}

bool bind_dispatcher(LDWA* ldwa) {
  if (ldwa->view.module != nullptr) return true;
  uint32_t error = 0;
  void* module = platform::os::load_installed_library(dispatcher_library_name(),
                                                      reinterpret_cast<const void*>(&QTR5XSPS), &error);
  if (module == nullptr) return false;
  auto entry = [module](const char* name) { return platform::os::find_symbol(module, name); };
  void* entries[] = {entry("qfdlopen"), entry("qfdlclse"), entry("qfdlread"), entry("qfdlwrte"), entry("qfdlfree")};
  for (void* found : entries) {
    if (found == nullptr) {
      platform::os::free_library(module);
      return false;
    }
  }
  ldwa->view.qfdlopen = reinterpret_cast<PresentationDispatcherEntry>(entries[0]);
  ldwa->view.qfdlclse = reinterpret_cast<PresentationDispatcherEntry>(entries[1]);
  ldwa->view.qfdlread = reinterpret_cast<PresentationDispatcherEntry>(entries[2]);
  ldwa->view.qfdlwrte = reinterpret_cast<PresentationDispatcherEntry>(entries[3]);
  ldwa->view.qfdlfree = reinterpret_cast<PresentationDispatcherFree>(entries[4]);
  ldwa->view.module = module;
  return true;
}

// The steps under the lock: the area, the mutexes, the dispatcher.
SetupResult set_up_locked(const PROGRAM_CONTROL_AREA* area) {
  PCB* pcb = area->pcb;
  RCB* rcb = area->rcb;
  if (!make_area(area)) return {kSetupNoMemory, 0};
  rcb->presentation_flags |= RCB_PRESENTATION_AREA;
  LDWA* ldwa = process_area(pcb);
  if (!pcb->single_thread) {
    if (uint32_t error = make_mutexes(ldwa); error != 0) return {kSetupNoMutex, error};
  }
  rcb->presentation_flags |= RCB_PRESENTATION_MUTEXES;
  if (!bind_dispatcher(ldwa)) return {kSetupNoDispatcher, 0};
  rcb->presentation_flags |= RCB_PRESENTATION_DISPATCHER;
  return {};
}

}  // namespace

std::string dispatcher_library_name() {
  auto name = platform::os::setting("PRESENTATION_DISPATCHER");
  return name && !name->empty() ? *name : "presdispatch";
}

SetupResult set_up_process(const PROGRAM_CONTROL_AREA* area) {
  if ((area->rcb->presentation_flags & kAllSeen) == kAllSeen && area->pcb->presentation_area != nullptr) return {};
  PCB* pcb = area->pcb;
  // An abandoned lock is held all the same: take_lock gives it back.
  printfiles::LockResult taken = printfiles::take_lock(pcb, LOCK_PRESENTATION_DRIVER);
  if (taken.result != 0) return lock_failure(taken.result, taken.error);
  SetupResult result = set_up_locked(area);
  printfiles::LockResult released = printfiles::release_lock(pcb, LOCK_PRESENTATION_DRIVER);
  if (result.reason == kSetupDone && released.result != 0) return {kSetupLockFailed, released.error};
  return result;
}

}  // namespace spooldriver

int32_t QTR5XSPS_yrunfinl(PCB* pcb) {
  using namespace spooldriver;
  LDWA* ldwa = process_area(pcb);
  if (ldwa == nullptr) return 0;
  if (ldwa->view.qfdlfree != nullptr) ldwa->view.qfdlfree(&ldwa->view);
  if (ldwa->view.module != nullptr) platform::os::free_library(ldwa->view.module);
  ldwa->view.module = nullptr;
  if (!pcb->single_thread) close_mutexes(ldwa);
  pcb->presentation_area = nullptr;
  void* block = ldwa;
  pcb->vector.QTR1MEMO(pcb, MEM_FREE, &block, 0);
  return 0;
}
