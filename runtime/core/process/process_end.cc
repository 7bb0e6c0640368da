// The end of the process's runtime (QTR1TCPE): every service the process
// used is asked to end, in a fixed order, and the PCB goes back to the state
// it had after attach, so that a later first entry starts the runtime again.

#include <cstring>

#include "platform/os/libraries/dynamic_library.h"
#include "runtime/core/core_internal.h"

int32_t qtrdbgfg = 0;

namespace runcore {
namespace {

void end_services(PCB* pcb) {
  PCB_VECTOR& v = pcb->vector;
  intptr_t p = as_word(pcb);
  uint16_t used = pcb->services_used;
  uint16_t used_2 = pcb->services_used_2;
  bool abnormal = (pcb->process_flags & PCB_PROC_ABNORMAL_END) != 0;
  if (!abnormal && pcb->process_end_routines != nullptr) call_slot(v.QTRBSTTF, 4);
  if (used & 0x0200) call_slot(v.QTR1SSIN, p, 4);
  if (used & 0x0400) call_slot(v.QTR1SSOT, p, 4);
  if (used & 0x0040) call_slot(v.screen_library, p, -1);
  if (used & 0x8000) call_slot(v.QTR5FCLS, p, 8);
  if (used & 0x0002) call_slot(v.QTR7DBUG, p, 32);
  if (pcb->access_method_state != nullptr) call_slot(v.QTR5VIOS, p, 255);
  if (used & 0x2000) call_slot(v.driver_library_39, p, 255);
  if (used & 0x4000) call_slot(v.driver_library_38, p, 255);
  if (used_2 & 0x2000) call_slot(v.driver_library_86, p, 255);
  if (used_2 & 0x1000) call_slot(v.driver_library_88, p, 255);
  if (pcb->driver_library_244 || pcb->driver_library_356 || pcb->driver_library_368 || pcb->driver_library_272) {
    v.QTR5FINT(pcb, 8, nullptr, nullptr, nullptr);
  }
  if (used & 0x0080) call_slot(v.QTR1CNSL, p, 32);
  if (pcb->main_window != nullptr) QTR1WINI(pcb, 8, nullptr, 0);
  if (auto* table = static_cast<CONVERSION_LIBRARY_TABLE*>(pcb->conversion_library_table)) {
    for (auto library : table->libraries) {
      if (library != nullptr) platform::os::free_library(library);
    }
    v.QTR1MEMO(pcb, MEM_FREE, &pcb->conversion_library_table, 0);
  }
  if (pcb->dynamic_call_tables != nullptr) call_slot(v.QTR1DYNA, p, 4);
  if (pcb->run_flags & PCB_RUN_CONSOLE_STREAMS) call_slot(v.QTR1SSCN, p, 4);
  if (used & PCB_USED_COM) call_slot(v.QTR9TOLE, p, 4);
  if (pcb->com_server_tables != nullptr) call_slot(v.QTR9MVTB, p, 4);
  if (pcb->embedded_sql != nullptr) call_slot(v.QTR9SQLI, p, 20);
  if (pcb->database_client != nullptr) platform::os::free_library(pcb->database_client);
  if (pcb->external_log != nullptr) call_slot(v.QTR1MCLG, p, 7);
  if (pcb->object_tables != nullptr) call_slot(v.QTR1MOBJ, p, 4);
  if (pcb->dynamic_classes != nullptr) call_slot(v.QTR1DYNC, p, 4);
  if (pcb->network_database_bridge != nullptr) call_slot(v.QTR9INIT, p, 4);
  if (pcb->debugging_filter_table != nullptr) call_slot(v.QTR7EFLT, p, 4);
  if (used & 0x0004) call_slot(v.QTR7TRCE, p, 28);
  if (pcb->named_data_locks != nullptr) call_slot(v.QTRBLCKD, p, 4);
  if (!abnormal) {
    // The fault hook is told only when it was loaded for this process.
    if (void* set_filter = find_loaded_entry("faulthook", "SetExceptionFilter")) {
      reinterpret_cast<int32_t (*)(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t)>(set_filter)(0, 0, 0, 0, 0);
    }
  }
}

void release_tables(PCB* pcb) {
  PCB_VECTOR& v = pcb->vector;
  if (pcb->rcb_pool != nullptr) v.QTR1GRCB(GRCB_DESTROY_POOL);
  if (pcb->lock_objects != nullptr) call_slot(v.QTR1DSYC, as_word(pcb), 4);
  if (pcb->named_lock_objects != nullptr) call_slot(v.QTR1ISYC, as_word(pcb), 4);
  if (pcb->process_heap != nullptr) v.QTR1MEMO(pcb, MEM_RELEASE_ALL, nullptr, 0);
  if (pcb->memory_check_log != nullptr) v.QTR1MMCK(pcb, MMCK_CLOSE_LOG, 0, nullptr, nullptr);
}

// Back to the state after attach: what attach set stays, everything the
// started runtime set goes.
void reset_to_attach_state(PCB* pcb) {
  const PCB& image = initial_pcb_image();
  PCB kept = *pcb;
  std::memcpy(pcb, &image, offsetof(PCB, vector));
  pcb->not_nt_family = kept.not_nt_family;
  pcb->os_version_class = kept.os_version_class;
  pcb->thread_timeout = kept.thread_timeout;
  pcb->tls_index = kept.tls_index;
  std::memcpy(pcb->language_library, kept.language_library, sizeof pcb->language_library);
  pcb->language_number = kept.language_number;
  pcb->language_id = kept.language_id;
  std::memcpy(pcb->language_suffix, kept.language_suffix, sizeof pcb->language_suffix);
  pcb->dlle_word = kept.dlle_word;
  pcb->product_kind = kept.product_kind;
  pcb->product_edition = kept.product_edition;
  // The pool and the heap may survive a damaged release; they are not lost.
  pcb->rcb_pool = kept.rcb_pool;
  pcb->process_heap = kept.process_heap;
}

}  // namespace
}  // namespace runcore

int32_t QTR1TCPE(PCB* pcb) {
  using namespace runcore;
  if ((pcb->state_flags & PCB_STATE_STARTED) == 0) return 0;
  lock_process(pcb, LOCK_FIRST_ENTRY);
  if (qtrdbgfg == 1 && pcb->vector.QTR7LKTC != nullptr) {
    uint16_t notice[4] = {202, 0, 0, 0};
    pcb->vector.QTR7LKTC(reinterpret_cast<intptr_t>(notice), reinterpret_cast<intptr_t>(pcb), 0, 0, 0, 0, 0, 0);
  }
  if ((pcb->state_flags & PCB_STATE_DETACHING) == 0) end_services(pcb);
  release_tables(pcb);
  void* self = pcb->self_handle;
  bool single_thread = pcb->single_thread == 1;
  reset_to_attach_state(pcb);
  // The lock is released as it was taken, before the reset made the mode
  // multithreaded again.
  if (!single_thread) pcb->vector.QTR1SSYC(pcb, SSYC_UNLOCK, LOCK_FIRST_ENTRY, nullptr);
  if (self != nullptr) platform::os::free_library(self);
  return 0;
}
