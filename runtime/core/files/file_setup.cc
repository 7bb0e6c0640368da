// Setting up a program's files (QTR5FINT): each compiled file description
// becomes a file control block in the program's storage, pointed at the
// main entry of the driver of its organization; the driver replaces the
// operation slots at OPEN.

#include <cstring>

#include "files/drivers/file_control_block.h"
#include "platform/os/libraries/dynamic_library.h"
#include "runtime/core/core_internal.h"

namespace runcore {
namespace {

enum : int32_t { kSetUp = 0, kSetUpAgain = 4, kUnloadDrivers = 8, kSetUpFromBase = 12 };

// A driver library the file-system choice loaded and recorded in the PCB.
struct DriverLibraryRecord {
  platform::os::LibraryHandle library;
};

VectorRoutine driver_entry(PCB* pcb, uint8_t organization) {
  switch (organization & ~3) {
    case FILE_ORGANIZATION_PRINT:
    case FILE_ORGANIZATION_PRINT_2: return pcb->vector.QTR5PCHK;
    case FILE_ORGANIZATION_SEQUENTIAL: return pcb->vector.QTR5VSEQ;
    case FILE_ORGANIZATION_RELATIVE: return pcb->vector.QTR5VREL;
    case FILE_ORGANIZATION_INDEXED: return pcb->vector.QTR5VIXD;
    case FILE_ORGANIZATION_PRESENTATION:
    case FILE_ORGANIZATION_PRESENTATION_2: return pcb->vector.QTR5XSPS;
    default: abnormal_end(pcb, 0, 553);
  }
}

void point_at_driver(PCB* pcb, FileControlBlock* file) {
  // The main entry takes the operation-slot form of its call as well.
  auto entry = reinterpret_cast<FileOperation>(
      reinterpret_cast<void (*)()>(driver_entry(pcb, file->description->organization)));
  for (FileOperation& slot : file->slots) slot = entry;
  std::memcpy(file->marker, "FMB1", 4);
  file->state_flags |= FCB_INITIALIZED;
}

char* at(char* base, uint32_t offset) { return offset != 0 ? base + offset : nullptr; }

// Builds the control block of one described file; `base` addresses the
// program's storage that the description's offsets refer to.
void set_up(PCB* pcb, FileDescriptionBlock* description, char* base) {
  auto* file = reinterpret_cast<FileControlBlock*>(base + description->control_block_offset);
  size_t length = description->control_block_length > sizeof(FileControlBlock) ? description->control_block_length
                                                                                 : sizeof(FileControlBlock);
  std::memset(file, 0, length);
  file->description = description;
  file->record_area = at(base, description->record_area_offset);
  file->file_status = at(base, description->file_status_offset);
  file->use_table = reinterpret_cast<USE_PROCEDURE_TABLE*>(at(base, description->use_table_offset));
  char* self = reinterpret_cast<char*>(description);
  file->own_name = self + description->own_name_offset;
  // A data-name ASSIGN lives in the program's storage; a literal in the description.
  file->assign_text = description->name_kind == 4 ? base + description->assign_offset : self + description->assign_offset;
  file->assign_length = description->assign_length;
  if (description->file_slot_offset) *reinterpret_cast<void**>(base + description->file_slot_offset) = file;
  if (description->record_slot_offset) {
    *reinterpret_cast<void**>(base + description->record_slot_offset) = file->record_area;
  }
  point_at_driver(pcb, file);
}

void mark_files_used(PCB* pcb, RCB* rcb) {
  if (rcb != nullptr) rcb->services_used |= RCB_USED_FILES;
  pcb->services_used |= 0x8000;
}

void unload_driver_libraries(PCB* pcb) {
  for (void** record : {&pcb->driver_library_244, &pcb->driver_library_356, &pcb->driver_library_368,
                        &pcb->driver_library_272}) {
    if (*record == nullptr) continue;
    auto* driver = static_cast<DriverLibraryRecord*>(*record);
    if (driver->library != nullptr) platform::os::free_library(driver->library);
    pcb->vector.QTR1MEMO(pcb, MEM_FREE, record, 0);
    *record = nullptr;
  }
}

// The storage a program's description offsets refer to: its data, or for a
// method its frame.
char* program_base(PROGRAM_CONTROL_AREA* area) {
  if ((area->method_flags & PCA_METHOD) && area->rcb != nullptr) return static_cast<char*>(area->rcb->current_frame);
  return static_cast<char*>(area->data_base);
}

}  // namespace
}  // namespace runcore

int32_t QTR5FINT(void* block, int32_t code, const void* list, void* base, const void* /*offsets*/) {
  using namespace runcore;
  if (code == kUnloadDrivers) {
    unload_driver_libraries(static_cast<PCB*>(block));
    return 0;
  }
  auto* area = static_cast<PROGRAM_CONTROL_AREA*>(block);
  PCB* pcb = area->pcb;
  auto* counted = static_cast<const intptr_t*>(list);
  intptr_t count = counted ? counted[0] : 0;
  for (intptr_t i = 1; i <= count; ++i) {
    switch (code) {
      case kSetUp:
        set_up(pcb, reinterpret_cast<FileDescriptionBlock*>(counted[i]), program_base(area));
        break;
      case kSetUpFromBase:
        set_up(pcb, reinterpret_cast<FileDescriptionBlock*>(counted[i]), static_cast<char*>(base));
        break;
      case kSetUpAgain:
        point_at_driver(pcb, reinterpret_cast<FileControlBlock*>(counted[i]));
        break;
      default:
        abnormal_end(pcb, 0, 9999);
    }
  }
  mark_files_used(pcb, area->rcb);
  return 0;
}
