// The report of a failed GDI print WRITE: the file's status for each
// internal failure code, and the hand-over to the I/O-error service.

#include <cstdio>

#include "platform/os/errors/system_error.h"
#include "print/files/gdi/status/gdi_status.h"
#include "print/files/gdi/write/gdi_write.h"

namespace printfiles {

int32_t report_print_failure(int32_t code, PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  if (code == kPrintRunEnds) {
    // The job was cancelled or the application aborted it: no message.
    area->pcb->vector.QTR1ABND(area->pcb, 0, 0);
    return -1;
  }
  if (code < 0) {
    set_status(file, 3, "PHYSIC-ERR");
  } else {
    switch (code) {
      case kPrintNoSpace: {
        set_status(file, 23, "*NO SPACE*");
        if (GdiFileState* state = gdi_state_of(file)) state->write_flags |= WRITE_BOUNDARY;
        break;
      }
      case kPrintFcbRejected: set_status(file, 116, "FCB"); break;
      case kPrintOverlayFailed: set_status(file, 115, "FOVL"); break;
      case kPrintNoMemory: set_status(file, 39, "*NO MEMOR*"); break;
      case kPrintSystemFailure: {
        file->result_code = 4;
        file->error_byte |= FCB_RESULT_PENDING;
        char text[33];
        std::snprintf(text, sizeof text, "FDBK=%X", platform::os::last_error());
        set_extended_detail(area, file, text);
        break;
      }
      case kPrintLoadFailed: set_status(file, 4, "LOAD"); break;
      case kPrintConversion:
        file->result_code = 128;
        file->error_byte |= FCB_RESULT_PENDING;
        break;
      default: set_status(file, 4, "FDBK=101");
    }
  }
  report_status(area, file);
  release_extended_detail(area, file);
  return -1;
}

int32_t report_print_status(PROGRAM_CONTROL_AREA* area, FileControlBlock* file) {
  report_status(area, file);
  return -1;
}

uint32_t digits_to_number(uint32_t length, const char* text) {
  uint32_t value = 0;
  for (uint32_t i = 0; i < length; ++i) value = value * 10 + static_cast<uint32_t>(text[i] - '0');
  return value;
}

}  // namespace printfiles
