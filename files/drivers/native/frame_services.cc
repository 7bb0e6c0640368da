// The parts of the driver frame every main entry shares, whichever access
// method it talks to: the dispatch of a list request, request 5's close of
// the open files, reports and abnormal ends, the operation slots and the
// ACB lists of the group requests.

#include <cstdlib>
#include <cstring>

#include "files/drivers/native/native_frame.h"

namespace recdrivers {
namespace {

constexpr int32_t kRequestNotServed = 550;

// Request 5: the listed files that have an FWA that is not busy.
void close_open_files(const NativeDriver& driver, const Frame& frame, FILE_CONTROL_BLOCK_LIST* list) {
  void* storage = nullptr;
  uint32_t size = static_cast<uint32_t>(sizeof(FileControlBlock*) * (list->count + 1));
  if (frame.pcb->vector.QTR1MEMO(frame.pcb, MEM_ALLOCATE_ZEROED, &storage, size) != 0 || storage == nullptr) return;
  auto** open = static_cast<FileControlBlock**>(storage);
  uint32_t count = 0;
  for (uint32_t i = 0; i < list->count; ++i) {
    const auto* area = static_cast<const FileWorkArea*>(list->files[i]->work_area);
    if (area != nullptr && !(area->state_flags & FWA_BUSY)) open[count++] = list->files[i];
  }
  if (count != 0) close_files(driver, frame, open, count);
  frame.pcb->vector.QTR1MEMO(frame.pcb, MEM_FREE, &storage, 0);
}

}  // namespace

int32_t dispatch_request(const NativeDriver& driver, const Frame& frame, int32_t code, FILE_CONTROL_BLOCK_LIST* list) {
  switch (code) {
    case DRIVER_OPEN: open_files(driver, frame, list); break;
    case DRIVER_CLOSE: close_files(driver, frame, list->files, list->count); break;
    case DRIVER_CLOSE_OPEN_FILES: close_open_files(driver, frame, list); break;
    case DRIVER_UNLOCK: unlock_files(driver, frame, list); break;
    case DRIVER_CLOSE_UNIT:
      if (driver.close_reel != nullptr) return driver.close_reel(driver, frame, list);
      frame.end_run_unit(1, kRequestNotServed);
    default: frame.end_run_unit(1, kRequestNotServed);
  }
  return 0;
}

Frame frame_through(PROGRAM_CONTROL_AREA* area, int32_t code, AccessMethodEntry access_method) {
  PCB* pcb = area->pcb;
  RCB* rcb = area->rcb != nullptr ? area->rcb : pcb->vector.QTR1GRCB(GRCB_GET);
  return {area, pcb, rcb, {rcb, access_method}, code};
}

int32_t Frame::report(FileControlBlock* file) const { return pcb->vector.QTR5IOER(area, 256, file); }

void Frame::end_run_unit(int32_t kind, int32_t end_code) const {
  pcb->vector.QTR1ABND(pcb, kind, end_code);
  // The abnormal end does not come back; should a replaced one, nothing
  // may go on with a file in an unknown state.
  std::abort();
}

void reset_slots(const NativeDriver& driver, FileControlBlock* file) {
  // The main entry takes the slot form of its call as well.
  auto entry = reinterpret_cast<FileOperation>(reinterpret_cast<void (*)()>(driver.main_entry));
  for (FileOperation& slot : file->slots) slot = entry;
}

ACB_LIST* new_acb_list(PCB* pcb, uint32_t count) {
  void* storage = nullptr;
  uint32_t size = static_cast<uint32_t>(offsetof(ACB_LIST, acbs) + sizeof(ACB*) * count);
  constexpr uint32_t kZeroedOrNull = MEM_ALLOCATE | 0xE000u;
  if (pcb->vector.QTR1MEMO(pcb, kZeroedOrNull, &storage, size) != 0) return nullptr;
  return static_cast<ACB_LIST*>(storage);
}

void free_acb_list(PCB* pcb, ACB_LIST* list) {
  void* storage = list;
  pcb->vector.QTR1MEMO(pcb, MEM_FREE, &storage, 0);
}

}  // namespace recdrivers
