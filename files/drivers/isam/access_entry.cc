// QTR5VISE, the database ISAM access method: the frame of every request and
// the dispatch by request code. It keeps the request numbers of the native
// access method, so that the ISAM drivers keep the native drivers' frame.

#include "files/drivers/isam/isam_access.h"
#include "files/drivers/isam/isamdrivers.h"
#include "files/drivers/methods/access_caller.h"

namespace isamdrivers {

namespace {

using access_methods::as;

int32_t serve(PCB* pcb, RCB* rcb, VWA* vwa, int32_t request, intptr_t third, intptr_t fourth, intptr_t fifth) {
  switch (request) {
    case AM_ALLOCATE_FWA:
      return allocate_file_area(pcb, rcb, vwa, as<void*>(third), static_cast<uint32_t>(fourth),
                                as<FileControlBlock>(fifth));
    case AM_FREE_FWA: return free_file_area(pcb, rcb, vwa, as<FileWorkArea>(third));
    case AM_INIT_ACB: return prepare_acb(pcb, rcb, vwa, as<ACB>(third));
    case AM_INIT_RPL: return prepare_rpl(pcb, rcb, vwa, as<RPL>(third));
    case AM_CHANGE_ACB: change_acb(pcb, as<ACB>(third));
    case AM_CHANGE_RPL: return apply_rpl_options(pcb, as<RPL>(third));
    case AM_QUERY_ACB: return inquire(pcb, rcb, vwa, as<ACB>(third));
    case AM_QUERY_RPL: return rpl_feedback(pcb, rcb, vwa, as<RPL>(third));
    case AM_TEST_ACB: return test_acb(pcb, rcb, vwa, as<ACB>(third));
    case AM_OPEN: return open_list(pcb, rcb, vwa, as<ACB_LIST>(third));
    case AM_CLOSE:
    case AM_CLOSE_UNIT: return close_list(pcb, rcb, vwa, as<ACB_LIST>(third));
    case AM_OPEN_ALTERNATES: return open_alternate_list(pcb, rcb, vwa, as<ACB_LIST>(third));
    case AM_ACB_ERROR_TEXT: return error_field_text(pcb, rcb, vwa, as<char>(third), fourth);
    case AM_RPL_ERROR_TEXT: return feedback_text(pcb, rcb, vwa, as<char>(third), fourth);
    case AM_CODE_TEXT: return hex_text(as<char>(third), fourth);
    case AM_UNLOCK: return 0;
    case AM_INTERNAL_ERROR_PCB: reportFatalBlockError(static_cast<uint32_t>(fourth), pcb, as<void>(third));
    case AM_INTERNAL_ERROR_RCB: reportFatalBlockStatus(static_cast<uint32_t>(fourth), pcb, as<void>(third));
    default: reportFatalBlockError(kUndefinedRequest, pcb, as<void>(third));
  }
}

}  // namespace
}  // namespace isamdrivers

int32_t QTR5VISE(void* first, intptr_t request, intptr_t third, intptr_t fourth, intptr_t fifth, intptr_t sixth) {
  using namespace isamdrivers;
  auto code = static_cast<int32_t>(request);
  auto [pcb, rcb] = access_methods::access_caller(first, sixth);
  if (pcb == nullptr) return -1;
  // No C++ exception leaves the entry.
  try {
    if (code == AM_END_CLIENT) return release_work_area(pcb);
    int32_t locked = 0;
    uint32_t lock_error = 0;
    isamdrivers::VWA* vwa = work_area(pcb, rcb, &locked, &lock_error);
    if (vwa == nullptr) {
      // A lock not taken (or not given back) while the work area was made
      // is answered as request 4 answers it.
      if (code == AM_ALLOCATE_FWA) {
        if (void** where = reinterpret_cast<void**>(third)) *where = nullptr;
        if (locked != 0) mark_lock_failure(reinterpret_cast<FileControlBlock*>(fifth), locked, lock_error);
      }
      return locked != 0 ? locked : -1;
    }
    if (rcb != nullptr && thread_area(pcb, rcb) == nullptr) return -1;
    return serve(pcb, rcb, vwa, code, third, fourth, fifth);
  } catch (...) {
    return -1;
  }
}
