// QTR5VISE, the database ISAM access method: the frame of every request and
// the dispatch by request code. It keeps the request numbers of the native
// access method, so that the ISAM drivers keep the native drivers' frame.

#include <cstring>

#include "files/drivers/isam/isam_access.h"
#include "files/drivers/isam/isamdrivers.h"

namespace isamdrivers {

namespace {

bool is_pcb(const void* block) {
  return block != nullptr && std::memcmp(static_cast<const PCB*>(block)->eye_catcher, "PCB", 4) == 0;
}

template <typename T>
T* as(intptr_t word) {
  return reinterpret_cast<T*>(word);
}

int32_t serve(PCB* pcb, RCB* rcb, VWA* vwa, int32_t request, intptr_t third, intptr_t fourth, intptr_t fifth) {
  switch (request) {
    case kAllocate:
      return allocate_file_area(pcb, rcb, vwa, as<void*>(third), static_cast<uint32_t>(fourth),
                                as<FileControlBlock>(fifth));
    case kFree: return free_file_area(pcb, rcb, vwa, as<FileWorkArea>(third));
    case kPrepareAcb: return prepare_acb(pcb, rcb, vwa, as<ACB>(third));
    case kPrepareRpl: return prepare_rpl(pcb, rcb, vwa, as<RPL>(third));
    case kChangeAcb: change_acb(pcb, as<ACB>(third));
    case kApplyRplOptions: return apply_rpl_options(pcb, as<RPL>(third));
    case kInquire: return inquire(pcb, rcb, vwa, as<ACB>(third));
    case kRplFeedback: return rpl_feedback(pcb, rcb, vwa, as<RPL>(third));
    case kTest: return test_acb(pcb, rcb, vwa, as<ACB>(third));
    case kOpenList: return open_list(pcb, rcb, vwa, as<ACB_LIST>(third));
    case kCloseList:
    case kCloseListWithOption: return close_list(pcb, rcb, vwa, as<ACB_LIST>(third));
    case kOpenAlternateList: return open_alternate_list(pcb, rcb, vwa, as<ACB_LIST>(third));
    case kErrorFieldText: return error_field_text(pcb, rcb, vwa, as<char>(third), fourth);
    case kFeedbackText: return feedback_text(pcb, rcb, vwa, as<char>(third), fourth);
    case kHexText: return hex_text(as<char>(third), fourth);
    case kUnlockList: return 0;
    case kFatalReport: reportFatalBlockError(static_cast<uint32_t>(fourth), pcb, as<void>(third));
    case kFatalSystemReport: reportFatalBlockStatus(static_cast<uint32_t>(fourth), pcb, as<void>(third));
    default: reportFatalBlockError(kUndefinedRequest, pcb, as<void>(third));
  }
}

}  // namespace
}  // namespace isamdrivers

int32_t QTR5VISE(void* first, intptr_t request, intptr_t third, intptr_t fourth, intptr_t fifth, intptr_t sixth) {
  using namespace isamdrivers;
  auto code = static_cast<int32_t>(request);
  PCB* pcb = nullptr;
  RCB* rcb = nullptr;
  if (first == nullptr) {
    pcb = reinterpret_cast<PCB*>(sixth);
  } else if (is_pcb(first)) {
    pcb = static_cast<PCB*>(first);
  } else {
    rcb = static_cast<RCB*>(first);
    pcb = rcb->pcb;
  }
  if (pcb == nullptr) return -1;
  // No C++ exception leaves the entry.
  try {
    if (code == kRelease) return release_work_area(pcb);
    int32_t locked = 0;
    uint32_t lock_error = 0;
    isamdrivers::VWA* vwa = work_area(pcb, rcb, &locked, &lock_error);
    if (vwa == nullptr) {
      // A lock not taken (or not given back) while the work area was made
      // is answered as request 4 answers it.
      if (code == kAllocate) {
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
