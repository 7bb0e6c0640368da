// QTR5VISF, the access method of the handler drivers: the frame of every
// request and the dispatch by request code. It keeps the request numbers of
// the native access method, so that the handler drivers keep the native
// drivers' frame.

#include <cstring>

#include "files/drivers/handler/handlerdrivers.h"
#include "files/drivers/handler/access/handler_access.h"
#include "files/drivers/methods/access_caller.h"

namespace handlerdrivers {
namespace {

constexpr uint32_t kUndefinedRequest = 1;

using access_methods::as;

int32_t serve(PCB* pcb, RCB* rcb, VWA* vwa, int32_t request, intptr_t third, intptr_t fourth, intptr_t fifth) {
  switch (request) {
    case kAllocateFileArea:
      return allocate_file_area(pcb, rcb, vwa, as<void*>(third), static_cast<uint32_t>(fourth),
                                as<FileControlBlock>(fifth));
    case kFreeFileArea: return free_file_area(pcb, rcb, vwa, as<FileWorkArea>(third));
    case kBuildAcb: return build_acb(pcb, rcb, vwa, as<ACB>(third));
    case kBuildRpl: return build_rpl(rcb, as<RPL>(third));
    case kModifyAcb: modify_acb(pcb, as<ACB>(third));
    case kModifyRplOptions: return modify_rpl_options(pcb, as<RPL>(third));
    case kShowAcbField: return show_acb_field(pcb, as<ACB>(third));
    case kTakeHandlerStatus: return take_handler_status(pcb, as<RPL>(third));
    case kTestBlock: return test_block(pcb, as<void>(third));
    case kOpenAcbList: return open_acb_list(pcb, rcb, vwa, as<ACB_LIST>(third));
    case kCloseAcbList:
    case kCloseAcbListWithOption: return close_acb_list(pcb, rcb, vwa, as<ACB_LIST>(third));
    case kOpenAlternateList: return open_alternate_list(vwa, as<ACB_LIST>(third));
    case kErrorFieldText: return error_field_text(as<ACB>(third));
    case kFeedbackText: return feedback_text(as<RPL>(third));
    case kCodeText: return code_text(as<char>(third), fourth);
    case kUnlockAcbList: return unlock_acb_list(vwa, as<ACB_LIST>(third));
    case kFatalBlockError: reportFatalBlockError(static_cast<uint32_t>(fourth), pcb, as<void>(third));
    case kFatalBlockStatus: reportFatalBlockStatus(static_cast<uint32_t>(fourth), pcb, as<void>(third));
    default: reportFatalBlockError(kUndefinedRequest, pcb, as<void>(third));
  }
}

}  // namespace
}  // namespace handlerdrivers

int32_t QTR5VISF(void* first, intptr_t request, intptr_t third, intptr_t fourth, intptr_t fifth, intptr_t sixth) {
  using namespace handlerdrivers;
  auto code = static_cast<int32_t>(request);
  auto [pcb, rcb] = access_methods::access_caller(first, sixth);
  if (pcb == nullptr) return -1;
  // No C++ exception leaves the entry: storage the library itself asks for
  // and cannot have fails the request.
  try {
    if (code == kEnd) return end_work_area(pcb);
    handlerdrivers::VWA* vwa = work_area(pcb, rcb);
    if (vwa == nullptr) return -1;
    return serve(pcb, rcb, vwa, code, third, fourth, fifth);
  } catch (...) {
    return -1;
  }
}
