// The text print driver's main entry (QTR5PTXT, routine-vector slot 18): the
// list requests, their forwarding to the external file handler's and the
// named pipe's print drivers, and record operations that reached the entry
// through a slot of a file not open for them. Also the family's entries
// that do nothing.

#include <cstring>

#include "files/drivers/binding/driver_libraries.h"
#include "print/files/gdi/status/gdi_status.h"
#include "print/files/hub/file_status.h"
#include "print/files/text/text_driver.h"

namespace printfiles {
namespace {

constexpr uint8_t kHandlerFileSystem = 0x08;   // FileControlBlock.file_system_flags
constexpr uint8_t kPipeFileSystem = 0x04;
constexpr int kHandlerPrintEntry = 3;          // QTR5PTXF in the handler library's entries
constexpr int kPipePrintEntry = 1;             // QTR5PTXX in the pipe library's

DriverMainEntry bound_entry(const void* binding, int index) {
  const auto* library = static_cast<const DriverLibraryBinding*>(__atomic_load_n(&binding, __ATOMIC_ACQUIRE));
  if (library == nullptr || library->entries[index] == nullptr) return nullptr;
  return reinterpret_cast<DriverMainEntry>(library->entries[index]);
}

// The other file system's print driver of a file, or null for the driver's
// own files.
DriverMainEntry forwarded_driver(const PCB* pcb, const FileControlBlock* file) {
  if (file->file_system_flags & kHandlerFileSystem) return bound_entry(pcb->driver_library_356, kHandlerPrintEntry);
  if (file->file_system_flags & kPipeFileSystem) return bound_entry(pcb->driver_library_368, kPipePrintEntry);
  return nullptr;
}

bool other_drivers_bound(const PCB* pcb) {
  return bound_entry(pcb->driver_library_356, kHandlerPrintEntry) != nullptr ||
         bound_entry(pcb->driver_library_368, kPipePrintEntry) != nullptr;
}

int32_t own_request(PROGRAM_CONTROL_AREA* area, int32_t code, FILE_CONTROL_BLOCK_LIST* list) {
  switch (code) {
    case DRIVER_OPEN: return open_text_files(area, list);
    case DRIVER_CLOSE: return close_text_files(area, area->pcb, area->rcb, code, list->files, list->count);
    case DRIVER_CLOSE_UNIT: return close_text_unit(area, list);
    case DRIVER_CLOSE_OPEN_FILES: return close_open_text_files(area, list);
    case DRIVER_UNLOCK: return group_request(area, list);
    default: return 0;
  }
}

// A record operation on a file that is not open for it. It answers -1
// after the report, as every slot does for a failed statement: 0 would tell
// the program the statement succeeded.
int32_t not_allowed(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  file->error_byte &= static_cast<uint8_t>(~FCB_RESULT_PENDING);
  TextPrintArea* fwa = text_area_of(file);
  if (fwa != nullptr && (fwa->header.state_flags & FWA_BUSY)) {
    set_status(file, 52, "BLKED-FILE");
  } else if (int16_t result = not_allowed_result(file->statement_code); result != 0) {
    set_status(file, result, (file->state_flags & FCB_OPEN) ? "OPEN-MODE " : "NOT-OPENED");
  } else {
    std::memcpy(file->detail_text, (file->state_flags & FCB_OPEN) ? "OPEN-MODE " : "NOT-OPENED", 10);
  }
  report_status(area, file);
  return -1;
}

}  // namespace

void reset_text_slots(FileControlBlock* file) {
  auto entry = reinterpret_cast<FileOperation>(reinterpret_cast<void (*)()>(&QTR5PTXT));
  for (FileOperation& slot : file->slots) slot = entry;
}

}  // namespace printfiles

using namespace printfiles;

int32_t QTR5PTXT(PROGRAM_CONTROL_AREA* area, intptr_t code_or_file, FILE_CONTROL_BLOCK_LIST* list) {
  if (code_or_file < 0 || code_or_file > DRIVER_UNLOCK) {
    return not_allowed(area, reinterpret_cast<FileControlBlock*>(code_or_file));
  }
  auto code = static_cast<int32_t>(code_or_file);
  // 4 asks nothing of this driver; 0 and 6 are no requests.
  if (code == DRIVER_NOT_USED || code == 0 || code == 6 || list == nullptr) return 0;
  PCB* pcb = area->pcb;
  if (code == DRIVER_OPEN) {
    reinterpret_cast<int32_t (*)(PROGRAM_CONTROL_AREA*, FILE_CONTROL_BLOCK_LIST*)>(
        reinterpret_cast<void (*)()>(pcb->vector.QTR5FSID))(area, list);
  }
  bool forwarding = other_drivers_bound(pcb);
  if (!forwarding) return own_request(area, code, list);
  // One file at a time, each to the driver of its file system.
  for (uint32_t i = 0; i < list->count; ++i) {
    FILE_CONTROL_BLOCK_LIST single{1, {list->files[i]}};
    if (DriverMainEntry other = forwarded_driver(pcb, list->files[i])) {
      other(area, code, &single);
    } else {
      own_request(area, code, &single);
    }
  }
  return 0;
}

int32_t QTR5PTIO_yrwiosq(PROGRAM_CONTROL_AREA*, FileControlBlock*) { return 0; }
void QTR5PIXR(void) {}
void QTR5PIXS(void) {}
void QTR5PREL(void) {}
void QTR5VISM(void) {}
void QTR5WEOP(void) {}
