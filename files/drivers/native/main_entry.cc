// The main entry of a native driver: files of another file system go to
// that system's driver; the list requests are dispatched to the frame
// (frame_services.cc); a call that carries a FileControlBlock instead of a
// request code came through an operation slot of a file not open for that
// statement.

#include <cstdlib>
#include <cstring>

#include "files/drivers/assign/file_system_choice.h"
#include "files/drivers/binding/driver_libraries.h"
#include "files/drivers/native/native_frame.h"

namespace recdrivers {
namespace {

constexpr uint8_t kOtherFileSystems[] = {0x80, 0x20, 0x08, 0x04};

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

}  // namespace

int32_t native_access_method(void* first, intptr_t request, intptr_t a3, intptr_t a4, intptr_t a5, intptr_t a6) {
  return QTR5VIOS(static_cast<RCB*>(first), static_cast<int32_t>(request), a3, a4, a5, a6);
}

Frame frame_for(PROGRAM_CONTROL_AREA* area, int32_t code) { return frame_through(area, code, native_access_method); }

int32_t native_close_left_open(const NativeDriver& driver, void* owner, FileWorkArea* area, int32_t code) {
  return close_left_open(driver, native_access_method, owner, area, code);
}

int32_t native_main_entry(const NativeDriver& driver, PROGRAM_CONTROL_AREA* area, intptr_t code_or_file,
                          FILE_CONTROL_BLOCK_LIST* list) {
  if (!is_driver_request(code_or_file)) {
    return not_allowed(frame_for(area, 0), reinterpret_cast<FileControlBlock*>(code_or_file));
  }
  auto code = static_cast<int32_t>(code_or_file);
  Frame frame = frame_for(area, code);
  if (code == DRIVER_OPEN) QTR5FSID(area, list);
  bool routed = code == DRIVER_OPEN || code == DRIVER_CLOSE || code == DRIVER_CLOSE_OPEN_FILES ||
                code == DRIVER_UNLOCK || (code == DRIVER_CLOSE_UNIT && driver.organization == NativeOrganization::kSequential);
  if (!routed || !other_library_loaded(driver, frame.pcb)) return dispatch_request(driver, frame, code, list);
  // One file at a time, each to the driver of its file system.
  for (uint32_t i = 0; i < list->count; ++i) {
    FILE_CONTROL_BLOCK_LIST single{1, {list->files[i]}};
    if (DriverMainEntry other = other_driver(driver, frame.pcb, list->files[i])) {
      other(area, code, &single);
    } else {
      dispatch_request(driver, frame, code, &single);
    }
  }
  return 0;
}

}  // namespace recdrivers
