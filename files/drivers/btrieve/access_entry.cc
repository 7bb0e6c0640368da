// QTR5VISB, the Btrieve access method: the frame of every request and the
// dispatch by request code. It keeps the request numbers of the native
// access method, so that the Btrieve drivers keep the native drivers' frame.

#include "files/drivers/btrieve/btrieve_access.h"
#include "files/drivers/btrieve/btreedriver.h"
#include "files/drivers/methods/access_caller.h"
#include "files/drivers/methods/loaded_method.h"

namespace btreedriver {
namespace {

using access_methods::as;

int32_t serve(PCB* pcb, RCB* rcb, void* area, int32_t request, intptr_t third, intptr_t fourth, intptr_t fifth) {
  auto* vwa = static_cast<VWA*>(area);
  switch (request) {
    case AM_ALLOCATE_FWA:
      return allocate_file_area(pcb, rcb, vwa, as<void*>(third), static_cast<uint32_t>(fourth),
                                as<FileControlBlock>(fifth));
    case AM_FREE_FWA: return free_file_area(pcb, rcb, vwa, as<FileWorkArea>(third));
    case AM_INIT_ACB: return prepare_acb(pcb, rcb, vwa, as<ACB>(third));
    case AM_INIT_RPL: return prepare_rpl(pcb, rcb, vwa, as<RPL>(third));
    case AM_CHANGE_ACB: access_methods::refuse_acb_change(pcb, as<ACB>(third));
    case AM_CHANGE_RPL: return access_methods::apply_rpl_option_change(pcb, as<RPL>(third));
    case AM_QUERY_ACB: return inquire(pcb, rcb, vwa, as<ACB>(third));
    case AM_QUERY_RPL: return rpl_feedback(pcb, rcb, vwa, as<RPL>(third));
    case AM_TEST_ACB: return test_acb(pcb, rcb, vwa, as<ACB>(third));
    case AM_OPEN: return open_list(pcb, rcb, vwa, as<ACB_LIST>(third));
    case AM_CLOSE:
    case AM_CLOSE_UNIT: return close_list(pcb, rcb, vwa, as<ACB_LIST>(third));
    case AM_OPEN_ALTERNATES: return open_alternate_list(pcb, rcb, vwa, as<ACB_LIST>(third));
    case AM_ACB_ERROR_TEXT: return error_field_text(vwa, as<char>(third), fourth);
    case AM_RPL_ERROR_TEXT: return feedback_text(as<char>(third), fourth);
    case AM_CODE_TEXT: return hex_text(as<char>(third), fourth);
    case AM_UNLOCK: return unlock_list(vwa, as<ACB_LIST>(third));
    case AM_INTERNAL_ERROR_PCB: reportFatalBlockError(static_cast<uint32_t>(fourth), pcb, as<void>(third));
    case AM_INTERNAL_ERROR_RCB: reportFatalBlockStatus(static_cast<uint32_t>(fourth), pcb, as<void>(third));
    default: reportFatalBlockError(kUndefinedRequest, pcb, as<void>(third));
  }
}

void* any_work_area(PCB* pcb, RCB* rcb, int32_t* lock_result, uint32_t* lock_error) {
  return work_area(pcb, rcb, lock_result, lock_error);
}

}  // namespace
}  // namespace btreedriver

int32_t QTR5VISB(void* first, intptr_t request, intptr_t third, intptr_t fourth, intptr_t fifth, intptr_t sixth) {
  using namespace btreedriver;
  static const access_methods::LoadedMethod kMethod{any_work_area, release_work_area, &file_texts(), serve};
  return access_methods::enter_loaded_method(kMethod, first, request, third, fourth, fifth, sixth);
}
