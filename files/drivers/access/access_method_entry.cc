// QTR5VIOS, the access-method layer's one entry: the frame every request
// goes through (window messages, the run unit's VWA and options on its first
// request, the process's registration with the file manager) and the
// dispatch by request code. A request the layer does not serve is an
// internal error: the run ends, the driver never gets an answer it would
// have to guess at.

#include <cstring>

#include "files/drivers/access/access_layer.h"
#include "files/drivers/requests/close_requests.h"
#include "files/drivers/requests/open_requests.h"

namespace recdrivers {
namespace {

// The run unit's first request: its VWA, its options, and the process's
// client of the file manager if there is none yet. Null when no memory was
// left for the VWA.
VWA* first_request(PCB* pcb, RCB* rcb) {
  VWA* vwa = make_work_area(rcb);
  if (vwa == nullptr) return nullptr;
  // Process lock 14 lets one thread register.
  bool lock = !single_threaded(pcb);
  if (lock) pcb->vector.QTR1SSYC(pcb, SSYC_LOCK, LOCK_ACCESS_METHOD, nullptr);
  register_with_file_manager(pcb, vwa);
  if (lock) pcb->vector.QTR1SSYC(pcb, SSYC_UNLOCK, LOCK_ACCESS_METHOD, nullptr);
  return vwa;
}

// The first argument is the RCB, or 0 with the PCB in a6; the core also
// ends the process's client with the PCB itself as first argument.
struct Caller {
  PCB* pcb;
  RCB* rcb;
};
Caller caller_of(RCB* first, intptr_t a6) {
  if (first == nullptr) {
    PCB* pcb = a6 != 0 ? reinterpret_cast<PCB*>(a6) : QTR1PCBD();
    return {pcb, nullptr};
  }
  if (std::memcmp(first->eye_catcher, "PCB", 4) == 0) return {reinterpret_cast<PCB*>(first), nullptr};
  return {first->pcb, first};
}

template <typename Block>
Block* block(intptr_t a3) {
  return reinterpret_cast<Block*>(a3);
}

}  // namespace
}  // namespace recdrivers

using namespace recdrivers;

int32_t QTR5VIOS(RCB* first, int32_t request, intptr_t a3, intptr_t a4, intptr_t a5, intptr_t a6) {
  auto [pcb, rcb] = caller_of(first, a6);
  VWA* vwa = nullptr;
  if (request < AM_FORCE_DOWN) {
    QTR1MSLP(pcb, 0);
    if (rcb != nullptr) {
      vwa = work_area_of(rcb);
      if (vwa == nullptr && (vwa = first_request(pcb, rcb)) == nullptr) return -1;
    }
  }
  // Requests on a file's blocks and work areas need the run unit's VWA.
  // (A structured binding is captured through an init-capture: clang 14
  // cannot capture one by reference.)
  auto run_unit = [&, pcb = pcb]() {
    if (vwa == nullptr) unserved_request(pcb, block<void>(a3), request);
    return vwa;
  };
  switch (request) {
    case AM_ALLOCATE_FWA:
      return allocate_file_work_area(rcb, run_unit(), block<FileWorkArea*>(a3), static_cast<uint32_t>(a4),
                                     block<FileControlBlock>(a5));
    case AM_FREE_FWA: return free_file_work_area(pcb, rcb, block<FileWorkArea>(a3));
    case AM_INIT_ACB: return initialize_acb(run_unit(), block<ACB>(a3));
    case AM_INIT_RPL: return initialize_rpl(rcb, block<RPL>(a3));
    case AM_CHANGE_ACB: change_acb(pcb, block<ACB>(a3));
    case AM_CHANGE_RPL: return change_rpl(pcb, block<RPL>(a3));
    case AM_QUERY_ACB: return query_acb(pcb, block<ACB>(a3));
    case AM_QUERY_RPL: return query_rpl(pcb, block<RPL>(a3));
    case AM_TEST_ACB: return test_acb(pcb, block<ACB>(a3));
    case AM_OPEN: return open_access_paths(pcb, run_unit(), block<ACB_LIST>(a3));
    case AM_CLOSE: return close_access_paths(pcb, vwa, block<ACB_LIST>(a3));
    case AM_OPEN_ALTERNATES: return open_alternate_paths(pcb, run_unit(), block<ACB_LIST>(a3));
    case AM_UNLOCK: return unlock_access_paths(pcb, run_unit(), block<ACB_LIST>(a3));
    case AM_CLOSE_UNIT: return close_units(pcb, run_unit(), block<ACB_LIST>(a3));
    case AM_ACB_ERROR_TEXT: return acb_error_text(pcb, run_unit(), block<ACB>(a3));
    case AM_RPL_ERROR_TEXT: return rpl_error_text(pcb, run_unit(), block<RPL>(a3));
    case AM_CODE_TEXT: return code_text(block<char>(a3), static_cast<int32_t>(a4));
    case AM_FORCE_DOWN: return force_file_manager_down(pcb);
    case AM_END_RUN_UNIT: return rcb != nullptr ? end_work_area(rcb) : 0;
    case AM_INTERNAL_ERROR_PCB: internal_error_pcb_form(pcb, block<void>(a3), static_cast<uint32_t>(a4));
    case AM_INTERNAL_ERROR_RCB: internal_error_rcb_form(pcb, block<void>(a3), static_cast<uint32_t>(a4));
    case AM_END_CLIENT: return end_file_manager_client(pcb);
    default: unserved_request(pcb, block<void>(a3), request);
  }
}
