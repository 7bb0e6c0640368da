// The main entry of a native driver: files of another file system go to
// that system's driver; the list requests are dispatched to the frame; a
// call that carries a FileControlBlock instead of a request code came
// through an operation slot of a file not open for that statement.

#include <cstdlib>
#include <cstring>

#include "files/drivers/assign/file_system_choice.h"
#include "files/drivers/binding/driver_libraries.h"
#include "files/drivers/native/native_frame.h"

namespace recdrivers {
namespace {

constexpr uint8_t kOtherFileSystems[] = {0x80, 0x20, 0x08, 0x04};
constexpr int32_t kRequestNotServed = 550;

uint8_t organization_of(const NativeDriver& driver) {
  switch (driver.organization) {
    case NativeOrganization::kIndexed: return FILE_ORGANIZATION_INDEXED;
    case NativeOrganization::kRelative: return FILE_ORGANIZATION_RELATIVE;
    default: return FILE_ORGANIZATION_SEQUENTIAL;
  }
}

bool other_library_loaded(const NativeDriver& driver, const PCB* pcb) {
  for (uint8_t flag : kOtherFileSystems) {
    if ((driver.library_flags & flag) && driver_main_entry(pcb, flag, organization_of(driver)) != nullptr) return true;
  }
  return false;
}

// The driver of a file's other file system, or null for a native file.
DriverMainEntry other_driver(const NativeDriver& driver, const PCB* pcb, const FileControlBlock* file) {
  for (uint8_t flag : kOtherFileSystems) {
    if ((driver.library_flags & flag) && (file->file_system_flags & flag)) {
      if (DriverMainEntry entry = driver_main_entry(pcb, flag, organization_of(driver))) return entry;
    }
  }
  return nullptr;
}

bool is_request_code(intptr_t value) { return value >= 1 && value <= 7; }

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

int32_t dispatch(const NativeDriver& driver, const Frame& frame, int32_t code, FILE_CONTROL_BLOCK_LIST* list) {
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

}  // namespace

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

Frame frame_for(PROGRAM_CONTROL_AREA* area, int32_t code) {
  PCB* pcb = area->pcb;
  RCB* rcb = area->rcb != nullptr ? area->rcb : pcb->vector.QTR1GRCB(GRCB_GET);
  return {area, pcb, rcb, {rcb}, code};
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

int32_t native_main_entry(const NativeDriver& driver, PROGRAM_CONTROL_AREA* area, intptr_t code_or_file,
                          FILE_CONTROL_BLOCK_LIST* list) {
  if (!is_request_code(code_or_file)) {
    return not_allowed(frame_for(area, 0), reinterpret_cast<FileControlBlock*>(code_or_file));
  }
  auto code = static_cast<int32_t>(code_or_file);
  Frame frame = frame_for(area, code);
  if (code == DRIVER_OPEN) QTR5FSID(area, list);
  bool routed = code == DRIVER_OPEN || code == DRIVER_CLOSE || code == DRIVER_CLOSE_OPEN_FILES ||
                code == DRIVER_UNLOCK || (code == DRIVER_CLOSE_UNIT && driver.organization == NativeOrganization::kSequential);
  if (!routed || !other_library_loaded(driver, frame.pcb)) return dispatch(driver, frame, code, list);
  // One file at a time, each to the driver of its file system.
  for (uint32_t i = 0; i < list->count; ++i) {
    FILE_CONTROL_BLOCK_LIST single{1, {list->files[i]}};
    if (DriverMainEntry other = other_driver(driver, frame.pcb, list->files[i])) {
      other(area, code, &single);
    } else {
      dispatch(driver, frame, code, &single);
    }
  }
  return 0;
}

}  // namespace recdrivers
