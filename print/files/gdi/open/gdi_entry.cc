// The GDI print driver's main entry (QTR5PGDI): OPEN, the requests it
// answers at once, and record operations that are not allowed on a file
// whose slots lead here.

#include "print/files/gdi/gdi_driver.h"
#include "print/files/gdi/status/gdi_status.h"
#include "print/files/hub/file_status.h"

namespace printfiles {
namespace {

// Dispatches on one integer that is either a small request code or the address of a file control
// block. Request codes lead to the open and close routines, the reel refusal or an abend. A value
// of PRINT_REQUEST_LIMIT or more is taken as a file and answered as not allowed.
constexpr int32_t kAbnormalEndRequest = 550;

int32_t not_allowed(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  GdiFileState* state = gdi_state_of(file);
  set_not_allowed_status(file, state != nullptr ? &state->header : nullptr);
  report_status(area, file);
  return 0;
}

// Answers for the first file of the list alone. A file without a state (status 30) or with a busy
// one (51) gives -1, any other gets status 9 and 0.
int32_t reject_reel_request(PROGRAM_CONTROL_AREA* area, FILE_CONTROL_BLOCK_LIST* list) {
  if (list == nullptr || list->count == 0) return 0;
  FileControlBlock* file = list->files[0];
  clear_status(file);
  GdiFileState* state = gdi_state_of(file);
  if (state == nullptr) {
    set_status(file, 30, "NOT-OPENED", OPEN_FILE_HANDLED | OPEN_FAILED);
  } else if (state->header.state_flags & FWA_BUSY) {
    set_status(file, 51, "BLKED-FILE", OPEN_FILE_HANDLED | OPEN_FAILED);
  } else {
    set_status(file, 9, "*NON-REEL*");
    report_status(area, file);
    return 0;
  }
  report_status(area, file);
  return -1;
}

}  // namespace
}  // namespace printfiles

int32_t QTR5PGDI(PROGRAM_CONTROL_AREA* area, intptr_t code_or_file, FILE_CONTROL_BLOCK_LIST* list) {
  using namespace printfiles;
  switch (code_or_file) {
    case DRIVER_OPEN: return open_gdi_files(area, list);
    case 2: return close_gdi_files(area, 2, list);
    case 5: return close_listed_files(area, list);
    case 3: return reject_reel_request(area, list);
    case 4:
      area->pcb->vector.QTR1ABND(area->pcb, 1, kAbnormalEndRequest);
      return -1;
    default:
      // A number below the limit without a case of its own is ignored, as it must not be cast to a
      // file pointer.
      if (code_or_file < PRINT_REQUEST_LIMIT) return 0;
      return not_allowed(area, reinterpret_cast<FileControlBlock*>(code_or_file));
  }
}
