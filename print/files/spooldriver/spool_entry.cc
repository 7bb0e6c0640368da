// The presentation file driver's main entry (QTR5XSPS, routine-vector slot
// 19): the requests, and record operations that reach it through the
// operation slots of a file that is not open, or not open for them.

#include "print/files/gdi/status/gdi_status.h"
#include "print/files/hub/file_status.h"
#include "print/files/spooldriver/spool_driver.h"

namespace spooldriver {
namespace {

constexpr int32_t kUnhandledRequest = 550;

// A record operation on a file that is not open for it: reported, and -1
// as every slot answers a failed statement.
int32_t refuse_operation(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  SpoolFileArea* work = spool_area_of(file);
  printfiles::set_not_allowed_status(file, work != nullptr ? &work->header : nullptr);
  PCB* pcb = area->pcb;
  if (printfiles::report_status(area, file) == 0) pcb->vector.QTR1ABND(pcb, 1, kUnhandledRequest);
  return (file->error_byte & FCB_RESULT_PENDING) ? -1 : 0;
}

}  // namespace

FileOperation driver_slot() { return reinterpret_cast<FileOperation>(reinterpret_cast<void (*)()>(&QTR5XSPS)); }

FileOperation write_slot() { return &QTR5XSPS_ywrite; }
FileOperation read_slot() { return &QTR5XSPS_yread; }

}  // namespace spooldriver

int32_t QTR5XSPS(PROGRAM_CONTROL_AREA* area, intptr_t code_or_file, FILE_CONTROL_BLOCK_LIST* list) {
  using namespace spooldriver;
  switch (code_or_file) {
    case DRIVER_OPEN: return open_files(area, list);
    case DRIVER_CLOSE:
    case DRIVER_CLOSE_OPEN_FILES: return close_files(area, static_cast<int32_t>(code_or_file), list);
    case DRIVER_CLOSE_UNIT:
    case DRIVER_NOT_USED:
      area->pcb->vector.QTR1ABND(area->pcb, 1, kUnhandledRequest);
      return 0;
    default:
      if (code_or_file < PRINT_REQUEST_LIMIT) return 0;
      return refuse_operation(area, reinterpret_cast<FileControlBlock*>(code_or_file));
  }
}

void QTR5XBGS(void) {}
void QTR5XPSF(void) {}
void QTR5XRDB(void) {}
